// Turns a gettext catalogue into a C++ header of its messages, for a build without gettext:
//   node compile_catalogue.mjs <language>.po <output>.hpp
// The program looks its messages up in the header as it compiles (wordlist/compiled_messages.hpp)
// and keeps only the translations it names. The table's plural forms follow Czech's rule: another
// rule is refused.
import fs from "node:fs";

const CZECH_PLURALS = "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;";

const [source, output] = process.argv.slice(2);

// A literal's text, of the escapes the catalogue has.
function unescape(text) {
  const escapes = { n: "\n", t: "\t", '"': '"', "\\": "\\" };
  return text.replace(/\\(.)/g, (escape, character) => {
    if (character in escapes) return escapes[character];
    throw new Error(`${source}: unknown escape \\${character}`);
  });
}

// Each entry's fields (msgid, msgid_plural, msgstr, msgstr[0], ...), continuation lines joined.
function entries(text) {
  const found = [];
  for (const block of text.split(/\n\s*\n/)) {
    const entry = {};
    let field = null;
    for (const line of block.split("\n")) {
      if (line.startsWith("#") || line.trim() === "") continue;
      const start = /^(msgid|msgid_plural|msgstr(?:\[\d\])?) "(.*)"$/.exec(line);
      const more = /^"(.*)"$/.exec(line);
      if (start) entry[(field = start[1])] = unescape(start[2]);
      else if (more && field) entry[field] += unescape(more[1]);
      else throw new Error(`${source}: cannot read the line ${JSON.stringify(line)}`);
    }
    if (field) found.push(entry);
  }
  return found;
}

const all = entries(fs.readFileSync(source, "utf8"));
const header = all.find((entry) => entry.msgid === "");
if (!header || !header.msgstr.includes(`Plural-Forms: ${CZECH_PLURALS}`)) {
  console.error(`${source}: the plural forms are not Czech's (${CZECH_PLURALS})`);
  process.exit(1);
}

const literal = (text) => (text === undefined || text === "" ? "nullptr" : JSON.stringify(text));
const rows = all
  .filter((entry) => entry.msgid !== "")
  .map((entry) => {
    const forms =
      entry.msgid_plural !== undefined
        ? [0, 1, 2].map((form) => entry[`msgstr[${form}]`])
        : [entry.msgstr];
    const plural = JSON.stringify(entry.msgid_plural ?? "");
    return `    {${JSON.stringify(entry.msgid)}, ${plural}, {${forms.map(literal).join(", ")}}},`;
  });

fs.writeFileSync(
  output,
  `// Made by compile_catalogue.mjs from ${source.split("/").pop()}; not to be edited.\n` +
    `#pragma once\n\n` +
    `#include "wordlist/compiled_catalogue.hpp"\n\n` +
    `namespace morvex::wordlist {\n\n` +
    `inline constexpr CompiledMessage CZECH_CATALOGUE[] = {\n${rows.join("\n")}\n};\n\n` +
    `} // namespace morvex::wordlist\n`,
);
