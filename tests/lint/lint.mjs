// The faults ESLint finds in the browser edition's scripts and their tests (ctest's js_lint), by
// eslint.config.mjs beside this; any finding fails.
//   node tests/lint/lint.mjs
import { fileURLToPath } from "node:url";

import { ESLint } from "eslint";

import { FOLDERS, SOURCE_ROOT } from "./sources.mjs";

const eslint = new ESLint({
  cwd: SOURCE_ROOT,
  overrideConfigFile: fileURLToPath(new URL("eslint.config.mjs", import.meta.url)),
});
const results = await eslint.lintFiles(FOLDERS);
const findings = results.reduce((sum, result) => sum + result.errorCount + result.warningCount, 0);
if (findings > 0) {
  console.log(await (await eslint.loadFormatter("stylish")).format(results));
  process.exitCode = 1;
} else {
  console.log(`${results.length} scripts without a finding`);
}
