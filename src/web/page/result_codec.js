// A pupil's result as the text after "#vysledek=": bytes in base64url, short enough for a QR code
// of version 7 at level M for a list of 40 verbs with a few missed. Pure: no page, no key; the
// MAC's bytes are given and taken (result_mac.js computes them).
//
// The bytes: the format (1), the kind with the flags (1), the minute since 2026-01-01 UTC (4),
// the list's CRC-32 (4), then as unsigned LEB128 numbers the list's verbs, the right and the
// wrong answers, the verbs missed (as gaps between places, or the verbs not missed as gaps, or a
// bitmap: whichever is shortest), the pupil's name and the list's name (UTF-8, each after its
// length), the MAC where there is one (6), and the low 16 bits of the CRC-32 of all before it,
// which tells a link damaged in copying from one edited on purpose.
import { crc32 } from "./crc32.js";

export const RESULT_PREFIX = "#vysledek=";
export const FORMAT = 1;
export const MAC_SIZE = 6;
export const KINDS = ["základní tvar", "česky", "minulý čas", "příčestí minulé", "smíšené"];
const EPOCH = Date.UTC(2026, 0, 1);
const HAS_MAC = 0x80;
const MISSED_WAYS = { gaps: 0, rightGaps: 1, bitmap: 2 };
// A name longer than this is no pupil's and no list's that the page lets make.
const NAME_BYTES = 255;

export class ResultRefused extends Error {
  constructor(reason) {
    super(reason);
    this.reason = reason;
  }
}
export const REFUSALS = {
  damaged: "poškozený nebo useknutý odkaz",
  later: "novější formát, než morvex zná: aktualizujte ho",
};

// --- bytes out ---

function pushNumber(out, value) {
  do {
    out.push((value & 0x7f) | (value >= 0x80 ? 0x80 : 0));
    value = Math.floor(value / 0x80);
  } while (value > 0);
}

function pushText(out, text) {
  const bytes = new TextEncoder().encode(text);
  pushNumber(out, bytes.length);
  out.push(...bytes);
}

function gaps(places) {
  const out = [];
  pushNumber(out, places.length);
  let last = 0;
  for (const place of places) {
    pushNumber(out, place - last - 1);
    last = place;
  }
  return out;
}

function bitmap(missed, count) {
  const out = new Array(Math.ceil(count / 8)).fill(0);
  for (const place of missed) out[(place - 1) >> 3] |= 1 << ((place - 1) & 7);
  return out;
}

// The shortest of the three ways to write the places missed, from 1, sorted.
function missedWay(missed, count) {
  const right = [];
  for (let place = 1; place <= count; place++) if (!missed.includes(place)) right.push(place);
  const ways = [
    [MISSED_WAYS.gaps, gaps(missed)],
    [MISSED_WAYS.rightGaps, gaps(right)],
    [MISSED_WAYS.bitmap, bitmap(missed, count)],
  ];
  return ways.reduce((best, way) => (way[1].length < best[1].length ? way : best));
}

// The result's bytes before its MAC: what the MAC signs.
export function signedBytes(result) {
  const missed = [...new Set(result.missed)].sort((a, b) => a - b);
  const [way, places] = missedWay(missed, result.count);
  const out = [FORMAT, result.kind | (way << 4) | (result.signed ? HAS_MAC : 0)];
  const minute = Math.floor((result.date - EPOCH) / 60000);
  for (const value of [minute, result.crc])
    out.push(value >>> 24, (value >>> 16) & 255, (value >>> 8) & 255, value & 255);
  for (const value of [result.count, result.right, result.wrong]) pushNumber(out, value);
  out.push(...places);
  pushText(out, result.pupil);
  pushText(out, result.list);
  return Uint8Array.from(out);
}

function base64url(bytes) {
  return btoa(String.fromCharCode(...bytes))
    .replace(/\+/g, "-")
    .replace(/\//g, "_")
    .replace(/=+$/, "");
}

// The text after the site: RESULT_PREFIX and the bytes, with `mac` (MAC_SIZE bytes) if signed.
export function resultText(result, mac = null) {
  const signed = signedBytes(Object.assign({}, result, { signed: !!mac }));
  const body = Uint8Array.from([...signed, ...(mac || [])]);
  const check = crc32(body) & 0xffff;
  return RESULT_PREFIX + base64url(Uint8Array.from([...body, check >> 8, check & 255]));
}

// --- bytes in ---

function fromBase64url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1)
    throw new ResultRefused(REFUSALS.damaged);
  const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
  const bytes = Uint8Array.from(binary, (character) => character.charCodeAt(0));
  // Bits a last character leaves over are zero in what the page writes: any other is an edit.
  if (base64url(bytes) !== text) throw new ResultRefused(REFUSALS.damaged);
  return bytes;
}

