// The keys: browser key events and the text any keyboard types, a phone's included, turned into
// the PC keys the program reads (a character, or 0 and then the scan code), queued until it
// waits for them; and the key bar that gives a phone keyboard the keys it lacks.

// The PC keys the browser's key names stand for: character, or 0 and the scan code.
const SCAN_CODES = {
  "Home": 0x47,
  "ArrowUp": 0x48,
  "PageUp": 0x49,
  "ArrowLeft": 0x4b,
  "ArrowRight": 0x4d,
  "End": 0x4f,
  "ArrowDown": 0x50,
  "PageDown": 0x51,
  "Insert": 0x52,
  "Delete": 0x53,
  "F11": 0x85,
  "F12": 0x86,
};
for (let number = 1; number <= 10; ++number) SCAN_CODES["F" + number] = 0x3a + number;
const CHARACTER_KEYS = { "Enter": 13, "Backspace": 8, "Escape": 27, "Tab": 9 };
// The Ctrl keys the line editor uses; the browser keeps the others (copy, paste, new tab).
const CONTROL_LETTERS = "adfs";

// Keys reach the program once the dictionaries are in: it shows its menu meanwhile, which
// touches no file, and a key typed that early waits in the queue.
const keys = {
  queue: [],
  waiter: null,

  push(key) {
    speaker.start();
    this.queue.push(key);
    this.deliver();
  },

  deliver() {
    if (!this.waiter || this.queue.length === 0 || !storage.loaded || owner.lost) return;
    const resume = this.waiter;
    this.waiter = null;
    page.setWaiting(false);
    resume(this.taken());
  },

  // A typed text: each character the code page has, as the key that types it.
  type(text) {
    for (const character of text) {
      const byte = Module["_morvex_cp852_byte"](character.codePointAt(0));
      if (byte >= 0) this.push(byte);
    }
  },

  taken() {
    const key = this.queue.shift();
    reader.keyTaken(key);
    return key;
  },

  waiting() {
    return this.queue.length > 0 && storage.loaded && !owner.lost ? 1 : 0;
  },

  // The program waits here for its next key; what it changed is saved meanwhile.
  next() {
    if (this.waiting()) return this.taken();
    storage.save();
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
    this.attachTyping(input);
    this.attachKeyBar();
    // A tap on the screen brings the keyboard; where the view is magnified a drag pans it.
    byId("frame").addEventListener("pointerdown", (event) => {
      event.preventDefault();
      speaker.start();
      this.focus();
    });
    // A phone keyboard comes and goes with the field's focus.
    input.addEventListener("focus", () => view.fit());
    input.addEventListener("blur", () => view.fit());
    this.focus();
  },

  // Letters arrive as text, whatever the layout, the dead keys or the on-screen keyboard that
  // made them. What a keyboard composes (predictive text, a long press for an accent) is shown at
  // the cursor as it grows and typed once, when the keyboard commits it; the field is emptied then,
  // so a keyboard never has a word of its own to correct or capitalise.
  attachTyping(input) {
    const commit = () => {
      view.compose("");
      this.type(input.value);
      input.value = "";
    };
    input.addEventListener("input", (event) => {
      if (page.keyAt === null) page.keyAt = event.timeStamp;
      if (event.isComposing) view.compose(input.value);
      else commit();
    });
    input.addEventListener("compositionend", commit);
    // A phone's keyboard deletes without a key event the page could read.
    input.addEventListener("beforeinput", (event) => {
      if (event.inputType === "deleteContentBackward" && input.value === "") {
        event.preventDefault();
        this.push(8);
      }
    });
  },

  // Each button is the PC key it names; pressing it leaves the focus, and so the phone's keyboard,
  // where it was.
  attachKeyBar() {
    const bar = byId("keybar");
    bar.addEventListener("pointerdown", (event) => event.preventDefault());
    bar.addEventListener("click", (event) => {
      const button = event.target.closest("button");
      if (!button) return;
      this.push(Number(button.getAttribute("data-key")));
      this.focus();
    });
  },

  focus() {
    byId("keys").focus({ preventScroll: true });
  },
};
