// The page around the program, and its start: emscripten puts this bundle before its own code,
// which calls back into what program.js hands it. What others read (the tests, emscripten's
// runtime) is named in quotes, which the minifier keeps.
import { attachDictionariesPanel } from "./dictionaries_panel.js";
import { byId } from "./dom.js";
import { allSaved } from "./file_store.js";
import { attachKeys, keys } from "./keys.js";
import { showMessage } from "./messages.js";
import { menuWaits, state, update } from "./page_state.js";
import { host } from "./program.js";
import { programEvents } from "./program_events.js";
import { screen, screenReadBack, timing } from "./screen.js";
import { speaker } from "./speaker.js";
import { loadDictionaries, saveDictionaries, startDictionaries } from "./storage.js";

// Without WebAssembly (iOS's Lockdown Mode turns it off) emscripten's code stops as it is read.
const WEBASSEMBLY = typeof WebAssembly === "object";
const NO_WEBASSEMBLY =
  "Prohlížeč nespouští WebAssembly (vypíná ho třeba režim Lockdown), bez něj morvex neběží.";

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

function endedText(status) {
  if (status === 0) return "Program skončil.";
  // A fault inside the program, not one of its own runtime errors, has no number.
  if (status < 0) return "Program narazil na vnitřní chybu.";
  const meaning = ERROR_MEANINGS[status];
  return (
    "Program skončil chybou " +
    String(status).padStart(3, "0") +
    (meaning ? ": " + meaning : "") +
    "."
  );
}

// The end is said as the focus reaches "Spustit znovu", in the name of the section around it. The
// screen is an application no more: Orca follows no focus that leaves one, and says nothing.
function finish(status) {
  update({ ended: status });
  byId("frame").removeAttribute("role");
  byId("ended-text").textContent = endedText(status);
  byId("ended").hidden = false;
  byId("restart").focus();
}

function attachPage() {
  byId("restart").addEventListener("click", () => location.reload());
  addEventListener("pagehide", () => saveDictionaries());
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") saveDictionaries();
  });
  // Registered once the page has loaded, so that caching the site does not slow its start.
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    const register = () => navigator.serviceWorker.register("sw.js").catch(() => {});
    if (document.readyState === "complete") register();
    else addEventListener("load", register);
  }
}

// What the tests and a curious learner may read back: the grid as shown, and the page's state.
window["morvexPage"] = Object.assign({}, screenReadBack, {
  "frames": () => state.frames,
  "waits": () => state.waits,
  "ended": () => state.ended,
  "waitingForKey": () => state.waitingForKey,
  "menuWaits": () => menuWaits(),
  "dictionaryOpen": () => state.dictionaryOpen,
  "saved": () => allSaved(),
  "timings": () => ({ "firstFrame": timing.firstFrameAt, "keyToFrame": timing.keyToFrame.slice() }),
});

host(
  {
    screen,
    keys,
    audio: speaker,
    events: programEvents,
    finish: async (status) => {
      speaker.toneOff();
      await saveDictionaries();
      finish(status);
      // The run is over: nothing resumes the program, and a new start reloads the page.
      await new Promise(() => {});
    },
  },
  {
    started: () => {
      screen.start();
      startDictionaries();
      attachKeys();
      attachDictionariesPanel();
    },
    // A fault inside the program (not one of its own runtime errors, which end the run through
    // the finish above) is shown the same way, with nothing thrown into the page. Without
    // WebAssembly nothing has started: the reason is all there is to show.
    aborted: () => {
      if (!WEBASSEMBLY) return showMessage(NO_WEBASSEMBLY);
      speaker.toneOff();
      finish(-1);
    },
  },
);

// At once, before emscripten's code below is read: the view laid out (before the first paint
// that shows the screen, so that nothing of the page moves as it starts) with the program's first
// frame in it. The dictionaries' button, hidden while no script runs, is shown with it.
if (WEBASSEMBLY) {
  byId("tools-open").hidden = false;
  screen.attach();
  screen.drawFirstFrame();
}

// Once emscripten's code has been read, which starts fetching the program and holds the files:
// the dictionaries loaded while the program's code compiles.
Promise.resolve().then(() => {
  if (!WEBASSEMBLY) return;
  attachPage();
  loadDictionaries();
});
