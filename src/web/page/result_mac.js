// The MAC that ties a pupil's result to a teacher's assignment: the first 6 bytes of the
// HMAC-SHA-256 of the result's bytes under the assignment's key. Web Crypto computes it, and the
// browser offers Web Crypto's `subtle` only in a secure context (https, or http on localhost and
// 127.0.0.1): on a page served over plain http elsewhere, or opened from a file, there is none,
// and a result is then sent without its MAC and shown to the teacher as unchecked.
//
// What it proves: a result edited by hand, or given another pupil's name, no longer carries the
// MAC of the assignment's key, and the teacher's table refuses it. What it cannot: the key comes
// to the pupil's page with the assignment, so a pupil who reads the page's code can compute a MAC
// for any result; no system without a server can prevent that.
import { MAC_SIZE, resultText, signedBytes } from "./result_codec.js";

const macsAvailable = () => !!(globalThis.crypto && globalThis.crypto.subtle);

async function macOf(key, bytes) {
  const subtle = globalThis.crypto.subtle;
  const imported = await subtle["importKey"](
    "raw",
    key,
    { "name": "HMAC", "hash": "SHA-256" },
    false,
    ["sign"],
  );
  const signature = await subtle["sign"]("HMAC", imported, bytes);
  return new Uint8Array(signature, 0, MAC_SIZE);
}

// The result's text, with the MAC under `key` where a key is given and Web Crypto is there.
export async function signedResultText(result, key) {
  if (!key || !macsAvailable()) return resultText(result);
  return resultText(
    result,
    await macOf(key, signedBytes(Object.assign({}, result, { signed: true }))),
  );
}

// Whether the MAC read with a result holds under one of `keys`.
export async function macHolds(read, keys) {
  if (!read.mac) return false;
  for (const key of keys) {
    const mac = await macOf(key, read.signed);
    if (mac.every((byte, at) => byte === read.mac[at])) return true;
  }
  return false;
}
