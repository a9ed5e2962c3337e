# SPDX-License-Identifier: Apache-2.0
# The same sources give the same bytes wherever they are built: times come from
# SOURCE_DATE_EPOCH (the last commit's time when it is not set), and no build
# or source folder is written into a program. corvale_reproducible(TARGET)
# applies the second to a shipped program.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                        OUTPUT_VARIABLE corvale_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE corvale_git_result ERROR_QUIET)
        if(corvale_git_result EQUAL 0 AND corvale_commit_time MATCHES "^[0-9]+$")
            # string(TIMESTAMP) reads it from the environment.
            set(ENV{SOURCE_DATE_EPOCH} ${corvale_commit_time})
        endif()
    endif()
endif()

function(corvale_reproducible target)
    target_compile_options(${target} PRIVATE
        -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
        -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
endfunction()
