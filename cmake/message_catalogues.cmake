# Message catalogues: every po/<domain>/<language>.po compiled, checked by msgfmt on the way, into
# the build tree's locale/<language>/LC_MESSAGES/<domain>.mo, and installed where gettext looks.
find_program(MSGFMT msgfmt REQUIRED)
set(MORVEX_BUILD_LOCALEDIR ${CMAKE_BINARY_DIR}/locale)

# morvex_message_catalogues(<domain>): the catalogues of one text domain, built with ALL.
function(morvex_message_catalogues domain)
  file(GLOB translations CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/${domain}/*.po)
  set(catalogues)
  foreach(translation IN LISTS translations)
    get_filename_component(language ${translation} NAME_WE)
    set(directory ${MORVEX_BUILD_LOCALEDIR}/${language}/LC_MESSAGES)
    set(catalogue ${directory}/${domain}.mo)
    add_custom_command(
      OUTPUT ${catalogue}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
      COMMAND ${MSGFMT} --check --output-file=${catalogue} ${translation}
      DEPENDS ${translation}
      COMMENT "Compiling the ${language} messages of ${domain}"
      VERBATIM)
    install(FILES ${catalogue} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
    list(APPEND catalogues ${catalogue})
  endforeach()
  add_custom_target(${domain}_messages ALL DEPENDS ${catalogues})
endfunction()
