# Joins the page's scripts into the one script emscripten puts before its code, inside one
# function: what they define stays theirs, out of the global scope, where the minifier would take
# their objects apart and their methods would lose `this`.
#   cmake -DOUTPUT=FILE "-DSCRIPTS=A;B;..." -P join_page_scripts.cmake
set(joined "(() => {\n\"use strict\";\n")
foreach(script IN LISTS SCRIPTS)
  file(READ ${script} text)
  string(APPEND joined "${text}\n")
endforeach()
string(APPEND joined "})();\n")
file(WRITE ${OUTPUT} "${joined}")
