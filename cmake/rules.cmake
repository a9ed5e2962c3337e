# The rules both programs decide the same way (rules/), one library for every
# build, and the check that keeps its files free of platform headers.
file(GLOB CORVALE_RULES_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/rules/*.cpp)
add_library(corvale_rules STATIC ${CORVALE_RULES_SOURCES})
target_include_directories(corvale_rules PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(corvale_rules PRIVATE -Wall -Wextra)
