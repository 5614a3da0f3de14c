// Turns a gettext catalogue into a C++ table of the messages, for a build without gettext:
//   node compile_catalogue.mjs <language>.po <output>.cpp <source> ...
// Only the messages the given sources hold are taken, so that a build with part of the tool
// carries no other. The table's plural forms follow Czech's rule: another rule is refused.
import fs from "node:fs";

const CZECH_PLURALS = "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;";

const [source, output, ...programSources] = process.argv.slice(2);

// A literal's text; other escapes than the catalogue's are left as they stand (a message never
// holds them), unless `strict`.
function unescape(text, strict = true) {
  const escapes = { n: "\n", t: "\t", '"': '"', "\\": "\\" };
  return text.replace(/\\(.)/g, (escape, character) => {
    if (character in escapes) return escapes[character];
    if (strict) throw new Error(`${source}: unknown escape \\${character}`);
    return escape;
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

// Every string literal of the sources, adjacent literals joined as the compiler joins them.
function literalsOf(files) {
  const found = new Set();
  for (const file of files) {
    const text = fs.readFileSync(file, "utf8");
    for (const run of text.matchAll(/"(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*/g)) {
      const parts = run[0].match(/"(?:[^"\\\n]|\\.)*"/g);
      found.add(parts.map((part) => unescape(part.slice(1, -1), false)).join(""));
    }
  }
  return found;
}

const used = literalsOf(programSources);
const all = entries(fs.readFileSync(source, "utf8"));
const header = all.find((entry) => entry.msgid === "");
if (!header || !header.msgstr.includes(`Plural-Forms: ${CZECH_PLURALS}`)) {
  console.error(`${source}: the plural forms are not Czech's (${CZECH_PLURALS})`);
  process.exit(1);
}

const literal = (text) => (text === undefined || text === "" ? "nullptr" : JSON.stringify(text));
const rows = all
  .filter((entry) => entry.msgid !== "" && used.has(entry.msgid))
  .map((entry) => {
    const forms = entry.msgid_plural !== undefined
      ? [0, 1, 2].map((form) => entry[`msgstr[${form}]`])
      : [entry.msgstr];
    return `    {${literal(entry.msgid)}, {${forms.map(literal).join(", ")}}},`;
  });

fs.writeFileSync(
  output,
  `// Made by compile_catalogue.mjs from ${source.split("/").pop()}; not to be edited.\n` +
    `#include "wordlist/compiled_catalogue.hpp"\n\n` +
    `namespace morvex::wordlist {\n\n` +
    `extern const CompiledMessage COMPILED_CATALOGUE[] = {\n${rows.join("\n")}\n};\n` +
    `extern const std::size_t COMPILED_CATALOGUE_SIZE = ${rows.length};\n\n` +
    `} // namespace morvex::wordlist\n`,
);
