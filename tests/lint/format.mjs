// Holds the browser edition's scripts and their tests to prettier's format (ctest's js_format):
// names each file out of it, or with --write puts it in it.
//   node tests/lint/format.mjs [--write]
import fs from "node:fs";
import path from "node:path";

import * as prettier from "prettier";

import options from "./prettier.config.mjs";
import { FOLDERS, SOURCE_ROOT } from "./sources.mjs";
import { maskForFormat } from "./templates.mjs";

function* scripts(folder) {
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const file = path.join(folder, entry.name);
    if (entry.isDirectory() && entry.name !== "node_modules") yield* scripts(file);
    else if (entry.isFile() && /\.m?js$/.test(entry.name)) yield file;
  }
}

const write = process.argv.includes("--write");
const outOfFormat = [];
let count = 0;
for (const file of FOLDERS.flatMap((folder) => [...scripts(path.join(SOURCE_ROOT, folder))])) {
  ++count;
  const text = fs.readFileSync(file, "utf8");
  const { masked, unmask } = maskForFormat(file, text);
  const formatted = unmask(await prettier.format(masked, { ...options, filepath: file }));
  if (formatted === text) continue;
  outOfFormat.push(path.relative(SOURCE_ROOT, file));
  if (write) fs.writeFileSync(file, formatted);
}
if (write) {
  console.log(`${outOfFormat.length} of ${count} scripts put in prettier's format`);
} else if (outOfFormat.length > 0) {
  console.log(`${outOfFormat.length} of ${count} scripts are out of prettier's format:`);
  for (const file of outOfFormat) console.log(`  ${file}`);
  console.log("node tests/lint/format.mjs --write puts them in it.");
  process.exitCode = 1;
} else {
  console.log(`${count} scripts in prettier's format`);
}
