# Writes OUTPUT, a C++ source holding each of PRESETS (files named <id>.tsv) as the text of the
# preset named by its file's stem, in the order given, for link_presets.hpp.
set(arrays "")
set(table "")
foreach(preset IN LISTS PRESETS)
  get_filename_component(id ${preset} NAME_WE)
  file(READ ${preset} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "(..)" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND arrays "constexpr char preset_${id}[] = {${bytes}};\n")
  string(APPEND table "    {\"${id}\", {preset_${id}, ${size}}},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Written by the build from data/presets/: edit those, never this.
#include \"wordlist/link_presets.hpp\"

namespace morvex::wordlist {

namespace {

${arrays}
constexpr LinkPresetText PRESETS[] = {
${table}};

} // namespace

std::span<const LinkPresetText> shipped_link_presets() {
    return PRESETS;
}

} // namespace morvex::wordlist
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
