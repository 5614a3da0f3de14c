// The program as the page reaches it: the one module that names what emscripten's code defines
// around the page's (the build puts the page before it, in one script), so that every other
// module imports what it uses. In node, the tests define the same names from the program's codec.
/* global Module, HEAPU8, UTF8ToString, allocateUTF8OnStack, stackSave, stackRestore, FILE_TREE */

// The program's file tree (web_files.js), which the page loads, saves and reads whole files of.
export const fileTree = () => FILE_TREE;

// What the program calls back into while it runs: the screen, the keys, the speaker, the run's
// end and what it tells of its state; and what emscripten's runtime calls as it starts.
export function host({ screen, keys, audio, events, finish }, runtime) {
  Module.morvexScreen = screen;
  Module.morvexKeys = keys;
  Module.morvexAudio = audio;
  Module.morvexEvents = events;
  Module.morvexFinish = finish;
  Module["onRuntimeInitialized"] = runtime.started;
  Module["onAbort"] = runtime.aborted;
  Module["print"] = Module["printErr"] = () => {};
}

// Calls one of the program's exported functions that answers with a number.
export const callNumber = (name, ...args) => Module["_" + name](...args);

// The code page 852 byte a character is typed as, or -1 where the program has none.
export const cp852Byte = (character) => callNumber("morvex_cp852_byte", character.codePointAt(0));

// The character a code page 852 byte is drawn as.
export const glyph = (byte) => String.fromCodePoint(callNumber("morvex_glyph", byte));

// Calls one of the program's exported functions that answers with a text, strings passed as
// UTF-8. Not through ccall: while the program waits, ccall would take any call for one that
// suspends.
export function callText(name, ...args) {
  const stack = stackSave();
  try {
    const values = args.map((value) =>
      typeof value === "string" ? allocateUTF8OnStack(value) : value,
    );
    return UTF8ToString(Module["_" + name](...values));
  } finally {
    stackRestore(stack);
  }
}

// The bytes the next call reads, put where the program takes them.
export function giveBytes(bytes) {
  const at = Module["_morvex_input"](bytes.length);
  // Read after the call: the memory may have grown, and the heap's view with it.
  HEAPU8.set(bytes, at);
}

// A copy of the bytes the last call made.
export function takenBytes() {
  const at = Module["_morvex_output"]();
  return HEAPU8.slice(at, at + Module["_morvex_output_size"]());
}
