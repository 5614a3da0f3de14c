// The program's page functions in node: the codec build that `make web` makes beside the site
// (MORVEX_PAGE_CODEC names it), with the names the page's program.js reaches emscripten's
// runtime by defined as the page's script has them. Without it, the suites that need the
// program skip, naming the variable.
import { pathToFileURL } from "node:url";

export const PROGRAM_MISSING = process.env.MORVEX_PAGE_CODEC
  ? false
  : "MORVEX_PAGE_CODEC names no codec build (make web makes it)";

let loaded = null;

export function loadProgram() {
  loaded ??= import(pathToFileURL(process.env.MORVEX_PAGE_CODEC).href)
    .then(({ default: instantiate }) => instantiate())
    .then((program) => {
      globalThis.Module = program;
      // The heap's view changes as the memory grows: read anew each time, as in the page.
      Object.defineProperty(globalThis, "HEAPU8", { get: () => program.HEAPU8 });
      for (const name of ["UTF8ToString", "allocateUTF8OnStack", "stackSave", "stackRestore"])
        globalThis[name] = program[name];
      return program;
    });
  return loaded;
}
