// The keys: browser key events and the text any keyboard types, a phone's included, turned into
// the PC keys the program reads (key_codes.js), queued until it waits for them; and the key bar
// that gives a phone keyboard the keys it lacks.
import { byId } from "./dom.js";
import { pcKeyOf } from "./key_codes.js";
import { state, subscribe, update } from "./page_state.js";
import { cp852Byte } from "./program.js";
import { reader } from "./reader.js";
import { screen, timing } from "./screen.js";
import { fit } from "./screen_fit.js";
import { speaker } from "./speaker.js";
import { saveDictionaries } from "./storage.js";

// Keys reach the program once the dictionaries are in: it shows its menu meanwhile, which
// touches no file, and a key typed that early waits in the queue. A tab without the dictionaries
// drops its keys: taking them over there must not run what was typed before.
const queue = [];
let waiter = null;

const passing = () => state.loaded && !state.lost;

function push(key) {
  if (state.lost) return;
  speaker.start();
  queue.push(key);
  deliver();
}

function deliver() {
  if (!waiter || queue.length === 0 || !passing()) return;
  const resume = waiter;
  waiter = null;
  update({ waitingForKey: false });
  resume(taken());
}

// A typed text: each character the code page has, as the key that types it.
function type(text) {
  for (const character of text) {
    const byte = cp852Byte(character);
    if (byte >= 0) push(byte);
  }
}

function taken() {
  const key = queue.shift();
  reader.keyTaken(key);
  return key;
}

export function focusKeys() {
  byId("keys").focus({ preventScroll: true });
}

// What the program calls: whether a key is waiting, and the next one, waited for.
export const keys = {
  waiting() {
    return queue.length > 0 && passing() ? 1 : 0;
  },

  // The program waits here for its next key; what it changed is saved meanwhile.
  next() {
    if (this.waiting()) return taken();
    saveDictionaries();
    update({ waits: state.waits + 1, waitingForKey: true });
    return new Promise((resolve) => (waiter = resolve));
  },
};

export function attachKeys() {
  subscribe((changes) => {
    if (changes.loaded !== undefined) deliver();
    if (changes.lost) queue.length = 0;
  });
  const input = byId("keys");
  const takeKey = (event) => {
    const code = pcKeyOf(event);
    if (code === null) return;
    event.preventDefault();
    if (timing.keyAt === null) timing.keyAt = event.timeStamp;
    push(code);
  };
  input.addEventListener("keydown", takeKey);
  // A key pressed where nothing else takes keys (the page itself, the screen) goes to the
  // program, and the focus back to its field before the key's text arrives; the controls
  // beside the screen keep theirs.
  document.addEventListener("keydown", (event) => {
    const target = event.target;
    if (target !== document.body && !byId("frame").contains(target)) return;
    if (target === input || !byId("ended").hidden) return;
    focusKeys();
    takeKey(event);
  });
  attachTyping(input);
  attachKeyBar();
  // A tap on the screen brings the keyboard; where the view is magnified a drag pans it.
  byId("frame").addEventListener("pointerdown", (event) => {
    event.preventDefault();
    speaker.start();
    focusKeys();
  });
  // A phone keyboard comes and goes with the field's focus.
  input.addEventListener("focus", () => fit.layOut());
  input.addEventListener("blur", () => fit.layOut());
  focusKeys();
}

// Letters arrive as text, whatever the layout, the dead keys or the on-screen keyboard that
// made them. What a keyboard composes (predictive text, a long press for an accent) is shown at
// the cursor as it grows and typed once, when the keyboard commits it; the field is emptied then,
// so a keyboard never has a word of its own to correct or capitalise. Where the program waits
// for a single key, a keyboard that composes even one letter (Samsung's) would hold it back
// until the next key commits both: the composition's first letter is the key, and the
// composition is cancelled, by emptying the field and focusing it afresh.
function attachTyping(input) {
  const commit = () => {
    screen.compose("");
    type(input.value);
    input.value = "";
  };
  input.addEventListener("input", (event) => {
    if (timing.keyAt === null) timing.keyAt = event.timeStamp;
    const key = input.value.slice(0, 1);
    if (!event.isComposing) commit();
    // A letter, not a dead key's mark, which only the letter after it completes.
    else if (state.singleKey && key.toLowerCase() !== key.toUpperCase()) {
      input.value = key;
      commit();
      input.blur();
      focusKeys();
    } else screen.compose(input.value);
  });
  input.addEventListener("compositionend", commit);
  // A phone's keyboard deletes without a key event the page could read.
  input.addEventListener("beforeinput", (event) => {
    if (event.inputType === "deleteContentBackward" && input.value === "") {
      event.preventDefault();
      push(8);
    }
  });
}

// Each button is the PC key it names; pressing it leaves the focus, and so the phone's keyboard,
// where it was.
function attachKeyBar() {
  const bar = byId("keybar");
  bar.addEventListener("pointerdown", (event) => event.preventDefault());
  bar.addEventListener("click", (event) => {
    const button = event.target.closest("button");
    if (!button) return;
    push(Number(button.getAttribute("data-key")));
    focusKeys();
  });
}
