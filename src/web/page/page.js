// The page around the program: its state as the program runs and ends, what the tests may read
// back, and the start: emscripten places the page's scripts before its own code, which calls
// back into Module.morvexScreen, morvexKeys, morvexAudio and morvexFinish. What others read (the
// tests, emscripten's runtime) is named in quotes, which the minifier keeps.
// What the program's error numbers mean, for the line under its last frame.
const ERROR_MEANINGS = {
  2: "slovník nenalezen",
  3: "cesta v názvu neexistuje",
  4: "příliš mnoho otevřených souborů",
  5: "soubor nelze otevřít ani vytvořit (slovníky mohou být jen ve své složce)",
  100: "čtení za posledním slovesem slovníku (prázdný slovník nebo číslo mimo rozsah)",
  101: "zápis slovesa selhal",
  106: "očekáváno číslo",
};

const page = {
  frames: 0,
  waits: 0,
  ended: null,
  menuWaits: false,
  waitingForKey: false,
  // For the figures: when the first frame was drawn, and how long each key took to its frame.
  firstFrameAt: null,
  keyAt: null,
  keyToFrame: [],
  timeFrame() {
    const now = performance.now();
    if (this.firstFrameAt === null) this.firstFrameAt = now;
    if (this.keyAt !== null) this.keyToFrame.push(now - this.keyAt);
    this.keyAt = null;
  },

  message(text) {
    const line = byId("message");
    line.textContent = text;
    line.hidden = false;
  },

  // The menu is told by its last line, "Konec" with its yellow key, and the cursor below it.
  isMenu() {
    const cells = view.cells;
    const row = view.row - 2;
    if (row < 0 || view.column !== 1) return false;
    const at = row * COLUMNS * 2;
    const word = "Konec";
    for (let index = 0; index < word.length; ++index)
      if (cells[at + index * 2] !== word.charCodeAt(index)) return false;
    return cells[at + 1] === 14;
  },

  setWaiting(waiting) {
    this.waitingForKey = waiting;
    this.menuWaits = waiting && this.isMenu();
    tools.enable(this.menuWaits);
  },

  finish(status) {
    this.ended = status;
    byId("ended-text").textContent =
      status === 0
        ? "Program skončil."
        : "Program skončil chybou " +
          String(status).padStart(3, "0") +
          (ERROR_MEANINGS[status] ? ": " + ERROR_MEANINGS[status] : "") +
          ".";
    byId("ended").hidden = false;
    reader.say(byId("ended-text").textContent);
    byId("restart").focus();
    tools.enable(false);
  },

  attach() {
    byId("restart").addEventListener("click", () => location.reload());
    addEventListener("pagehide", () => storage.save());
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "hidden") storage.save();
    });
    // Registered once the page has loaded, so that caching the site does not slow its start.
    if ("serviceWorker" in navigator && location.protocol !== "file:") {
      const register = () => navigator.serviceWorker.register("sw.js").catch(() => {});
      if (document.readyState === "complete") register();
      else addEventListener("load", register);
    }
  },
};

// What the tests and a curious learner may read back: the grid as shown.
window["morvexPage"] = {
  "cells": () => view.cells.slice(),
  "cursor": () => [view.column, view.row],
  "rowText": (row) => view.rowText(row - 1),
  "blinkVisible": () => view.blinkVisible,
  "frames": () => page.frames,
  "waits": () => page.waits,
  "ended": () => page.ended,
  "waitingForKey": () => page.waitingForKey,
  "menuWaits": () => page.menuWaits,
  "saved": () => FILES.saving === null && FILES.changed.size === 0,
  "timings": () => ({ "firstFrame": page.firstFrameAt, "keyToFrame": page.keyToFrame.slice() }),
};

Module.morvexScreen = view;
Module.morvexKeys = keys;
Module.morvexAudio = speaker;
Module.morvexFinish = async (status) => {
  speaker.toneOff();
  await storage.save();
  page.finish(status);
  // The run is over: nothing resumes the program, and a new start reloads the page.
  await new Promise(() => {});
};

// Once emscripten's code below has been read, which starts fetching the program and holds the
// files and the run's dependencies: the view laid out (still before the first paint that shows the
// screen, so that nothing of the page moves as it starts), and the dictionaries and the font
// loaded while the program's code compiles.
Promise.resolve().then(() => {
  view.attach();
  page.attach();
  storage.load();
  addRunDependency("morvex-font");
  fetch("font.bin")
    .then((response) => response.arrayBuffer())
    .then((bytes) => (view.font = new Uint8Array(bytes)))
    .catch(() => page.message("Písmo obrazovky se nepodařilo načíst."))
    .finally(() => removeRunDependency("morvex-font"));
});

Module["onRuntimeInitialized"] = () => {
  view.glyphs = Array.from({ length: 256 }, (_, byte) => Module["_morvex_glyph"](byte));
  storage.start();
  keys.attach();
  tools.attach();
};

// A fault inside the program (not one of its own runtime errors, which end the run through
// morvexFinish) is shown the same way, with nothing thrown into the page.
Module["onAbort"] = () => {
  speaker.toneOff();
  page.message("Program narazil na vnitřní chybu.");
  page.finish(-1);
};
Module["print"] = Module["printErr"] = () => {};
