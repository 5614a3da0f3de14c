// The page around the program: it draws the 80 x 25 cells the program presents, turns browser
// keys into PC keys, sounds the speaker's square wave on Web Audio, keeps the dictionaries in the
// browser's storage (through web_files.js), and takes dictionaries in and out while the menu
// waits. Emscripten places this before its own code, which calls back into Module.morvexScreen,
// morvexKeys, morvexAudio and morvexFinish. What others read (the tests, emscripten's runtime)
// is named in quotes, which the minifier keeps.
"use strict";

(() => {
  const COLUMNS = 80;
  const ROWS = 25;
  const GLYPH_WIDTH = 8;
  const GLYPH_HEIGHT = 16;
  const DICTIONARIES = "/slovniky";
  // Marks a storage that has had its starter dictionary, so that it is never copied in again.
  const STARTER_MARK = DICTIONARIES + "/.starter";
  const STARTER_SOURCE = "/tmp/TuLo.tsv";
  // Half a period of the VGA's text blink: 16 of its 70 frames a second.
  const BLINK_HALF_PERIOD_MS = 229;

  // The VGA text palette, as the little-endian RGBA words of an ImageData.
  const PALETTE = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
  ].map((rgb) => (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >> 16)) >>> 0);
  const BLACK = PALETTE[0];

  // The PC keys the browser's key names stand for: character, or 0 and the scan code.
  const SCAN_CODES = {
    "Home": 0x47, "ArrowUp": 0x48, "PageUp": 0x49, "ArrowLeft": 0x4b, "ArrowRight": 0x4d,
    "End": 0x4f, "ArrowDown": 0x50, "PageDown": 0x51, "Insert": 0x52, "Delete": 0x53,
    "F11": 0x85, "F12": 0x86,
  };
  for (let number = 1; number <= 10; ++number) SCAN_CODES["F" + number] = 0x3a + number;
  const CHARACTER_KEYS = { "Enter": 13, "Backspace": 8, "Escape": 27, "Tab": 9 };
  // The Ctrl keys the line editor uses; the browser keeps the others (copy, paste, new tab).
  const CONTROL_LETTERS = "adfs";

  const byId = (id) => document.getElementById(id);

  // ---- The screen ----------------------------------------------------------------------------

  const screen = {
    cells: new Uint8Array(COLUMNS * ROWS * 2).fill(0),
    column: 1,
    row: 1,
    font: null,
    blank: null,
    glyphs: null,
    blinkVisible: true,
    shown: false,
    rowsText: [],

    attach() {
      this.canvas = byId("screen");
      this.context = this.canvas.getContext("2d", { alpha: false });
      this.image = this.context.createImageData(COLUMNS * GLYPH_WIDTH, ROWS * GLYPH_HEIGHT);
      this.pixels = new Uint32Array(this.image.data.buffer);
      this.pixels.fill(BLACK);
      const text = byId("screen-text");
      for (let row = 0; row < ROWS; ++row) {
        const line = document.createElement("div");
        text.appendChild(line);
        this.rowsText.push(line);
      }
      setInterval(() => this.toggleBlink(), BLINK_HALF_PERIOD_MS);
      addEventListener("resize", () => this.fit());
      this.fit();
    },

    // The whole cells at the largest scale that fits, in whole device pixels where the window
    // allows it, so the glyphs stay sharp on dense screens.
    fit() {
      const ratio = devicePixelRatio || 1;
      const frame = byId("frame").getBoundingClientRect();
      const width = COLUMNS * GLYPH_WIDTH;
      const height = ROWS * GLYPH_HEIGHT;
      let scale = Math.min((frame.width * ratio) / width, (frame.height * ratio) / height);
      if (scale >= 1) scale = Math.floor(scale);
      this.canvas.style.width = (width * scale) / ratio + "px";
      this.canvas.style.height = (height * scale) / ratio + "px";
    },

    drawCell(index) {
      const byte = this.cells[index * 2];
      const colour = this.cells[index * 2 + 1];
      const column = index % COLUMNS;
      const row = (index - column) / COLUMNS;
      const visible = (colour & 0x80) === 0 || this.blinkVisible;
      const ink = PALETTE[colour & 15];
      const cursor = column + 1 === this.column && row + 1 === this.row && this.blinkVisible;
      let pixel = row * GLYPH_HEIGHT * COLUMNS * GLYPH_WIDTH + column * GLYPH_WIDTH;
      for (let line = 0; line < GLYPH_HEIGHT; ++line) {
        let bits = visible && this.font ? this.font[byte * GLYPH_HEIGHT + line] : 0;
        // The PC's underline cursor, on the last two scan lines of its cell.
        if (cursor && line >= GLYPH_HEIGHT - 2) bits = 0xff;
        for (let x = 0; x < GLYPH_WIDTH; ++x)
          this.pixels[pixel + x] = bits & (0x80 >> x) ? ink : BLACK;
        pixel += COLUMNS * GLYPH_WIDTH;
      }
    },

    // Which bytes the font draws as nothing at all: such a cell is black whatever its colour.
    blankBytes() {
      if (!this.blank) {
        this.blank = new Uint8Array(256);
        for (let byte = 0; byte < 256; ++byte)
          this.blank[byte] = !this.font || this.font.subarray(byte * GLYPH_HEIGHT, (byte + 1) * GLYPH_HEIGHT).every((bits) => bits === 0) ? 1 : 0;
      }
      return this.blank;
    },

    // Called by the program each time it is about to wait, with the grid as byte and colour pairs.
    // A cell is drawn only when it looks different: a blank over a blank (or over the black canvas
    // before the first frame) is left, which spares most of the first frame.
    show(cells, column, row) {
      const cursorCell = (this.row - 1) * COLUMNS + this.column - 1;
      const changedRows = new Set();
      const blank = this.blankBytes();
      for (let index = 0; index < COLUMNS * ROWS; ++index) {
        const at = index * 2;
        if (this.shown && cells[at] === this.cells[at] && cells[at + 1] === this.cells[at + 1])
          continue;
        const blackBefore = !this.shown || blank[this.cells[at]];
        this.cells[at] = cells[at];
        this.cells[at + 1] = cells[at + 1];
        changedRows.add((index / COLUMNS) | 0);
        if (!(blackBefore && blank[cells[at]])) this.drawCell(index);
      }
      this.column = column;
      this.row = row;
      this.drawCell(cursorCell);
      this.drawCell((row - 1) * COLUMNS + column - 1);
      this.context.putImageData(this.image, 0, 0);
      for (const changed of changedRows) this.rowsText[changed].textContent = this.rowText(changed);
      this.shown = true;
      ++page.frames;
      page.timeFrame();
    },

    rowText(row) {
      let text = "";
      for (let column = 0; column < COLUMNS; ++column)
        text += String.fromCodePoint(this.glyphs[this.cells[(row * COLUMNS + column) * 2]]);
      return text.trimEnd();
    },

    // Blinking text and the cursor come and go together; with nothing else blinking only the
    // cursor's cell goes to the canvas.
    toggleBlink() {
      if (!this.shown) return;
      this.blinkVisible = !this.blinkVisible;
      let blinking = false;
      for (let index = 0; index < COLUMNS * ROWS; ++index) {
        if (this.cells[index * 2 + 1] & 0x80) {
          this.drawCell(index);
          blinking = true;
        }
      }
      this.drawCell((this.row - 1) * COLUMNS + this.column - 1);
      if (blinking) {
        this.context.putImageData(this.image, 0, 0);
      } else {
        const x = (this.column - 1) * GLYPH_WIDTH;
        const y = (this.row - 1) * GLYPH_HEIGHT;
        this.context.putImageData(this.image, 0, 0, x, y, GLYPH_WIDTH, GLYPH_HEIGHT);
      }
    },
  };

  // ---- The keyboard --------------------------------------------------------------------------

  // Keys reach the program once the dictionaries are in: it shows its menu meanwhile, which
  // touches no file, and a key typed that early waits in the queue.
  const keys = {
    queue: [],
    waiter: null,

    push(key) {
      audio.start();
      this.queue.push(key);
      this.deliver();
    },

    deliver() {
      if (!this.waiter || this.queue.length === 0 || !store.loaded) return;
      const resume = this.waiter;
      this.waiter = null;
      page.setWaiting(false);
      resume(this.queue.shift());
    },

    // A typed text: each character the code page has, as the key that types it.
    type(text) {
      for (const character of text) {
        const byte = Module["_morvex_cp852_byte"](character.codePointAt(0));
        if (byte >= 0) this.push(byte);
      }
    },

    waiting() {
      return this.queue.length > 0 && store.loaded ? 1 : 0;
    },

    // The program waits here for its next key; what it changed is saved meanwhile.
    next() {
      if (this.waiting()) return this.queue.shift();
      store.save();
      ++page.waits;
      page.setWaiting(true);
      return new Promise((resolve) => (this.waiter = resolve));
    },

    // The PC key a key event stands for, or null for a key that types text or is the browser's.
    pcKeyOf(event) {
      if (event.isComposing || event.altKey || event.metaKey) return null;
      const key = event.key;
      if (event.ctrlKey) {
        const letter = key.length === 1 ? key.toLowerCase() : "";
        return letter !== "" && CONTROL_LETTERS.includes(letter) ? letter.charCodeAt(0) - 96 : null;
      }
      if (key in CHARACTER_KEYS) return CHARACTER_KEYS[key];
      if (key in SCAN_CODES) return SCAN_CODES[key] << 8;
      return null;
    },

    attach() {
      const input = byId("keys");
      const takeKey = (event) => {
        const code = this.pcKeyOf(event);
        if (code === null) return;
        event.preventDefault();
        if (page.keyAt === null) page.keyAt = event.timeStamp;
        this.push(code);
      };
      input.addEventListener("keydown", takeKey);
      // A key pressed where nothing else takes keys (the page itself, the screen) goes to the
      // program, and the focus back to its field before the key's text arrives; the controls
      // beside the screen keep theirs.
      document.addEventListener("keydown", (event) => {
        const target = event.target;
        if (target !== document.body && !byId("frame").contains(target)) return;
        if (target === input || !byId("ended").hidden) return;
        this.focus();
        takeKey(event);
      });
      // Letters arrive as text, whatever the layout, the dead keys or the on-screen keyboard
      // that composed them.
      input.addEventListener("input", (event) => {
        if (event.isComposing) return;
        if (page.keyAt === null) page.keyAt = event.timeStamp;
        this.type(input.value);
        input.value = "";
      });
      input.addEventListener("compositionend", () => {
        this.type(input.value);
        input.value = "";
      });
      // A phone's keyboard deletes without a key event the page could read.
      input.addEventListener("beforeinput", (event) => {
        if (event.inputType === "deleteContentBackward" && input.value === "") {
          event.preventDefault();
          this.push(8);
        }
      });
      byId("frame").addEventListener("pointerdown", (event) => {
        event.preventDefault();
        audio.start();
        this.focus();
      });
      this.focus();
    },

    focus() {
      byId("keys").focus({ preventScroll: true });
    },
  };

  // ---- The speaker ---------------------------------------------------------------------------

  const audio = {
    context: null,
    oscillator: null,
    // The audio time the tones have been scheduled up to: where the next change of the tone goes,
    // whether or not the page has got there yet, so that every note lasts exactly its time.
    cursor: 0,
    // A run of tones starts this far ahead, as on the sound card, so that its first note is whole.
    LEAD: 0.03,
    // A wait ends this much before its audio time, so that the next change is scheduled in time
    // even when the page's timers run late on a busy machine.
    AHEAD: 0.05,
    VOLUME: 0.15,

    // Browsers start audio only from a gesture: the first key or touch.
    start() {
      if (!this.context) {
        const Context = window.AudioContext || window["webkitAudioContext"];
        if (!Context) return;
        this.context = new Context({ latencyHint: "interactive" });
        this.gain = this.context.createGain();
        this.gain.gain.value = this.VOLUME;
        this.gain.connect(this.context.destination);
      }
      if (this.context.state === "suspended") this.context.resume();
    },

    running() {
      return this.context !== null && this.context.state === "running";
    },

    toneOn(hertz) {
      if (!this.running()) return;
      const now = this.context.currentTime;
      if (!this.oscillator && this.cursor < now) this.cursor = now + this.LEAD;
      if (this.oscillator) this.oscillator.stop(this.cursor);
      const oscillator = this.context.createOscillator();
      oscillator.type = "square";
      oscillator.frequency.value = hertz;
      oscillator.connect(this.gain);
      oscillator.start(this.cursor);
      this.oscillator = oscillator;
    },

    toneOff() {
      if (!this.oscillator) return;
      this.oscillator.stop(this.running() ? this.cursor : 0);
      this.oscillator = null;
    },

    // Without audio the pauses are kept all the same, by the page's clock.
    async wait(milliseconds) {
      if (!this.running()) {
        const end = performance.now() + milliseconds;
        while (performance.now() < end)
          await new Promise((resume) => setTimeout(resume, end - performance.now()));
        return;
      }
      const context = this.context;
      if (!this.oscillator) this.cursor = Math.max(this.cursor, context.currentTime);
      const end = (this.cursor += milliseconds / 1000);
      while (this.running() && context.currentTime < end - this.AHEAD) {
        const left = (end - this.AHEAD - context.currentTime) * 1000;
        await new Promise((resume) => setTimeout(resume, Math.max(1, left)));
      }
    },

    // Character 7 on the screen: a short beep beside whatever the speaker plays.
    bell() {
      if (!this.running()) return;
      const at = this.context.currentTime;
      const beep = this.context.createOscillator();
      beep.type = "square";
      beep.frequency.value = 800;
      beep.connect(this.gain);
      beep.start(at);
      beep.stop(at + 0.1);
    },
  };

  // ---- The dictionaries in the browser -------------------------------------------------------

  const store = {
    // Saves what changed since the last save; resolves when it is written.
    save() {
      return FILES.save().catch(() => page.message("Slovníky se nepodařilo uložit v prohlížeči."));
    },

    // Whether the dictionaries are in, and the promise of it.
    loaded: false,
    ready: null,

    // The learner's dictionaries from the browser's storage, and on the first visit the starter
    // dictionary's text. The menu is shown meanwhile: only its keys wait for them.
    load() {
      this.ready = FILES.keep(DICTIONARIES)
        .catch(() => page.message("Uložené slovníky se nepodařilo načíst."))
        .then(() => {
          if (FILES.exists(STARTER_MARK)) return;
          return fetch("TuLo.tsv")
            .then((response) => (response.ok ? response.arrayBuffer() : null))
            .then((bytes) => bytes && FILES.writeFile(STARTER_SOURCE, bytes));
        })
        .catch(() => page.message("Výchozí slovník TuLo se nepodařilo stáhnout."));
      FILES.cwd = DICTIONARIES;
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
    },

    // Once the program runs, and the dictionaries are in: the starter made, and the keys let through.
    start() {
      this.ready.then(() => {
        this.installStarter();
        this.loaded = true;
        keys.deliver();
        page.setWaiting(page.waitingForKey);
      });
    },

    // On the first visit the starter dictionary is made from its text, once.
    installStarter() {
      if (!FILES.exists(STARTER_SOURCE)) return;
      if (!FILES.exists("TuLo.slv")) {
        const refusal = callText("morvex_import", STARTER_SOURCE, "TuLo.slv", 1);
        if (refusal) page.message("Výchozí slovník TuLo nelze vytvořit: " + refusal);
      }
      FILES.writeFile(STARTER_MARK, new Uint8Array(0));
      FILES.removeFile(STARTER_SOURCE);
    },

    names() {
      return FILES.fileNames(DICTIONARIES)
        .filter((name) => name.endsWith(".slv"))
        .map((name) => name.slice(0, -4))
        .sort();
    },
  };

  // Calls one of the program's exported functions that answers with a text. Not through ccall:
  // while the program waits, ccall would take any call for one that suspends.
  function callText(name, ...args) {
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

  // ---- Import and download, beside the screen -----------------------------------------------

  const transfer = {
    attach() {
      byId("import-file").addEventListener("change", (event) => {
        const file = event.target.files[0];
        byId("import-chosen").textContent = file ? file.name : "Žádný soubor nevybrán.";
        if (file) byId("import-name").value = file.name.replace(/\.(slv|tsv|txt)$/i, "");
      });
      // Each leaves the keys to the program again.
      byId("import").addEventListener("click", () => this.importFile().finally(() => keys.focus()));
      byId("download-slv").addEventListener("click", () => (this.download(false), keys.focus()));
      byId("download-tsv").addEventListener("click", () => (this.download(true), keys.focus()));
    },

    // Import and download touch the dictionaries only while the menu waits for its key, never
    // under a screen that holds one open.
    enable(menuWaits) {
      const usable = menuWaits && store.loaded;
      for (const id of ["import", "download-slv", "download-tsv", "download-name"])
        byId(id).disabled = !usable;
      if (usable) this.listNames();
    },

    listNames() {
      const select = byId("download-name");
      const chosen = select.value;
      // Quoted: newer than the minifier's list of the browser's names.
      select["replaceChildren"](
        ...store.names().map((name) => {
          const option = document.createElement("option");
          option.value = option.textContent = name;
          return option;
        }),
      );
      if (chosen) select.value = chosen;
    },

    report(text, refused) {
      const report = byId("import-report");
      report.textContent = text;
      report.classList.toggle("refused", refused);
    },

    async importFile() {
      const file = byId("import-file").files[0];
      const name = byId("import-name").value.trim();
      if (!file) return this.report("Vyberte soubor .slv nebo .tsv.", true);
      if (!/^[A-Za-z0-9_-]{1,64}$/.test(name))
        return this.report("Název smí mít jen písmena bez diakritiky, číslice, - a _.", true);
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (!page.menuWaits) return this.report("Slovník lze nahrát, jen když čeká hlavní menu.", true);
      const source = "/tmp/import";
      FILES.writeFile(source, bytes);
      const isTsv = !/\.slv$/i.test(file.name);
      const refusal = callText("morvex_import", source, name + ".slv", isTsv ? 1 : 0);
      FILES.removeFile(source);
      if (refusal) return this.report("Soubor " + file.name + " nebyl nahrán:\n" + refusal, true);
      await store.save();
      this.listNames();
      this.report("Slovník " + name + " je nahrán.", false);
    },

    download(asTsv) {
      const name = byId("download-name").value;
      if (!name || !page.menuWaits) return;
      let bytes = FILES.readFile(name + ".slv");
      if (asTsv) {
        const target = "/tmp/export.tsv";
        const refusal = callText("morvex_export_tsv", name + ".slv", target);
        if (refusal) return this.report("Slovník " + name + " nelze stáhnout: " + refusal, true);
        bytes = FILES.readFile(target);
        FILES.removeFile(target);
      }
      const type = asTsv ? "text/tab-separated-values;charset=utf-8" : "application/octet-stream";
      const link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob([bytes], { type }));
      link.download = name + (asTsv ? ".tsv" : ".slv");
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 0);
    },
  };

  // ---- The page ------------------------------------------------------------------------------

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
      const cells = screen.cells;
      const row = screen.row - 2;
      if (row < 0 || screen.column !== 1) return false;
      const at = row * COLUMNS * 2;
      const word = "Konec";
      for (let index = 0; index < word.length; ++index)
        if (cells[at + index * 2] !== word.charCodeAt(index)) return false;
      return cells[at + 1] === 14;
    },

    setWaiting(waiting) {
      this.waitingForKey = waiting;
      this.menuWaits = waiting && this.isMenu();
      transfer.enable(this.menuWaits);
    },

    finish(status) {
      this.ended = status;
      byId("ended-text").textContent =
        status === 0
          ? "Program skončil."
          : "Program skončil chybou " + String(status).padStart(3, "0") + ".";
      byId("ended").hidden = false;
      byId("restart").focus();
      transfer.enable(false);
    },

    attach() {
      byId("restart").addEventListener("click", () => location.reload());
      addEventListener("pagehide", () => store.save());
      document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "hidden") store.save();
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
    "cells": () => screen.cells.slice(),
    "cursor": () => [screen.column, screen.row],
    "rowText": (row) => screen.rowText(row - 1),
    "blinkVisible": () => screen.blinkVisible,
    "frames": () => page.frames,
    "waits": () => page.waits,
    "ended": () => page.ended,
    "waitingForKey": () => page.waitingForKey,
    "menuWaits": () => page.menuWaits,
    "saved": () => FILES.saving === null && FILES.changed.size === 0,
    "timings": () => ({ "firstFrame": page.firstFrameAt, "keyToFrame": page.keyToFrame.slice() }),
  };

  Module.morvexScreen = screen;
  Module.morvexKeys = keys;
  Module.morvexAudio = audio;
  Module.morvexFinish = async (status) => {
    audio.toneOff();
    await store.save();
    page.finish(status);
    // The run is over: nothing resumes the program, and a new start reloads the page.
    await new Promise(() => {});
  };

  // The dictionaries and the font load while the program's code compiles: started as soon as
  // emscripten's code below has been read, which holds the files and the run's dependencies.
  Promise.resolve().then(() => {
    store.load();
    addRunDependency("morvex-font");
    fetch("font.bin")
      .then((response) => response.arrayBuffer())
      .then((bytes) => (screen.font = new Uint8Array(bytes)))
      .catch(() => page.message("Písmo obrazovky se nepodařilo načíst."))
      .finally(() => removeRunDependency("morvex-font"));
  });

  Module["preRun"] = [
    () => {
      screen.attach();
      page.attach();
    },
  ];

  Module["onRuntimeInitialized"] = () => {
    screen.glyphs = Array.from({ length: 256 }, (_, byte) => Module["_morvex_glyph"](byte));
    store.start();
    keys.attach();
    transfer.attach();
  };

  // A fault inside the program (not one of its own runtime errors, which end the run through
  // morvexFinish) is shown the same way, with nothing thrown into the page.
  Module["onAbort"] = () => {
    audio.toneOff();
    page.message("Program narazil na vnitřní chybu.");
    page.finish(-1);
  };
  Module["print"] = Module["printErr"] = () => {};
})();
