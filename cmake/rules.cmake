# SPDX-License-Identifier: Apache-2.0
# The rules both programs decide the same way (rules/), one library for every
# build, and the check that keeps its files free of platform headers.
file(GLOB CORVALE_RULES_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/rules/*.cpp)
add_library(corvale_rules STATIC ${CORVALE_RULES_SOURCES})
target_include_directories(corvale_rules PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(corvale_rules PRIVATE -Wall -Wextra)

enable_testing()
add_test(NAME rules.no_platform_headers
         COMMAND ${CMAKE_COMMAND} -DRULES_DIR=${CMAKE_SOURCE_DIR}/rules
                 -P ${CMAKE_SOURCE_DIR}/cmake/check_rules_headers.cmake)
# Every source file names the project's licence.
add_test(NAME licence_lines
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                 -P ${CMAKE_SOURCE_DIR}/cmake/check_licence_lines.cmake)
