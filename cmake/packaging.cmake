# The Debian package of morvex (make package): the program, morvex-dict, the starter dictionary,
# the manuals in English and Czech, the Czech messages and the desktop entry, with the licence
# and the Debian changelog in /usr/share/doc/morvex. The dependencies are read off the binaries
# by dpkg-shlibdeps, the binaries stripped, their debug information kept in a -dbgsym package.
set(MORVEX_MAINTAINER "The morvex developers <maintainers@users.noreply.c-seed-bb1d4811.example>"
    CACHE STRING "The maintainer named by the package and its changelog")
find_program(GZIP gzip REQUIRED)

# The copyright file in Debian's machine-readable format, the licence text taken from LICENSE
# with its lines indented and its blank lines written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n$" "" licence "${licence}")
string(REPLACE "\n" ";" licence_lines "${licence}")
set(MIT_LICENCE_TEXT)
foreach(line IN LISTS licence_lines)
  if(line STREQUAL "")
    string(APPEND MIT_LICENCE_TEXT " .\n")
  else()
    string(APPEND MIT_LICENCE_TEXT " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" MIT_LICENCE_TEXT "${MIT_LICENCE_TEXT}")
set(package_files ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${package_files}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in
               ${package_files}/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${package_files}/changelog.Debian.gz
  COMMAND ${GZIP} -9 -n -f -k changelog.Debian
  DEPENDS ${package_files}/changelog.Debian
  WORKING_DIRECTORY ${package_files}
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${package_files}/changelog.Debian.gz)
install(FILES ${package_files}/copyright ${package_files}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A stripped install also loses the compiler's notes, as Debian's dh_strip does.
install(
  CODE "if(CMAKE_INSTALL_DO_STRIP)
  foreach(program $<TARGET_FILE_NAME:morvex> $<TARGET_FILE_NAME:morvex-dict>)
    execute_process(
      COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvex)
set(CPACK_PACKAGE_VENDOR "The morvex developers")
set(CPACK_PACKAGE_CONTACT "${MORVEX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MORVEX_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "drill of the English irregular verbs for Czech learners")
# CPack puts the summary on the Description line and indents these lines below it.
set(CPACK_PACKAGE_DESCRIPTION
    "morvex is a full-screen text-mode program in Czech. It keeps the base form,
the Czech meaning, the past simple and the past participle of each verb in
dictionaries, shows one form and judges the other three as the learner types
them. morvex-dict converts dictionaries to and from UTF-8 TSV text and checks
them. A starter dictionary of the most used irregular verbs is included.
.
morvex is free software under the MIT licence.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Upstream version 2.0, first Debian revision; the file keeps the name of the upstream version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# morvex loads libasound as a drill first sounds, so dpkg-shlibdeps does not find it in the binary:
# the first version with every function the program looks up there.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libasound2 (>= 1.0.18)")
# The debug information stays in the build tree's unstripped binaries, which gdb finds by their
# build ID; CPack's own -dbgsym package lists its files by the build machine's paths.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE package_architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(package_architecture STREQUAL "")
  set(package_architecture amd64)
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${package_architecture})
set(CPACK_DEBIAN_FILE_NAME morvex_${PROJECT_VERSION}_${package_architecture}.deb)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# morvex carries its C++ runtime (src/CMakeLists.txt), so the package names the runtime's source
# package: a fix to it needs this package built again.
include(${CMAKE_CURRENT_LIST_DIR}/static_runtime_sources.cmake)
morvex_static_runtime_sources(morvex static_built_using)
if(static_built_using)
  find_program(DPKG_DEB dpkg-deb REQUIRED)
  set(CPACK_MORVEX_DPKG_DEB ${DPKG_DEB})
  set(CPACK_MORVEX_STATIC_BUILT_USING "${static_built_using}")
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/add_static_built_using.cmake)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME morvex)
endif()
include(CPack)
