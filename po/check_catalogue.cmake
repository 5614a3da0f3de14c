# Compares the messages the program's sources mark (gettext and translated) with a catalogue:
# each must be there, translated and not fuzzy, and the catalogue must hold no message the
# sources lost. Run with -DXGETTEXT= -DMSGCMP= -DMSGFMT= -DSOURCES=<src> -DCATALOGUE=<a .po file>
# -DWORK=<a scratch folder>.
#
# To bring a catalogue up to date after changing messages, from src/:
#   xgettext --from-code=UTF-8 --language=C++ --keyword=gettext --keyword=translated:1 \
#     -o morvex.pot $(find . -name '*.cpp' -o -name '*.hpp') && msgmerge -U ../po/morvex/cs.po morvex.pot
file(MAKE_DIRECTORY ${WORK})
file(GLOB_RECURSE sources RELATIVE ${SOURCES} ${SOURCES}/*.cpp ${SOURCES}/*.hpp)
list(SORT sources)
execute_process(
  COMMAND ${XGETTEXT} --from-code=UTF-8 --language=C++ --keyword=gettext --keyword=translated:1
          -o ${WORK}/messages.pot ${sources}
  WORKING_DIRECTORY ${SOURCES}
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
