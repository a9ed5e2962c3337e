# SPDX-License-Identifier: Apache-2.0
# What `cmake --install` puts in place for the Linux program, under the
# prefix: the stripped program, its manual page, its documents and samples,
# its desktop entry and icon. scripts/package makes the Debian package of it.
include(GNUInstallDirs)

set(CORVALE_PACKAGE_DIR ${CMAKE_SOURCE_DIR}/linux/package)
set(CORVALE_GENERATED ${CMAKE_BINARY_DIR}/generated/install)

# The manual page: the version, and the date of the last commit, which is also
# what SOURCE_DATE_EPOCH says in a package build.
string(TIMESTAMP CORVALE_DATE "%Y-%m-%d" UTC)
set(CORVALE_VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/linux/corvale.1.in ${CMAKE_BINARY_DIR}/corvale.1 @ONLY)

# gzip -n leaves out the name and time, so the same text gives the same bytes.
find_program(CORVALE_GZIP gzip REQUIRED)
function(corvale_gzip input output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CORVALE_GZIP} -9 -n -c ${input} > ${output}
        DEPENDS ${input}
        VERBATIM)
endfunction()
corvale_gzip(${CMAKE_BINARY_DIR}/corvale.1 ${CORVALE_GENERATED}/corvale.1.gz)
corvale_gzip(${CORVALE_PACKAGE_DIR}/changelog ${CORVALE_GENERATED}/changelog.gz)

# The icon theme's 16 x 16 picture, from the Windows program's icon.
add_executable(corvale_icon_png ${CMAKE_SOURCE_DIR}/linux/tools/icon_png.cpp)
target_compile_options(corvale_icon_png PRIVATE -Wall -Wextra)
target_link_libraries(corvale_icon_png PRIVATE PkgConfig::CORVALE_GTK)
set(CORVALE_ICON_PNG ${CORVALE_GENERATED}/corvale.png)
add_custom_command(OUTPUT ${CORVALE_ICON_PNG}
    COMMAND corvale_icon_png ${CMAKE_SOURCE_DIR}/windows/res/corvale.ico ${CORVALE_ICON_PNG}
    DEPENDS corvale_icon_png ${CMAKE_SOURCE_DIR}/windows/res/corvale.ico
    VERBATIM)

add_custom_target(corvale_install_files ALL
    DEPENDS ${CORVALE_GENERATED}/corvale.1.gz ${CORVALE_GENERATED}/changelog.gz ${CORVALE_ICON_PNG})

# The program is installed stripped, with or without `cmake --install --strip`.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS corvale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program's part in WebKit's web process: ../lib/corvale from the program.
install(TARGETS corvale_page LIBRARY DESTINATION lib/corvale)
install(FILES ${CORVALE_GENERATED}/corvale.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(CORVALE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/corvale)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CORVALE_PACKAGE_DIR}/copyright
              ${CORVALE_GENERATED}/changelog.gz
        DESTINATION ${CORVALE_DOC_DIR})
file(GLOB CORVALE_SAMPLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/samples/*)
install(FILES ${CORVALE_SAMPLES} DESTINATION ${CORVALE_DOC_DIR}/examples)
install(FILES ${CORVALE_PACKAGE_DIR}/corvale.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${CORVALE_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/16x16/apps)
install(FILES ${CORVALE_PACKAGE_DIR}/corvale.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME corvale)
