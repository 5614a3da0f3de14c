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

// The bytes through the browser's raw deflate or inflate; a damaged, cut or empty stream rejects.
// Read by hand: Firefox reports a failed Response body on the console even when it is caught.
async function through(stream, bytes) {
  const writer = stream.writable.getWriter();
  writer
    .write(bytes)
    .then(() => writer.close())
    .catch(() => {});
  const reader = stream.readable.getReader();
  const parts = [];
  for (let part; !(part = await reader.read()).done;) parts.push(part.value);
  return new Uint8Array(await new Blob(parts).arrayBuffer());
}

// The name and the TSV bytes a fragment carries, or why it is refused, in Czech.
async function linked(fragment) {
  const parts = /^#slovnik=([^&]*)&v1=([\w-]*)$/.exec(fragment);
  if (!parts || fragment.length > LINK_LIMIT) return { problem: DAMAGED };
  try {
    const name = decodeURIComponent(parts[1]);
    const data = Uint8Array.from(atob(parts[2].replace(/-/g, "+").replace(/_/g, "/")), (c) =>
      c.charCodeAt(0),
    );
    const tsv = await through(new window["DecompressionStream"]("deflate-raw"), data.subarray(4));
    if (crc32(tsv) !== new DataView(data.buffer).getUint32(0)) return { problem: DAMAGED };
    const problem = nameProblem(name);
    return problem ? { problem } : { name, tsv };
  } catch {
    return { problem: DAMAGED };
  }
}

// What morvex-dict link refuses to name in a link, so that the class can keep the name on any
// system: more than 64 bytes, a leading dot, a folder, a character a file manager takes for
// something else, a control character.
const LINK_NAME_BYTES = 64;
// eslint-disable-next-line no-control-regex -- control characters are what it finds.
const NOT_IN_LINK_NAMES = /[/\\:*?"<>|\x00-\x1f\x7f-\x9f]/;

// The link to the dictionary on this site as morvex-dict link makes it, or why there is none.
async function dictionaryLink(name, tsv) {
  const nameBytes = new TextEncoder().encode(name).length;
  if (
    !nameBytes ||
    nameBytes > LINK_NAME_BYTES ||
    name.startsWith(".") ||
    NOT_IN_LINK_NAMES.test(name)
  )
    return {
      problem: `„${name}“ nemůže být názvem v odkazu: název v odkazu má nejvýš ${LINK_NAME_BYTES} bajtů, žádný ze znaků / \\ : * ? " < > | ani řídicí znaky a nezačíná tečkou`,
    };
  const deflated = await through(new window["CompressionStream"]("deflate-raw"), tsv);
  const data = new Uint8Array(4 + deflated.length);
  new DataView(data.buffer).setUint32(0, crc32(tsv));
  data.set(deflated, 4);
  // Percent-encoded as morvex-dict does it: every byte but letters, digits and - . _ ~.
  const prefix =
    location.origin +
    location.pathname +
    "#slovnik=" +
    encodeURIComponent(name).replace(
      /[!'()*]/g,
      (c) => "%" + c.charCodeAt(0).toString(16).toUpperCase(),
    ) +
    "&v1=";
  const length = prefix.length + Math.ceil((data.length * 4) / 3);
  if (length > LINK_LIMIT)
    return {
      problem: `odkaz by měl ${length} znaků a chatovací programy a prohlížeče přenesou celé jen odkazy do ${LINK_LIMIT} znaků: rozdělte seznam`,
    };
  const base64 = btoa(String.fromCharCode(...data));
  return { link: prefix + base64.replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "") };
}
