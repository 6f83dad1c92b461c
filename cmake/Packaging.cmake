# The Debian package: the installed layout below /usr, as the component "package", which a
# plain `cmake --install` (the portable layout) leaves out. `cpack -G DEB` in a build folder
# makes brindlewocket_<version>_<arch>.deb (scripts/make-package.sh does it on a release build).
set(bw_share share/brindlewocket)
set(bw_data ${PROJECT_SOURCE_DIR}/data)

install(TARGETS brindlewocket brindlewocket-cli RUNTIME DESTINATION bin COMPONENT package EXCLUDE_FROM_ALL)
# What the program ships; the first start copies the templates, layouts and sample project
# into the user's own folder (see ProgramFolders), the package never writes there.
install(DIRECTORY ${bw_data}/template/ DESTINATION ${bw_share}/template COMPONENT package EXCLUDE_FROM_ALL)
install(DIRECTORY ${bw_data}/sample/project/ DESTINATION ${bw_share}/sample COMPONENT package EXCLUDE_FROM_ALL)
install(FILES ${bw_data}/ReadMe.txt DESTINATION ${bw_share} COMPONENT package EXCLUDE_FROM_ALL)

# The desktop: the entry, the project file type, the icons and the software centre's entry.
install(FILES ${bw_data}/brindlewocket.desktop DESTINATION share/applications COMPONENT package EXCLUDE_FROM_ALL)
install(FILES ${bw_data}/brindlewocket-mime.xml DESTINATION share/mime/packages RENAME brindlewocket.xml
        COMPONENT package EXCLUDE_FROM_ALL)
install(FILES ${bw_data}/org.brindlewocket.Brindlewocket.metainfo.xml DESTINATION share/metainfo
        COMPONENT package EXCLUDE_FROM_ALL)
foreach(size 32 48 64 128 256)
  install(FILES ${bw_data}/icons/brindlewocket-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME brindlewocket.png COMPONENT package EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${bw_data}/icons/brindlewocket.svg DESTINATION share/icons/hicolor/scalable/apps
        COMPONENT package EXCLUDE_FROM_ALL)

# Manual pages and the changelog compressed as Debian wants them (gzip -9n: no name, no time).
find_program(BW_GZIP gzip)
set(bw_packed ${CMAKE_CURRENT_BINARY_DIR}/package-files)
file(MAKE_DIRECTORY ${bw_packed})
set(bw_packed_files "")
foreach(page brindlewocket.1 brindlewocket-cli.1)
  add_custom_command(OUTPUT ${bw_packed}/${page}.gz
                     COMMAND ${BW_GZIP} -9n -c ${bw_data}/man/${page} > ${bw_packed}/${page}.gz
                     DEPENDS ${bw_data}/man/${page} VERBATIM)
  list(APPEND bw_packed_files ${bw_packed}/${page}.gz)
  install(FILES ${bw_packed}/${page}.gz DESTINATION share/man/man1 COMPONENT package EXCLUDE_FROM_ALL)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.in ${bw_packed}/changelog @ONLY)
add_custom_command(OUTPUT ${bw_packed}/changelog.gz
                   COMMAND ${BW_GZIP} -9n -c ${bw_packed}/changelog > ${bw_packed}/changelog.gz
                   DEPENDS ${bw_packed}/changelog VERBATIM)
list(APPEND bw_packed_files ${bw_packed}/changelog.gz)
add_custom_target(package_files ALL DEPENDS ${bw_packed_files})
install(FILES ${bw_packed}/changelog.gz DESTINATION share/doc/brindlewocket COMPONENT package EXCLUDE_FROM_ALL)

# The copyright file in Debian's machine-readable form, around the text of LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE bw_license)
string(REGEX REPLACE "\n+$" "" bw_license "${bw_license}")
string(REGEX REPLACE "\n\n" "\n.\n" bw_license "${bw_license}")
string(REGEX REPLACE "\n" "\n " bw_license "${bw_license}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${bw_packed}/copyright @ONLY)
install(FILES ${bw_packed}/copyright DESTINATION share/doc/brindlewocket COMPONENT package EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindlewocket)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Brindlewocket developers")
set(CPACK_PACKAGE_CONTACT "Brindlewocket developers <developers@brindlewocket.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "writes the plain-text ReadMe that ships with a program")
set(CPACK_PACKAGE_DESCRIPTION "Brindlewocket helps a software author write the plain-text ReadMe that
ships with a program: the basic facts and up to fourteen sections,
ordered, with a header style or a layout of the author's own, previewed
80 columns wide and written as Shift_JIS. The user interface is
Japanese. brindlewocket-cli composes, checks and imports without a
window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL package)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://brindlewocket.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Japanese font the windows ask for by name, and Qt's own Japanese texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, qt6-translations-l10n")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
include(CPack)
