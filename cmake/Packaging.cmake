# Desktop integration and the Debian package: the desktop entry, icon, file
# types, AppStream metainfo, manual pages and bash completion installed with
# the programs, and `cpack` (make package) writing orvanel_<version>_<arch>.deb.
include(GNUInstallDirs)

set(ORVANEL_APP_ID org.orvanel.Orvanel)
set(_pkg ${CMAKE_SOURCE_DIR}/packaging)
set(_gen ${CMAKE_BINARY_DIR}/packaging)

install(FILES ${_pkg}/${ORVANEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg}/icons/orvanel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(_size 16 22 24 32 48 64 128 256)
  install(FILES ${_pkg}/icons/orvanel-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
          RENAME orvanel.png)
endforeach()
install(FILES ${_pkg}/orvanel-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME orvanel.xml)
configure_file(${_pkg}/${ORVANEL_APP_ID}.metainfo.xml.in ${_gen}/${ORVANEL_APP_ID}.metainfo.xml
               @ONLY)
install(FILES ${_gen}/${ORVANEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual pages and the completion come from the options' table through
# orvanel-cli itself, so they never drift from --help (in a sanitizer build
# too, where the leak check at exit must not stop the build).
set(_run ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)
add_custom_command(
  OUTPUT ${_gen}/orvanel-cli.1.gz ${_gen}/orvanel.1.gz ${_gen}/orvanel-cli.bash
  COMMAND ${_run} sh -c "'$<TARGET_FILE:orvanel-cli>' --man > '${_gen}/orvanel-cli.1' && gzip -9nf '${_gen}/orvanel-cli.1'"
  COMMAND ${_run} sh -c "'$<TARGET_FILE:orvanel-cli>' --man-desktop > '${_gen}/orvanel.1' && gzip -9nf '${_gen}/orvanel.1'"
  COMMAND ${_run} sh -c "'$<TARGET_FILE:orvanel-cli>' --bash-completion > '${_gen}/orvanel-cli.bash'"
  DEPENDS orvanel-cli
  VERBATIM)
add_custom_target(orvanel_manuals ALL
  DEPENDS ${_gen}/orvanel-cli.1.gz ${_gen}/orvanel.1.gz ${_gen}/orvanel-cli.bash)
install(FILES ${_gen}/orvanel-cli.1.gz ${_gen}/orvanel.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_gen}/orvanel-cli.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME orvanel-cli)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvanel-3D")
set(CPACK_PACKAGE_CONTACT "Orvanel-3D developers <orvanel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo pair alignment for stereo photographers")
set(CPACK_PACKAGE_DESCRIPTION "Aligns the two views of a stereo photograph by hand or \
automatically and writes them side by side, over-under, as anaglyphs, MPO files or television \
frames. orvanel-cli does the same from scripts and batches.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so not found in the programs' libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, qt6-translations-l10n")
find_program(ORVANEL_DPKG dpkg)
if(ORVANEL_DPKG)
  execute_process(COMMAND ${ORVANEL_DPKG} --print-architecture
                  OUTPUT_VARIABLE _arch OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
  set(_arch amd64)
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${_arch})
set(CPACK_DEBIAN_FILE_NAME orvanel_${PROJECT_VERSION}_${_arch}.deb)
include(CPack)
