// The PC keys the browser's key events stand for: a character, or 0 and the scan code (as the
// key's code times 256).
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
// Tab is the browser's, which moves the focus out of the program's field to the page's controls:
// the program has no use for it beyond "any key".
const CHARACTER_KEYS = { "Enter": 13, "Backspace": 8, "Escape": 27 };
// The Ctrl keys the line editor uses; the browser keeps the others (copy, paste, new tab).
const CONTROL_LETTERS = "adfs";

// The PC key a key event stands for, or null for a key that types text or is the browser's.
export function pcKeyOf(event) {
  if (event.isComposing || event.altKey || event.metaKey) return null;
  const key = event.key;
  if (event.ctrlKey) {
    const letter = key.length === 1 ? key.toLowerCase() : "";
    return letter !== "" && CONTROL_LETTERS.includes(letter) ? letter.charCodeAt(0) - 96 : null;
  }
  if (key in CHARACTER_KEYS) return CHARACTER_KEYS[key];
  if (key in SCAN_CODES) return SCAN_CODES[key] << 8;
  return null;
}
