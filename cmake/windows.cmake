# Windows build: production sources against mingw-w64's headers and import libraries.
file(GLOB CORVALE_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/windows/*.cpp)
target_sources(corvale_core PRIVATE ${CORVALE_PLATFORM_SOURCES})
target_include_directories(corvale_core PUBLIC ${CMAKE_SOURCE_DIR}/platform/windows)
target_compile_definitions(corvale_core PUBLIC WINVER=0x0501 _WIN32_WINNT=0x0501 _WIN32_IE=0x0600)
target_link_libraries(corvale_core PUBLIC ole32 oleaut32 uuid comctl32 gdi32 user32 kernel32)
