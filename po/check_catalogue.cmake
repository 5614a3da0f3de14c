# Compares the messages a text domain's sources mark with one of its catalogues: each must be
# there, translated and not fuzzy, and the catalogue must hold no message the sources lost. Run
# with -DXGETTEXT= -DMSGCMP= -DMSGFMT= -DSOURCES=<folders, with their subfolders>
# -DKEYWORDS=<xgettext's keywords for the domain> -DCATALOGUE=<a .po file> -DWORK=<a scratch folder>.
#
# To bring a catalogue up to date after changing messages, from the top folder (for morvex-dict,
# the keywords tr, tr_n:1,2 and untranslated over src/wordlist and tools/morvex-dict):
#   xgettext --from-code=UTF-8 --language=C++ --keyword=gettext --keyword=translated:1 \
#     -o morvex.pot $(find src -name '*.cpp' -o -name '*.hpp') && msgmerge -U po/morvex/cs.po morvex.pot
file(MAKE_DIRECTORY ${WORK})
set(sources)
foreach(folder IN LISTS SOURCES)
  file(GLOB_RECURSE found ${folder}/*.cpp ${folder}/*.hpp)
  list(APPEND sources ${found})
endforeach()
list(SORT sources)
list(TRANSFORM KEYWORDS PREPEND --keyword= OUTPUT_VARIABLE keyword_options)
execute_process(
  COMMAND ${XGETTEXT} --from-code=UTF-8 --language=C++ ${keyword_options} -o ${WORK}/messages.pot
          ${sources}
  RESULT_VARIABLE extracted)
if(NOT extracted EQUAL 0 OR NOT EXISTS ${WORK}/messages.pot)
  message(FATAL_ERROR "xgettext found no messages in ${SOURCES}")
endif()

execute_process(COMMAND ${MSGCMP} ${CATALOGUE} ${WORK}/messages.pot
                RESULT_VARIABLE compared ERROR_VARIABLE missing)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "messages missing from ${CATALOGUE}:\n${missing}")
endif()
execute_process(COMMAND ${MSGCMP} --use-untranslated ${WORK}/messages.pot ${CATALOGUE}
                RESULT_VARIABLE compared ERROR_VARIABLE unused)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "messages of ${CATALOGUE} the sources no longer have:\n${unused}")
endif()

execute_process(COMMAND ${MSGFMT} --check --statistics -o ${WORK}/catalogue.mo ${CATALOGUE}
                RESULT_VARIABLE checked ERROR_VARIABLE statistics)
if(NOT checked EQUAL 0 OR statistics MATCHES "untranslated|fuzzy")
  message(FATAL_ERROR "${CATALOGUE} is not fully translated: ${statistics}")
endif()
