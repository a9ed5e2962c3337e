# Test build: production sources against the simulated desktop, and the suite.
file(GLOB CORVALE_SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sim/*.cpp)
add_library(corvale_sim STATIC ${CORVALE_SIM_SOURCES})
target_include_directories(corvale_sim PUBLIC ${CMAKE_SOURCE_DIR}/sim/include ${CMAKE_SOURCE_DIR}/sim)
target_compile_options(corvale_sim PRIVATE -Wall -Wextra)
target_link_libraries(corvale_core PUBLIC corvale_sim)
# The simulator calls into the program's entry point, the program into the simulator.
target_link_libraries(corvale_sim PUBLIC corvale_core)

enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB CORVALE_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
add_executable(corvale_tests ${CORVALE_UNIT_TESTS})
target_link_libraries(corvale_tests PRIVATE corvale_core corvale_sim GTest::gtest GTest::gtest_main)
gtest_discover_tests(corvale_tests DISCOVERY_TIMEOUT 60)

file(GLOB CORVALE_SCENARIO_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scenarios/*.cpp)
if(CORVALE_SCENARIO_TESTS)
    add_executable(corvale_scenarios ${CORVALE_SCENARIO_TESTS})
    target_link_libraries(corvale_scenarios PRIVATE corvale_core corvale_sim GTest::gtest GTest::gtest_main)
    gtest_discover_tests(corvale_scenarios DISCOVERY_TIMEOUT 60)
endif()
