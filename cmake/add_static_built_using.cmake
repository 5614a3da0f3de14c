# Run by cpack once it has made the package (CPACK_POST_BUILD_SCRIPTS). CPack writes no
# Static-Built-Using field, so dpkg-deb unpacks the package, and packs it again with the field
# added to its control file.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/static-built-using)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${CPACK_MORVEX_DPKG_DEB} --raw-extract ${package} ${tree}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${tree}/DEBIAN/control control)
  string(STRIP "${control}" control)
  file(WRITE ${tree}/DEBIAN/control
       "${control}\nStatic-Built-Using: ${CPACK_MORVEX_STATIC_BUILT_USING}\n")
  # As CPack packed it: gzip, every file owned by root.
  execute_process(COMMAND ${CPACK_MORVEX_DPKG_DEB} --root-owner-group -Zgzip --build ${tree}
                          ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
