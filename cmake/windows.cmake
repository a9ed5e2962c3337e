# SPDX-License-Identifier: Apache-2.0
# Windows build: production sources against mingw-w64's headers and import libraries.
# The entry point and the number conversions are linked into each executable
# itself, not taken from the library: the conversions must be found before the
# toolchain's own of the same names.
set(CORVALE_EXE_SOURCES ${CORVALE_WINDOWS_DIR}/platform/windows/program_entry.cpp
    ${CORVALE_WINDOWS_DIR}/platform/windows/runtime_numbers.cpp)
file(GLOB CORVALE_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CORVALE_WINDOWS_DIR}/platform/windows/*.cpp)
list(REMOVE_ITEM CORVALE_PLATFORM_SOURCES ${CORVALE_EXE_SOURCES})
target_sources(corvale_windows PRIVATE ${CORVALE_PLATFORM_SOURCES})
target_include_directories(corvale_windows PUBLIC ${CORVALE_WINDOWS_DIR}/platform/windows)
target_compile_definitions(corvale_windows PUBLIC WINVER=0x0501 _WIN32_WINNT=0x0501 _WIN32_IE=0x0600)
target_link_libraries(corvale_windows PUBLIC ole32 oleaut32 uuid comctl32 gdi32 user32 kernel32)

enable_language(RC)

# --- corvale.exe -----------------------------------------------------------------
# The executable target itself is declared here, above the section that gives it
# its shipped shape. The entry point and everything else come from corvale_windows.
add_executable(corvale WIN32 ${CORVALE_WINDOWS_DIR}/res/corvale.rc)
# The resource compiler reads these as well: a change to one rebuilds the resources.
set_source_files_properties(${CORVALE_WINDOWS_DIR}/res/corvale.rc PROPERTIES OBJECT_DEPENDS
    "${CORVALE_WINDOWS_DIR}/res/corvale.manifest;${CORVALE_WINDOWS_DIR}/res/corvale.ico")
target_link_libraries(corvale PRIVATE corvale_windows)

# --- the shipped shape of corvale.exe ----------------------------------------------
# Size first: optimised for size across the whole program at link time, every
# function and data item in its own section so the linker can drop what
# nothing uses; no exception tables, no unwind tables (nothing in the program
# unwinds: no exceptions, and a crash is the system's to report) and no
# run-time type information (the program uses none, and either would pull
# the C++ library's unwinder, terminate handler and demangler into the
# executable); the GCC runtime and the C++ library linked in, so the program
# needs only DLLs that every Windows has; symbols stripped. No frame pointer
# (the 32-bit toolchain keeps one by default: two instructions and a register
# in every function) and no jump tables for switches (a table of absolute
# addresses in the read-only data costs a relocation for each entry, more than
# the comparisons it saves). A function called from one place is not copied
# into its caller, whole or in part: GCC 12 counts that as free, and for
# corvale.exe it is not (some 370 bytes more code with it). Nor are loop
# invariants or the common code of branches moved up by the tree passes:
# another 150 bytes, for loops that run a few times.
# The strings of the page's channel are instantiated in the program itself
# (the library's assertion mode turns off its explicit instantiations of
# std::string, which were built with exceptions), and the library's error
# paths are the program's own (platform/windows/library_errors.cpp).
set(CORVALE_SIZE_OPTIONS -Oz -flto -ffunction-sections -fdata-sections
    -fno-asynchronous-unwind-tables -fno-unwind-tables -fomit-frame-pointer -fno-jump-tables
    -fno-inline-functions-called-once -fno-partial-inlining -fno-tree-loop-im -fno-code-hoisting
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
foreach(library IN ITEMS corvale_windows corvale_rules)
    target_compile_options(${library} PRIVATE ${CORVALE_SIZE_OPTIONS})
    target_compile_definitions(${library} PRIVATE _GLIBCXX_ASSERTIONS)
    corvale_reproducible(${library})
endforeach()

set(CORVALE_SIZE_SCRIPT ${CMAKE_BINARY_DIR}/print_size.cmake)
file(WRITE ${CORVALE_SIZE_SCRIPT}
    "file(SIZE \"\${FILE}\" size)\nmessage(STATUS \"\${NAME}: \${size} bytes\")\n")

# corvale.exe's link, also for the bench's copy without the common controls.
# The program's own entry point (platform/windows/program_entry.cpp) instead
# of the toolchain's start-up files; no data imported from a DLL without the
# program saying so, since the start-up that would patch such imports is not
# there. The number conversions that the shared rules reach are the system C
# runtime's (platform/windows/runtime_numbers.cpp).
function(corvale_release_shape target)
    target_sources(${target} PRIVATE ${CORVALE_EXE_SOURCES})
    # The system C runtime's import library ahead of the toolchain's own
    # libraries, so that the conversions' calls resolve there at once.
    target_link_libraries(${target} PRIVATE msvcrt)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    target_compile_options(${target} PRIVATE ${CORVALE_SIZE_OPTIONS})
    # No link time in the header: the same sources give the same executable.
    # One partition for the link-time optimisation: split in two, GCC 12 for
    # mingw-w64 stops with an internal error (in binds_to_current_def_p) on
    # the start-up's setting of the state record's defaults. The toolchain's
    # unwind tables are dropped (discard_unwind_tables.ld).
    target_link_options(${target} PRIVATE -Oz -flto -flto-partition=one -mwindows -nostartfiles
                        -Wl,-e,_ProgramStart
                        -Wl,-T,${CORVALE_WINDOWS_DIR}/platform/windows/discard_unwind_tables.ld
                        -static-libgcc -static-libstdc++ -s -Wl,--gc-sections
                        -Wl,--disable-auto-import -Wl,--no-insert-timestamp)
    corvale_reproducible(${target})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:${target}> -DNAME=$<TARGET_FILE_NAME:${target}>
                -P ${CORVALE_SIZE_SCRIPT}
        VERBATIM)
endfunction()

corvale_release_shape(corvale)

# --- whole-run figures under Wine (bench/wine/) ------------------------------------
# The launch timer (scripts/bench, scripts/soak) and the two floor programs that
# corvale.exe's start-up is measured against, built in the shipped shape.
add_executable(corvale_launch_timer ${CMAKE_SOURCE_DIR}/bench/wine/launch_timer.cpp)
set_target_properties(corvale_launch_timer PROPERTIES OUTPUT_NAME launch_timer
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_compile_options(corvale_launch_timer PRIVATE -O2 -Wall -Wextra)
target_link_options(corvale_launch_timer PRIVATE -static -s)
target_link_libraries(corvale_launch_timer PRIVATE psapi)
foreach(floor IN ITEMS floor_window browser_floor)
    add_executable(corvale_${floor} WIN32 ${CMAKE_SOURCE_DIR}/bench/wine/${floor}.cpp)
    set_target_properties(corvale_${floor} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    target_compile_options(corvale_${floor} PRIVATE -Os -Wall -Wextra)
    target_link_options(corvale_${floor} PRIVATE -static -s)
    target_link_libraries(corvale_${floor} PRIVATE ole32 oleaut32 uuid)
endforeach()
set_target_properties(corvale_floor_window PROPERTIES OUTPUT_NAME floor)
set_target_properties(corvale_browser_floor PROPERTIES OUTPUT_NAME browser_floor)

# Built for scripts/bench only (not part of the ordinary build):
# - the second floor again, carrying corvale.exe's own manifest, so that the
#   figures show what the common controls' activation context costs a program
#   that does nothing else;
# - a copy of corvale.exe without the common controls' set-up, to show what
#   Wine spends on it in corvale.exe: the same program library, no manifest in
#   its resources, and InitCommonControlsEx answered by
#   bench/wine/no_common_controls.cpp; linked as corvale.exe is.
set(CORVALE_BENCH_RC_DIR ${CMAKE_BINARY_DIR}/bench/resources)
file(WRITE ${CORVALE_BENCH_RC_DIR}/manifest_only.rc
    "1 24 \"${CORVALE_WINDOWS_DIR}/res/corvale.manifest\"\n")
file(READ ${CORVALE_WINDOWS_DIR}/res/corvale.rc corvale_rc)
string(REGEX REPLACE "\n1 24 [^\n]*" "" corvale_rc "${corvale_rc}")
file(WRITE ${CORVALE_BENCH_RC_DIR}/without_manifest.rc "${corvale_rc}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CORVALE_WINDOWS_DIR}/res/corvale.rc)

add_executable(corvale_browser_floor_manifest WIN32 EXCLUDE_FROM_ALL
               ${CMAKE_SOURCE_DIR}/bench/wine/browser_floor.cpp ${CORVALE_BENCH_RC_DIR}/manifest_only.rc)
set_target_properties(corvale_browser_floor_manifest PROPERTIES OUTPUT_NAME browser_floor_manifest
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_compile_options(corvale_browser_floor_manifest PRIVATE -Os -Wall -Wextra)
target_link_options(corvale_browser_floor_manifest PRIVATE -static -s)
target_link_libraries(corvale_browser_floor_manifest PRIVATE ole32 oleaut32 uuid)

add_executable(corvale_bare WIN32 EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/wine/no_common_controls.cpp
               ${CORVALE_BENCH_RC_DIR}/without_manifest.rc)
set_target_properties(corvale_bare PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_include_directories(corvale_bare PRIVATE ${CORVALE_WINDOWS_DIR}/res)
target_link_libraries(corvale_bare PRIVATE corvale_windows)
corvale_release_shape(corvale_bare)
# A plain object, so that its import-table entry is there before the link-time
# optimisation resolves the program's calls.
set_source_files_properties(${CMAKE_SOURCE_DIR}/bench/wine/no_common_controls.cpp PROPERTIES
                            COMPILE_OPTIONS -fno-lto)

# --- end to end under Wine (windows/e2e/) ----------------------------------------------------
# The stand-in browser control, the probe, and the tests that run corvale.exe
# in Xvfb against Wine.
set(CORVALE_E2E_DIR ${CMAKE_BINARY_DIR}/e2e)
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
    message(STATUS "e2e: no Python 3, so no stand-in control and no end-to-end tests")
    return()
endif()

# Do-nothing bases for the long COM interfaces the stand-in implements a few
# methods of, generated from the toolchain's own declarations.
find_path(CORVALE_MINGW_INCLUDE mshtml.h REQUIRED)
set(CORVALE_STUBS ${CORVALE_E2E_DIR}/generated/stand_in_stubs.h)
add_custom_command(OUTPUT ${CORVALE_STUBS}
    COMMAND ${Python3_EXECUTABLE} ${CORVALE_WINDOWS_DIR}/e2e/gen_stubs.py ${CORVALE_STUBS}
            ${CORVALE_MINGW_INCLUDE} exdisp.h,mshtml.h,oleidl.h,ocidl.h,objidl.h
            IWebBrowser2 IHTMLDocument2 IHTMLElement IHTMLBodyElement IOleObject
            IOleInPlaceObject IOleInPlaceActiveObject IPersistStreamInit
            IConnectionPointContainer IConnectionPoint
    DEPENDS ${CORVALE_WINDOWS_DIR}/e2e/gen_stubs.py
    COMMENT "Generating the stand-in control's interface stubs"
    VERBATIM)

file(GLOB CORVALE_STAND_IN_SOURCES CONFIGURE_DEPENDS ${CORVALE_WINDOWS_DIR}/e2e/stand_in_*.cpp)
add_library(corvale_stand_in SHARED ${CORVALE_STAND_IN_SOURCES} ${CORVALE_STUBS}
            ${CORVALE_WINDOWS_DIR}/e2e/stand_in.def)
set_target_properties(corvale_stand_in PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CORVALE_E2E_DIR})
target_include_directories(corvale_stand_in PRIVATE ${CORVALE_E2E_DIR}/generated ${CORVALE_WINDOWS_DIR}/e2e)
target_compile_options(corvale_stand_in PRIVATE -Wall -Wextra)
target_link_options(corvale_stand_in PRIVATE -static-libgcc -static-libstdc++ -s
                    -Wl,--enable-stdcall-fixup)
target_link_libraries(corvale_stand_in PRIVATE ole32 oleaut32 uuid shlwapi gdi32 user32 kernel32)

add_executable(corvale_probe ${CORVALE_WINDOWS_DIR}/e2e/probe.cpp)
set_target_properties(corvale_probe PROPERTIES OUTPUT_NAME probe RUNTIME_OUTPUT_DIRECTORY ${CORVALE_E2E_DIR})
target_include_directories(corvale_probe PRIVATE ${CORVALE_WINDOWS_DIR}/e2e)
target_compile_options(corvale_probe PRIVATE -Wall -Wextra)
target_link_options(corvale_probe PRIVATE -static-libgcc -static-libstdc++ -s)
target_link_libraries(corvale_probe PRIVATE oleacc ole32 oleaut32 uuid gdi32 user32 kernel32)

enable_testing()
find_program(CORVALE_WINE wine)
find_program(CORVALE_XVFB Xvfb)
find_program(CORVALE_OBJDUMP NAMES ${CORVALE_MINGW_TRIPLE}-objdump i686-w64-mingw32-objdump)

set(CORVALE_E2E_ENV
    CORVALE_E2E_DIR=${CORVALE_E2E_DIR}
    CORVALE_E2E_EXE=$<TARGET_FILE:corvale>
    CORVALE_E2E_PROBE=$<TARGET_FILE:corvale_probe>
    CORVALE_E2E_STAND_IN=$<TARGET_FILE:corvale_stand_in>
    CORVALE_E2E_SAMPLES=${CMAKE_SOURCE_DIR}/samples
    CORVALE_E2E_SOURCE=${CMAKE_SOURCE_DIR}
    CORVALE_OBJDUMP=${CORVALE_OBJDUMP})

# One test per script; each runs under its own time limit.
function(corvale_e2e_test name seconds)
    add_test(NAME e2e.${name}
             COMMAND timeout --kill-after=10 ${seconds} bash ${CORVALE_WINDOWS_DIR}/e2e/${name}.sh)
    set_tests_properties(e2e.${name} PROPERTIES ENVIRONMENT "${CORVALE_E2E_ENV}"
                         TIMEOUT ${seconds} ${ARGN})
endfunction()

# corvale_e2e_cannot_run NAME WHY: a test that cannot run here still shows,
# as skipped, and its output says why.
function(corvale_e2e_cannot_run name why)
    add_test(NAME e2e.${name} COMMAND sh -c "echo 'e2e.${name} cannot run: ${why}'; exit 77")
    set_tests_properties(e2e.${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# Every script in windows/e2e/ but the shared steps (lib.sh) is a test: the
# executable's own checks (imports.sh) need objdump, the others Wine and Xvfb
# and the private prefixes that prefixes.sh makes once per build tree.
file(GLOB CORVALE_E2E_SCRIPTS CONFIGURE_DEPENDS ${CORVALE_WINDOWS_DIR}/e2e/*.sh)
list(REMOVE_ITEM CORVALE_E2E_SCRIPTS ${CORVALE_WINDOWS_DIR}/e2e/lib.sh)
set(CORVALE_E2E_TIMED_TESTS slide_in corner timeout)
if(NOT CORVALE_WINE OR NOT CORVALE_XVFB)
    message(STATUS "e2e: Wine or Xvfb missing, so the end-to-end tests are skipped")
endif()
foreach(script IN LISTS CORVALE_E2E_SCRIPTS)
    get_filename_component(name ${script} NAME_WE)
    if(name STREQUAL "imports")
        if(CORVALE_OBJDUMP)
            corvale_e2e_test(imports 30)
        else()
            corvale_e2e_cannot_run(imports "no i686-w64-mingw32-objdump (apt-get install -y binutils-mingw-w64-i686)")
        endif()
    elseif(NOT CORVALE_WINE OR NOT CORVALE_XVFB)
        corvale_e2e_cannot_run(${name} "Wine or Xvfb is not installed (scripts/lib/ensure.sh: ensure_wine_tools)")
    elseif(name STREQUAL "prefixes")
        corvale_e2e_test(prefixes 300 FIXTURES_SETUP e2e_prefixes)
    elseif(name IN_LIST CORVALE_E2E_TIMED_TESTS)
        # Wine and Xvfb take about two processors per test; more at once would
        # starve the timing checks. The tests that time the popup (the slide's
        # steps, the timeout) run alone, since the processor count can overstate
        # what a shared machine gives.
        corvale_e2e_test(${name} 120 FIXTURES_REQUIRED e2e_prefixes PROCESSORS 2 RUN_SERIAL TRUE)
    else()
        corvale_e2e_test(${name} 120 FIXTURES_REQUIRED e2e_prefixes PROCESSORS 2)
    endif()
endforeach()
