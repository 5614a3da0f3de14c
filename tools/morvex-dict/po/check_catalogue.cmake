# Compares the messages of morvex-dict's sources with the Czech catalogue: each must be there,
# translated and not fuzzy, and the catalogue must hold no message the sources lost. Run with
# -DXGETTEXT= -DMSGCMP= -DMSGFMT= -DSOURCES=<src/wordlist;tools/morvex-dict> -DCATALOGUE=<po/cs.po>
# -DWORK=<a scratch folder>.
#
# To bring the catalogue up to date after changing messages:
#   xgettext --from-code=UTF-8 --language=C++ --keyword=tr --keyword=tr_n:1,2 \
#     --keyword=untranslated -o morvex-dict.pot *.cpp *.hpp ../../src/wordlist/*.[ch]pp && msgmerge -U po/cs.po morvex-dict.pot
file(MAKE_DIRECTORY ${WORK})
set(sources)
foreach(folder IN LISTS SOURCES)
  file(GLOB found ${folder}/*.cpp ${folder}/*.hpp)
  list(APPEND sources ${found})
endforeach()
execute_process(
  COMMAND ${XGETTEXT} --from-code=UTF-8 --language=C++ --keyword=tr --keyword=tr_n:1,2
          --keyword=untranslated -o ${WORK}/morvex-dict.pot ${sources}
  RESULT_VARIABLE extracted)
if(NOT extracted EQUAL 0)
  message(FATAL_ERROR "xgettext could not read the sources")
endif()

# Every message of the sources is in the catalogue...
execute_process(COMMAND ${MSGCMP} ${CATALOGUE} ${WORK}/morvex-dict.pot
                RESULT_VARIABLE compared ERROR_VARIABLE missing)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "messages missing from po/cs.po:\n${missing}")
endif()
# ...and every message of the catalogue in the sources.
execute_process(COMMAND ${MSGCMP} --use-untranslated ${WORK}/morvex-dict.pot ${CATALOGUE}
                RESULT_VARIABLE compared ERROR_VARIABLE unused)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "messages of po/cs.po the sources no longer have:\n${unused}")
endif()

execute_process(COMMAND ${MSGFMT} --check --statistics -o ${WORK}/cs.mo ${CATALOGUE}
                RESULT_VARIABLE checked ERROR_VARIABLE statistics)
if(NOT checked EQUAL 0 OR statistics MATCHES "untranslated|fuzzy")
  message(FATAL_ERROR "po/cs.po is not fully translated: ${statistics}")
endif()