class Reader {
  constructor(bytes) {
    this.bytes = bytes;
    this.at = 0;
  }

  byte() {
    if (this.at >= this.bytes.length) throw new ResultRefused(REFUSALS.damaged);
    return this.bytes[this.at++];
  }

  word() {
    return ((this.byte() << 24) | (this.byte() << 16) | (this.byte() << 8) | this.byte()) >>> 0;
  }

  number() {
    let value = 0;
    for (let scale = 1; ; scale *= 0x80) {
      const byte = this.byte();
      value += (byte & 0x7f) * scale;
      if (!(byte & 0x80)) return value;
      if (scale > 0x10000) throw new ResultRefused(REFUSALS.damaged);
    }
  }

  text() {
    const length = this.number();
    if (length > NAME_BYTES || this.at + length > this.bytes.length)
      throw new ResultRefused(REFUSALS.damaged);
    const bytes = this.bytes.subarray(this.at, (this.at += length));
    try {
      return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    } catch {
      throw new ResultRefused(REFUSALS.damaged);
    }
  }
}

function readGaps(reader, count) {
  const places = [];
  let last = 0;
  for (let left = reader.number(); left > 0; left--) {
    last += reader.number() + 1;
    if (last > count) throw new ResultRefused(REFUSALS.damaged);
    places.push(last);
  }
  return places;
}

function readMissed(reader, way, count) {
  if (way === MISSED_WAYS.gaps) return readGaps(reader, count);
  if (way === MISSED_WAYS.rightGaps) {
    const right = readGaps(reader, count);
    return Array.from({ length: count }, (_, at) => at + 1).filter(
      (place) => !right.includes(place),
    );
  }
  if (way !== MISSED_WAYS.bitmap) throw new ResultRefused(REFUSALS.damaged);
  const missed = [];
  for (let place = 1; place <= count; place += 8) {
    const byte = reader.byte();
    for (let bit = 0; bit < 8; bit++)
      if (byte & (1 << bit)) {
        if (place + bit > count) throw new ResultRefused(REFUSALS.damaged);
        missed.push(place + bit);
      }
  }
  return missed;
}

// The result a link or the text after its "#" holds, its MAC (or null) and the bytes the MAC
// signs; throws ResultRefused where the text is no result this page can read.
export function readResultText(link) {
  const at = link.indexOf(RESULT_PREFIX);
  if (at < 0) throw new ResultRefused(REFUSALS.damaged);
  const bytes = fromBase64url(link.slice(at + RESULT_PREFIX.length).trim());
  if (bytes.length < 3) throw new ResultRefused(REFUSALS.damaged);
  const body = bytes.subarray(0, bytes.length - 2);
  if ((crc32(body) & 0xffff) !== ((bytes[bytes.length - 2] << 8) | bytes[bytes.length - 1]))
    throw new ResultRefused(REFUSALS.damaged);
  if (body[0] !== FORMAT)
    throw new ResultRefused(body[0] > FORMAT ? REFUSALS.later : REFUSALS.damaged);
  const reader = new Reader(body);
  reader.byte();
  const flags = reader.byte();
  const kind = flags & 0x0f;
  if (kind >= KINDS.length || (flags & 0x40) !== 0) throw new ResultRefused(REFUSALS.damaged);
  const date = EPOCH + reader.word() * 60000;
  const crc = reader.word();
  const count = reader.number();
  const right = reader.number();
  const wrong = reader.number();
  const missed = readMissed(reader, (flags >> 4) & 3, count);
  const pupil = reader.text();
  const list = reader.text();
  const signedEnd = reader.at;
  const mac = flags & HAS_MAC ? body.slice(signedEnd, signedEnd + MAC_SIZE) : null;
  if (reader.at + (mac ? MAC_SIZE : 0) !== body.length) throw new ResultRefused(REFUSALS.damaged);
  if (missed.length > wrong || missed.length > count) throw new ResultRefused(REFUSALS.damaged);
  return {
    result: { kind, date, crc, count, right, wrong, missed, pupil, list },
    mac,
    signed: body.slice(0, signedEnd),
  };
}
