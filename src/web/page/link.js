// A dictionary handed over in a link, the page's part: the program's codec makes and reads the
// link exactly as morvex-dict link does; the page deflates and inflates its list with the
// browser's own raw deflate between the codec's steps, and carries no deflate of its own.
import {
  INFLATION,
  assembleLink,
  checkInflated,
  inflateLimit,
  unpackLink,
} from "./dictionary_codec.js";
import { nameProblem } from "./names.js";

// The bytes through a compression stream, at most `limit` of them out (then `stopped`);
// `damaged` where the stream rejects them (a damaged, cut or empty stream). Read by hand: Firefox
// reports a failed Response body on the console even when it is caught.
async function through(stream, bytes, limit = Infinity) {
  const writer = stream.writable.getWriter();
  writer
    .write(bytes)
    .then(() => writer.close())
    .catch(() => {});
  const reader = stream.readable.getReader();
  const parts = [];
  let length = 0;
  try {
    for (let part; !(part = await reader.read()).done;) {
      parts.push(part.value);
      length += part.value.length;
      if (length > limit) {
        reader.cancel().catch(() => {});
        return { bytes: joined(parts, limit + 1), ending: INFLATION.stopped };
      }
    }
  } catch {
    return { bytes: joined(parts, length), ending: INFLATION.damaged };
  }
  return { bytes: joined(parts, length), ending: INFLATION.whole };
}

function joined(parts, length) {
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    const piece = part.subarray(0, length - at);
    bytes.set(piece, at);
    at += piece.length;
    if (at === length) break;
  }
  return bytes;
}

// The name and the TSV bytes a link carries, or { problem }, in Czech. The name is one the
// program's name prompt can type, as every dictionary's in the page.
export async function linkedDictionary(link) {
  const unpacked = unpackLink(link);
  if (unpacked.refusal) return { problem: unpacked.refusal };
  const named = nameProblem(unpacked.name);
  if (named) return { problem: named };
  const inflated = await through(
    // Quoted: newer than the minifier's list of the browser's names.
    new globalThis["DecompressionStream"]("deflate-raw"),
    unpacked.deflated,
    inflateLimit(),
  );
  const problem = checkInflated(inflated.bytes, inflated.ending);
  return problem ? { problem } : { name: unpacked.name, tsv: inflated.bytes };
}

// The link to the dictionary `name` of the word list `tsv` (as morvex-dict export writes it) on
// `site` (the page's address without its fragment), as morvex-dict link makes it, or { problem }.
export async function dictionaryLink(site, name, tsv) {
  // Quoted: newer than the minifier's list of the browser's names.
  const deflated = await through(new globalThis["CompressionStream"]("deflate-raw"), tsv);
  const made = assembleLink(site, name, tsv, deflated.bytes);
  return made.refusal ? { problem: made.refusal } : { link: made.link };
}
