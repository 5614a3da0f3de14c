// The CRC-32 that zlib and morvex-dict compute (reflected, polynomial 0xEDB88320), of bytes.
let table = null;

function tableOf() {
  table = new Uint32Array(256);
  for (let byte = 0; byte < 256; byte++) {
    let value = byte;
    for (let bit = 0; bit < 8; bit++) value = value & 1 ? 0xedb88320 ^ (value >>> 1) : value >>> 1;
    table[byte] = value;
  }
  return table;
}

export function crc32(bytes) {
  const entries = table || tableOf();
  let value = 0xffffffff;
  for (const byte of bytes) value = entries[(value ^ byte) & 0xff] ^ (value >>> 8);
  return (value ^ 0xffffffff) >>> 0;
}
