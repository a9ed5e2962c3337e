# SPDX-License-Identifier: Apache-2.0
# Fails when a file of rules/ includes anything but the C and C++ standard
# library and other files of rules/: a platform header there (Win32, GTK,
# GLib, X11, POSIX) would tie a rule to one of the two programs.
#   cmake -DRULES_DIR=.../rules -P check_rules_headers.cmake
# A script run by -P starts with the oldest policies: IN_LIST needs its own.
cmake_policy(SET CMP0057 NEW)
set(standard_headers
    algorithm array cassert cctype cerrno cinttypes climits cmath cstdarg cstddef
    cstdint cstdio cstdlib cstring cwchar iterator limits new optional string
    string_view type_traits utility vector
    assert.h ctype.h errno.h inttypes.h limits.h math.h stdarg.h stddef.h stdint.h
    stdio.h stdlib.h string.h wchar.h)
file(GLOB sources ${RULES_DIR}/*.cpp ${RULES_DIR}/*.h)
if(NOT sources)
    message(FATAL_ERROR "no sources in ${RULES_DIR}")
endif()
set(faults "")
foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(line MATCHES "<([^>]+)>")
            if(NOT CMAKE_MATCH_1 IN_LIST standard_headers)
                string(APPEND faults "\n  ${source}: ${line}")
            endif()
        elseif(line MATCHES "\"([^\"]+)\"")
            if(NOT CMAKE_MATCH_1 MATCHES "^rules/[a-z0-9_]+\\.h$")
                string(APPEND faults "\n  ${source}: ${line}")
            endif()
        else()
            string(APPEND faults "\n  ${source}: ${line}")
        endif()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "rules/ may include only the standard library and rules/:${faults}")
endif()
list(LENGTH sources count)
message(STATUS "rules/: ${count} files, standard and rules/ headers only")
