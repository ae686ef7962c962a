# Installation, desktop integration and the Debian package.
#
# The program and stub.bin live together in a folder of their own, because the
# program finds the engine and its manual beside itself; bin/parvell is a
# symbolic link to it. Everything the desktop reads (entry, MIME type, icons)
# goes into the usual places under share/.
#
# Components: "program" holds the executables, "desktop" everything else, so
# the desktop files can be installed (and tested) without building the
# programs. The Debian package holds both.

set(parvell_data_dir ${CMAKE_SOURCE_DIR}/data)
set(parvell_private_dir lib/parvell)

# The manual sits beside the program in the build tree too, so Help works
# straight from a build.
set(parvell_manual_source ${CMAKE_SOURCE_DIR}/docs/parvell.html)
set(parvell_manual_built ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/parvell.html)
add_custom_command(
  OUTPUT ${parvell_manual_built}
  COMMAND ${CMAKE_COMMAND} -E copy ${parvell_manual_source} ${parvell_manual_built}
  DEPENDS ${parvell_manual_source}
  COMMENT "Copying the user manual beside the program")
add_custom_target(parvell_manual ALL DEPENDS ${parvell_manual_built})
add_dependencies(parvell parvell_manual)

# --- the programs -----------------------------------------------------------

install(TARGETS parvell RUNTIME DESTINATION ${parvell_private_dir} COMPONENT program)
if(TARGET stub)
  install(TARGETS stub RUNTIME DESTINATION ${parvell_private_dir} COMPONENT program)
endif()
# The Windows engine, when this build made one, goes beside stub.bin: the
# program picks the engine for a project's platform from its own folder.
if(PARVELL_WINDOWS_ENGINE_BUILT)
  install(PROGRAMS ${PARVELL_WINDOWS_ENGINE_FILE} DESTINATION ${parvell_private_dir} COMPONENT program)
endif()
install(FILES ${parvell_manual_source} DESTINATION ${parvell_private_dir} COMPONENT program)

# A relative link, so the installed tree can be moved (and packaged) as a whole.
install(CODE [[
  set(bin_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  file(MAKE_DIRECTORY "${bin_dir}")
  file(CREATE_LINK ../lib/parvell/parvell "${bin_dir}/parvell" SYMBOLIC)
  message(STATUS "Installing: ${bin_dir}/parvell -> ../lib/parvell/parvell")
]] COMPONENT program)

# --- what the desktop reads -------------------------------------------------

install(FILES ${parvell_data_dir}/parvell.desktop
  DESTINATION share/applications COMPONENT desktop)
install(FILES ${parvell_data_dir}/parvell-mime.xml
  DESTINATION share/mime/packages RENAME parvell.xml COMPONENT desktop)
install(FILES ${parvell_data_dir}/parvell.svg
  DESTINATION share/icons/hicolor/scalable/apps COMPONENT desktop)
install(FILES ${parvell_data_dir}/application-x-parvell-project.svg
  DESTINATION share/icons/hicolor/scalable/mimetypes COMPONENT desktop)
foreach(size 16 22 24 32 48 64 128 256)
  set(icons ${parvell_data_dir}/icons/${size}x${size})
  install(FILES ${icons}/parvell.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT desktop)
  install(FILES ${icons}/application-x-parvell-project.png
    DESTINATION share/icons/hicolor/${size}x${size}/mimetypes COMPONENT desktop)
endforeach()

# --- the Debian package -----------------------------------------------------

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "parvell")
set(CPACK_PACKAGE_VENDOR "Tessaline")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns a folder of pictures into a slideshow screensaver")
set(CPACK_PACKAGE_DESCRIPTION "Parvell keeps a project of pictures and show options and \
compiles it into a single screensaver file that runs full screen, in a window or under \
xscreensaver and xfce4-screensaver.")
set(CPACK_PACKAGE_CONTACT "Tessaline <packages@tessaline.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# dpkg-shlibdeps finds the Qt, GL and zlib libraries the programs link; the
# plugins are loaded at run time, so they are named here: the image formats
# (TGA, WBMP, ...), the X11 platform and the SVG icon engine.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | xfce4-screensaver")
# Both components go into the one package.
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
