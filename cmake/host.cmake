# SPDX-License-Identifier: Apache-2.0
# Test build: production sources against the simulated desktop, and the suite.
file(GLOB CORVALE_SIM_SOURCES CONFIGURE_DEPENDS ${CORVALE_WINDOWS_DIR}/sim/*.cpp)
add_library(corvale_sim STATIC ${CORVALE_SIM_SOURCES})
target_include_directories(corvale_sim PUBLIC ${CORVALE_WINDOWS_DIR}/sim/include ${CORVALE_WINDOWS_DIR}/sim)
target_compile_options(corvale_sim PRIVATE -Wall -Wextra)
# The program's own threads run as real threads, one at a time (sim_streams.h).
find_package(Threads REQUIRED)
target_link_libraries(corvale_sim PUBLIC Threads::Threads)
target_link_libraries(corvale_windows PUBLIC corvale_sim)
# The simulator calls into the program's entry point, the program into the simulator.
target_link_libraries(corvale_sim PUBLIC corvale_windows)

enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB CORVALE_UNIT_TESTS CONFIGURE_DEPENDS ${CORVALE_WINDOWS_DIR}/tests/*_test.cpp
     ${CMAKE_SOURCE_DIR}/rules/tests/*_test.cpp)
add_executable(corvale_tests ${CORVALE_UNIT_TESTS})
target_link_libraries(corvale_tests PRIVATE corvale_windows corvale_sim GTest::gtest GTest::gtest_main)
gtest_discover_tests(corvale_tests DISCOVERY_TIMEOUT 60)

file(GLOB CORVALE_SCENARIO_TESTS CONFIGURE_DEPENDS ${CORVALE_WINDOWS_DIR}/tests/scenarios/*.cpp)
if(CORVALE_SCENARIO_TESTS)
    add_executable(corvale_scenarios ${CORVALE_SCENARIO_TESTS})
    target_link_libraries(corvale_scenarios PRIVATE corvale_windows corvale_sim GTest::gtest GTest::gtest_main)
    # The recorded call logs that whole runs are compared with.
    target_compile_definitions(corvale_scenarios PRIVATE
                               CORVALE_GOLDEN_DIR="${CORVALE_WINDOWS_DIR}/tests/scenarios/golden"
                               CORVALE_README="${CMAKE_SOURCE_DIR}/README.md")
    gtest_discover_tests(corvale_scenarios DISCOVERY_TIMEOUT 60)
endif()

# Heap-allocation counts (tests/alloc): a binary of its own, since it replaces
# the allocator. It has its own copy of the program and of the simulated
# desktop, the latter compiled with function instrumentation so the counter can
# leave out what the simulator allocates for its own records. The sanitizers
# bring their own allocator, so their build has no such binary.
file(GLOB CORVALE_ALLOC_TESTS CONFIGURE_DEPENDS ${CORVALE_WINDOWS_DIR}/tests/alloc/*.cpp)
if(CORVALE_ALLOC_TESTS AND NOT CORVALE_SANITIZE)
    add_library(corvale_windows_counted STATIC ${CORVALE_SOURCES})
    target_include_directories(corvale_windows_counted PUBLIC ${CORVALE_WINDOWS_DIR} ${CORVALE_WINDOWS_DIR}/platform
                               ${CMAKE_BINARY_DIR}/generated/windows)
    target_link_libraries(corvale_windows_counted PUBLIC corvale_rules)
    add_library(corvale_sim_traced STATIC ${CORVALE_SIM_SOURCES})
    target_include_directories(corvale_sim_traced PUBLIC ${CORVALE_WINDOWS_DIR}/sim/include ${CORVALE_WINDOWS_DIR}/sim)
    target_compile_options(corvale_sim_traced PRIVATE -finstrument-functions)
    target_link_libraries(corvale_sim_traced PUBLIC Threads::Threads)
    target_link_libraries(corvale_windows_counted PUBLIC corvale_sim_traced)
    target_link_libraries(corvale_sim_traced PUBLIC corvale_windows_counted)
    add_executable(corvale_alloc_tests ${CORVALE_ALLOC_TESTS})
    target_link_libraries(corvale_alloc_tests PRIVATE corvale_windows_counted corvale_sim_traced
                          GTest::gtest GTest::gtest_main)
    gtest_discover_tests(corvale_alloc_tests DISCOVERY_TIMEOUT 60)
endif()

# Benchmarks (bench/): timings of the text work, and the start-up run that the
# instruction count is taken over. Built when Google Benchmark is installed.
find_package(benchmark QUIET)
if(benchmark_FOUND AND NOT CORVALE_SANITIZE AND EXISTS ${CMAKE_SOURCE_DIR}/bench/text_bench.cpp)
    add_executable(corvale_bench ${CMAKE_SOURCE_DIR}/bench/text_bench.cpp)
    target_link_libraries(corvale_bench PRIVATE corvale_windows corvale_sim benchmark::benchmark)
endif()
if(NOT CORVALE_SANITIZE AND EXISTS ${CMAKE_SOURCE_DIR}/bench/startup_run.cpp)
    add_executable(corvale_startup_run ${CMAKE_SOURCE_DIR}/bench/startup_run.cpp)
    target_link_libraries(corvale_startup_run PRIVATE corvale_windows corvale_sim)
endif()
