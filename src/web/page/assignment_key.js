// An assignment's key as the teacher's link carries it: 10 random bytes in upper-case base32
// (RFC 4648, no padding), 16 characters, the form morvex-dict link --assignment prints. Pure.
const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
export const KEY_BYTES = 10;
const KEY_CHARACTERS = (KEY_BYTES * 8) / 5;

function encoded(bytes) {
  let text = "";
  let [value, bits] = [0, 0];
  for (const byte of bytes) {
    value = ((value << 8) | byte) & 0xffff;
    for (bits += 8; bits >= 5; bits -= 5) text += ALPHABET[(value >> (bits - 5)) & 31];
  }
  return text;
}

// A new key from the browser's random source (which it has in every context, secure or not).
export const newAssignmentKey = () =>
  encoded(globalThis.crypto.getRandomValues(new Uint8Array(KEY_BYTES)));

// The key's bytes, or null where the text is no key (blanks around it and its case aside).
export function assignmentKeyBytes(text) {
  const key = text.trim().toUpperCase();
  if (key.length !== KEY_CHARACTERS || ![...key].every((c) => ALPHABET.includes(c))) return null;
  const bytes = new Uint8Array(KEY_BYTES);
  let [value, bits, at] = [0, 0, 0];
  for (const character of key) {
    value = ((value << 5) | ALPHABET.indexOf(character)) & 0xffff;
    bits += 5;
    if (bits >= 8) bytes[at++] = (value >> (bits -= 8)) & 255;
  }
  return bytes;
}
