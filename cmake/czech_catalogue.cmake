# morvex_czech_catalogue(<root>): morvex-dict's Czech catalogue as the header
# <root>/wordlist/czech_catalogue.hpp that the sources of a build without gettext (the browser's,
# and the tests of its lookup) look their messages up in as they compile
# (po/compile_catalogue.mjs); no msgfmt needed. Sets czech_catalogue to its path.
function(morvex_czech_catalogue root)
  find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
  set(header ${root}/wordlist/czech_catalogue.hpp)
  add_custom_command(
    OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${root}/wordlist
    COMMAND ${NODE_EXECUTABLE} ${PROJECT_SOURCE_DIR}/po/compile_catalogue.mjs
            ${PROJECT_SOURCE_DIR}/po/morvex-dict/cs.po ${header}
    DEPENDS ${PROJECT_SOURCE_DIR}/po/compile_catalogue.mjs ${PROJECT_SOURCE_DIR}/po/morvex-dict/cs.po
    COMMENT "Compiling morvex-dict's Czech messages into ${header}"
    VERBATIM)
  set(czech_catalogue ${header} PARENT_SCOPE)
endfunction()
