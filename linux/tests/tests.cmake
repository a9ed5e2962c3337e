# SPDX-License-Identifier: Apache-2.0
# The Linux program end to end: each script runs the real build/linux/corvale with
# the real WebKitGTK in an Xvfb and an openbox of its own, and reads the result back
# from the X server with the probe below and the standard X tools.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CORVALE_PROBE_X11 IMPORTED_TARGET x11 xext xrandr)
find_program(CORVALE_XVFB Xvfb)
find_program(CORVALE_OPENBOX openbox)
if(NOT CORVALE_PROBE_X11_FOUND OR NOT CORVALE_XVFB OR NOT CORVALE_OPENBOX)
    message(STATUS "linux tests: Xlib, Xvfb or openbox missing (scripts/lib/ensure.sh: "
                   "ensure_linux_tools), so no end-to-end tests")
    return()
endif()

set(CORVALE_LINUX_TESTS_DIR ${CMAKE_BINARY_DIR}/tests)
add_executable(corvale_linux_probe ${CMAKE_SOURCE_DIR}/linux/tests/probe.cpp)
set_target_properties(corvale_linux_probe PROPERTIES OUTPUT_NAME probe
                      RUNTIME_OUTPUT_DIRECTORY ${CORVALE_LINUX_TESTS_DIR})
target_compile_options(corvale_linux_probe PRIVATE -Wall -Wextra)
target_link_libraries(corvale_linux_probe PRIVATE PkgConfig::CORVALE_PROBE_X11)

set(CORVALE_LINUX_TEST_ENV
    CORVALE_LINUX_EXE=$<TARGET_FILE:corvale>
    CORVALE_LINUX_PROBE=$<TARGET_FILE:corvale_linux_probe>
    CORVALE_LINUX_TESTS_DIR=${CORVALE_LINUX_TESTS_DIR}
    CORVALE_SOURCE=${CMAKE_SOURCE_DIR}
    CORVALE_LINUX_SANITIZED=$<BOOL:${CORVALE_SANITIZE}>)

# The Wayland tests' own clients: a panel that holds an exclusive zone, a window that
# reports its focus and keys, and the screenshot reader.
pkg_check_modules(CORVALE_WAYLAND_CLIENT IMPORTED_TARGET gtk+-3.0 gtk-layer-shell-0)
if(CORVALE_WAYLAND_CLIENT_FOUND)
    add_executable(corvale_wayland_client ${CMAKE_SOURCE_DIR}/linux/tests/wayland_client.cpp)
    add_executable(corvale_screen_boxes ${CMAKE_SOURCE_DIR}/linux/tests/screen_boxes.cpp)
    set_target_properties(corvale_wayland_client PROPERTIES OUTPUT_NAME wayland_client
                          RUNTIME_OUTPUT_DIRECTORY ${CORVALE_LINUX_TESTS_DIR})
    set_target_properties(corvale_screen_boxes PROPERTIES OUTPUT_NAME screen_boxes
                          RUNTIME_OUTPUT_DIRECTORY ${CORVALE_LINUX_TESTS_DIR})
    target_compile_options(corvale_wayland_client PRIVATE -Wall -Wextra)
    target_compile_options(corvale_screen_boxes PRIVATE -Wall -Wextra)
    target_link_libraries(corvale_wayland_client PRIVATE PkgConfig::CORVALE_WAYLAND_CLIENT)
    list(APPEND CORVALE_LINUX_TEST_ENV
         CORVALE_WAYLAND_CLIENT=$<TARGET_FILE:corvale_wayland_client>
         CORVALE_SCREEN_BOXES=$<TARGET_FILE:corvale_screen_boxes>)
endif()

# One test per script, each under its own time limit. A test takes about two
# processors (the program, its WebKit processes, Xvfb): more at once would starve
# the timing checks.
function(corvale_linux_test name seconds)
    add_test(NAME linux.${name}
             COMMAND timeout --kill-after=10 ${seconds} bash ${CMAKE_SOURCE_DIR}/linux/tests/${name}.sh)
    set_tests_properties(linux.${name} PROPERTIES ENVIRONMENT "${CORVALE_LINUX_TEST_ENV}"
                         TIMEOUT ${seconds} PROCESSORS 2 SKIP_RETURN_CODE 77 ${ARGN})
endfunction()

# The tests that time the popup (the slide's steps, the timeout) run alone: with a
# processor count that overstates what the machine really gives (a CPU quota, a
# shared host), the others would take the time they measure. Their time limit
# leaves room for a slide launched again after a missed timing (lx_watch_slide).
set(CORVALE_LINUX_TIMED_TESTS closing monitors scale slide wayland_keys wayland_slide stack input_slide
    named_replace wayland_named)

# The tables of many launches (each hostile page stays up a while to show that it
# stays) take longer than the rest, most of all beside other tests.
set(CORVALE_LINUX_LONG_TESTS hostile_pages print input_lines)

file(GLOB CORVALE_LINUX_TEST_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/linux/tests/*.sh)
foreach(script IN LISTS CORVALE_LINUX_TEST_SCRIPTS)
    get_filename_component(name ${script} NAME_WE)
    if(name STREQUAL "lib")
        continue()
    endif()
    if(name IN_LIST CORVALE_LINUX_TIMED_TESTS)
        corvale_linux_test(${name} 300 RUN_SERIAL TRUE)
    elseif(name IN_LIST CORVALE_LINUX_LONG_TESTS)
        corvale_linux_test(${name} 300)
    else()
        corvale_linux_test(${name} 120)
    endif()
endforeach()
