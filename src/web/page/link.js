// A dictionary handed over in a link, as morvex-dict link makes it: its name and its TSV export
// in the address's fragment, which the browser sends to no server; the CRC-32 of the TSV ahead
// of its raw deflate, in base64url, so that a link cut short is damaged, not fewer verbs.
// A link is at most LINK_LIMIT characters long, which also bounds what it can inflate to (a
// thousand times its bytes at the most) far below the TSV of 65535 records.
const LINK_LIMIT = 4000;
const DAMAGED = "Odkaz je poškozený.";

function crc32(bytes) {
  let crc = -1;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; bit++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

// The bytes through the browser's raw inflate; a damaged, cut or empty stream rejects. Read by
// hand: Firefox reports a failed Response body on the console even when it is caught.
async function inflated(bytes) {
  const stream = new window["DecompressionStream"]("deflate-raw");
  const writer = stream.writable.getWriter();
  writer.write(bytes).then(() => writer.close()).catch(() => {});
  const reader = stream.readable.getReader();
  const parts = [];
  for (let part; !(part = await reader.read()).done; ) parts.push(part.value);
  return new Uint8Array(await new Blob(parts).arrayBuffer());
}

// The name and the TSV bytes a fragment carries, or why it is refused, in Czech.
async function linked(fragment) {
  const parts = /^#slovnik=([^&]*)&v1=([\w-]*)$/.exec(fragment);
  if (!parts || fragment.length > LINK_LIMIT) return { problem: DAMAGED };
  try {
    const name = decodeURIComponent(parts[1]);
    const data = Uint8Array.from(atob(parts[2].replace(/-/g, "+").replace(/_/g, "/")), (c) => c.charCodeAt(0));
    const tsv = await inflated(data.subarray(4));
    if (crc32(tsv) !== new DataView(data.buffer).getUint32(0)) return { problem: DAMAGED };
    const problem = nameProblem(name);
    return problem ? { problem } : { name, tsv };
  } catch (error) {
    return { problem: DAMAGED };
  }
}
