// The key scripts of the main scenarios, which every browser's suite plays against the terminal
// edition's frames.
export const MENU_HELP_END = ["text:n", "text:x", "text:K"];

// Up is 0 and 0x48: the menu ignores the 0 and takes 0x48 for "H", the score line.
export const CURSOR_KEYS = ["ArrowUp", "Enter", "F1", "End", "text:k"];

export const STARTER_LISTING = ["text:s", "Enter", ...Array(12).fill("Enter")];

// A dictionary "cesky" of one verb with Czech letters, then drilled on its base form: all three
// answers right, then wrong, then back to the menu.
// prettier-ignore
export const CZECH_DICTIONARY_DRILLED = [
  "text:v", "text:cesky", "Enter", "text:1", "Enter",
  "text:go", "Enter", "text:jít", "Enter", "text:šel", "Enter", "text:ušel", "Enter",
  "Enter",
  "text:b", "text:cesky", "Enter",
  "text:jít", "Enter", "text:šel", "Enter", "text:ušel", "Enter", "text:x",
  "text:jit", "Enter", "text:sel", "Enter", "text:ŘŽČŮ", "Enter", "text:m",
];
