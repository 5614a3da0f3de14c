// A link to a dictionary opened, the page's part: the program's codec reads the link exactly as
// morvex-dict does. The page inflates its list with the browser's own raw inflate, which takes no
// preset dictionary: the preset goes before the stream as a stored block, which the stream's
// matches reach back into as into a preset, and its bytes are dropped after. Making a link needs
// a deflate against the preset, which the browser has not: it is the sharing's (share.js).
import { INFLATION, checkInflated, inflateLimit, unpackLink } from "./dictionary_codec.js";
import { nameProblem } from "./names.js";

// The parts' bytes through a compression stream, at most `limit` of them out (then `stopped`);
// `damaged` where the stream rejects them (a damaged, cut or empty stream). Read by hand: Firefox
// reports a failed Response body on the console even when it is caught.
async function through(stream, parts, limit) {
  const writer = stream.writable.getWriter();
  for (const part of parts) writer.write(part).catch(() => {});
  writer.close().catch(() => {});
  const reader = stream.readable.getReader();
  const out = [];
  let length = 0;
  try {
    for (let part; !(part = await reader.read()).done;) {
      out.push(part.value);
      length += part.value.length;
      if (length > limit) {
        reader.cancel().catch(() => {});
        return { bytes: joined(out, limit + 1), ending: INFLATION.stopped };
      }
    }
  } catch {
    return { bytes: joined(out, length), ending: INFLATION.damaged };
  }
  return { bytes: joined(out, length), ending: INFLATION.whole };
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

// The preset's bytes from the site's file, or null where it cannot be fetched.
async function preset(file) {
  const response = await fetch(file).catch(() => null);
  return response && response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
}

// The stream behind a stored block, not the last, that holds the preset (at most 65535 bytes,
// none for a link of version 1).
function behindPreset(preset, stream) {
  const size = preset.length;
  return [Uint8Array.of(0, size & 255, size >> 8, ~size & 255, (~size >> 8) & 255), preset, stream];
}

// The name, the TSV bytes and the assignment's key a link carries, or { problem }, in Czech. The name is one the
// program's name prompt can type, as every dictionary's in the page.
export async function linkedDictionary(link) {
  const unpacked = unpackLink(link);
  if (unpacked.refusal) return { problem: unpacked.refusal };
  const named = nameProblem(unpacked.name);
  if (named) return { problem: named };
  const against = unpacked.preset ? await preset(unpacked.preset + ".tsv") : new Uint8Array(0);
  if (!against) return { problem: "Seznam sloves k odkazu chybí." };
  const inflated = await through(
    // Quoted: newer than the minifier's list of the browser's names.
    new globalThis["DecompressionStream"]("deflate-raw"),
    behindPreset(against, unpacked.deflated),
    inflateLimit() + against.length,
  );
  const tsv = inflated.bytes.slice(against.length);
  const problem = checkInflated(tsv, inflated.ending);
  return problem ? { problem } : { name: unpacked.name, tsv, assignment: unpacked.assignment };
}
