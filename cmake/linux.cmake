# SPDX-License-Identifier: Apache-2.0
# Linux build: corvale on GTK 3 and WebKitGTK 4.1, with the rules it shares
# with the Windows program, and their table test.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CORVALE_GTK REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 gtk-layer-shell-0 x11 xext)

include(cmake/rules.cmake)

# Corvale's own icon, the same picture as corvale.exe's, built into the program.
set(CORVALE_ICON_HEADER ${CMAKE_BINARY_DIR}/generated/linux/corvale_icon_data.h)
add_custom_command(OUTPUT ${CORVALE_ICON_HEADER}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/windows/res/corvale.ico
            -DOUTPUT=${CORVALE_ICON_HEADER} -P ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/windows/res/corvale.ico ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake
    COMMENT "Embedding the program's icon"
    VERBATIM)

file(GLOB CORVALE_LINUX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/linux/*.cpp)
add_executable(corvale ${CORVALE_LINUX_SOURCES} ${CORVALE_ICON_HEADER})
target_include_directories(corvale PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_compile_options(corvale PRIVATE -Wall -Wextra)
target_compile_definitions(corvale PRIVATE CORVALE_VERSION="${PROJECT_VERSION}")
target_link_libraries(corvale PRIVATE corvale_rules PkgConfig::CORVALE_GTK)
corvale_reproducible(corvale)
# The hardening Debian's own builds use: checked string and memory calls, and
# relocations read-only before the program's first instruction.
target_compile_definitions(corvale PRIVATE _FORTIFY_SOURCE=2)
target_link_options(corvale PRIVATE -Wl,-z,relro -Wl,-z,now)
corvale_reproducible(corvale_rules)
set(CORVALE_LINUX_EXE $<TARGET_FILE:corvale>)

# The program's part in WebKit's web process, which reports the page's script
# errors; the program finds it in web-extension/ beside itself.
pkg_check_modules(CORVALE_WEB_EXTENSION REQUIRED webkit2gtk-web-extension-4.1)
add_library(corvale_page MODULE ${CMAKE_SOURCE_DIR}/linux/web_extension/script_errors.cpp)
target_include_directories(corvale_page PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(corvale_page PRIVATE -Wall -Wextra -fvisibility=hidden)
target_compile_definitions(corvale_page PRIVATE _FORTIFY_SOURCE=2)
target_link_options(corvale_page PRIVATE -Wl,-z,relro -Wl,-z,now)
# The libraries it calls, and libc, which a shared object names even where it
# calls none of it.
target_include_directories(corvale_page PRIVATE ${CORVALE_WEB_EXTENSION_INCLUDE_DIRS})
target_link_options(corvale_page PRIVATE -Wl,--no-as-needed)
target_link_libraries(corvale_page PRIVATE webkit2gtk-4.1 gobject-2.0 glib-2.0 c)
set_target_properties(corvale_page PROPERTIES OUTPUT_NAME corvale-page
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/web-extension)
corvale_reproducible(corvale_page)
add_dependencies(corvale corvale_page)
# The web process is WebKit's own, built without the sanitizers, whose run time
# must come first in a process: the program's part in it is built without them
# too, or the web process ends as it loads it.
if(CORVALE_SANITIZE)
    target_compile_options(corvale_page PRIVATE -fno-sanitize=all)
    target_link_options(corvale_page PRIVATE -fno-sanitize=all)
endif()

include(cmake/linux_install.cmake)

# Whole-run figures (bench/linux/, scripts/bench): the launch timer and the floor
# program that corvale's start-up is measured against.
add_executable(corvale_linux_launch_timer ${CMAKE_SOURCE_DIR}/bench/linux/launch_timer.c)
pkg_check_modules(CORVALE_TIMER_X11 REQUIRED IMPORTED_TARGET x11 xdamage)
target_link_libraries(corvale_linux_launch_timer PRIVATE PkgConfig::CORVALE_TIMER_X11)
# The floor runs WebKit's web processes as corvale does, and its levers turn on
# corvale's other start-up work: through the same code.
add_executable(corvale_floor ${CMAKE_SOURCE_DIR}/bench/linux/floor.cpp
                             ${CMAKE_SOURCE_DIR}/linux/web_sandbox.cpp
                             ${CMAKE_SOURCE_DIR}/linux/website_data.cpp
                             ${CMAKE_SOURCE_DIR}/linux/color_scheme.cpp)
target_include_directories(corvale_floor PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(corvale_floor PRIVATE PkgConfig::CORVALE_GTK)
foreach(bench corvale_linux_launch_timer corvale_floor)
    target_compile_options(${bench} PRIVATE -Wall -Wextra)
    set_target_properties(${bench} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endforeach()

enable_testing()
find_package(GTest)
if(GTest_FOUND)
    include(GoogleTest)
    file(GLOB CORVALE_RULES_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/rules/tests/*_test.cpp)
    add_executable(corvale_rules_tests ${CORVALE_RULES_TESTS})
    target_link_libraries(corvale_rules_tests PRIVATE corvale_rules GTest::gtest GTest::gtest_main)
    gtest_discover_tests(corvale_rules_tests DISCOVERY_TIMEOUT 60)
    # The Linux program's own code that needs no display (the command line,
    # the options' reading), with GLib and no GTK.
    pkg_check_modules(CORVALE_GLIB REQUIRED IMPORTED_TARGET glib-2.0)
    file(GLOB CORVALE_LINUX_UNIT_TESTS CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/linux/tests/unit/*_test.cpp)
    add_executable(corvale_linux_unit_tests ${CORVALE_LINUX_UNIT_TESTS}
                   ${CMAKE_SOURCE_DIR}/linux/command_line.cpp
                   ${CMAKE_SOURCE_DIR}/linux/launch_options.cpp)
    target_include_directories(corvale_linux_unit_tests PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(corvale_linux_unit_tests PRIVATE -Wall -Wextra)
    target_compile_definitions(corvale_linux_unit_tests PRIVATE CORVALE_VERSION="${PROJECT_VERSION}")
    target_link_libraries(corvale_linux_unit_tests PRIVATE corvale_rules PkgConfig::CORVALE_GLIB
                          GTest::gtest GTest::gtest_main)
    gtest_discover_tests(corvale_linux_unit_tests DISCOVERY_TIMEOUT 60)
endif()

include(${CMAKE_SOURCE_DIR}/linux/tests/tests.cmake OPTIONAL)
