// The program's own reading and writing of dictionaries, for the page: a word list or a .slv
// file read as morvex-dict import reads it, a dictionary as morvex-dict export writes it, and a
// link as morvex-dict link makes and reads it. Bytes pass through the program's memory; each
// answers with what it made or the program's refusal, in Czech.
import { callNumber, callText, giveBytes, takenBytes } from "./program.js";

// The readings of a word list the learner chose, by the names morvex-dict's options take (plain
// words: utf-16le, semicolon, no-header); one left empty is the content's choice.
function optionText(options) {
  return Object.entries(options)
    .filter(([, value]) => value !== "")
    .map(([name, value]) => `${name}=${value}`)
    .join("&");
}

// The records the bytes make, or { refusal }.
export function importRecords(bytes, isTsv, options = {}) {
  giveBytes(bytes);
  const refusal = callText("morvex_import", bytes.length, isTsv ? 1 : 0, optionText(options));
  return refusal ? { refusal } : { records: takenBytes() };
}

// The TSV text of the dictionary file at `path`, or { refusal }.
export function exportTsv(path) {
  const refusal = callText("morvex_export_tsv", path);
  return refusal ? { refusal } : { tsv: takenBytes() };
}

// A link taken apart: its name, its assignment's key ("" for none), the site's file of the
// preset its list was deflated against without ".tsv" ("" for a link of version 1) and its
// deflated list, or { refusal }.
export function unpackLink(link) {
  const refusal = callText("morvex_link_unpack", link);
  if (refusal) return { refusal };
  const deflated = takenBytes();
  return {
    name: callText("morvex_link_name"),
    assignment: callText("morvex_link_assignment"),
    preset: callText("morvex_link_preset"),
    deflated,
  };
}

// How the inflation of a link's list ended, as the program counts them.
export const INFLATION = { whole: 0, stopped: 1, damaged: 2 };

// The most bytes a link's list may inflate to.
export const inflateLimit = () => callNumber("morvex_link_inflate_limit");

// Why the inflated list is not the unpacked link's, or "".
export function checkInflated(tsv, ending) {
  giveBytes(tsv);
  return callText("morvex_link_check", tsv.length, ending);
}

// The link to `name` on `site` with its TSV and that deflated against the newest preset, as the
// assignment of the key `assignment` unless it is "", or { refusal }.
export function assembleLink(site, name, tsv, deflated, assignment) {
  const both = new Uint8Array(tsv.length + deflated.length);
  both.set(tsv);
  both.set(deflated, tsv.length);
  giveBytes(both);
  const refusal = callText("morvex_link_make", site, name, assignment, tsv.length, deflated.length);
  return refusal ? { refusal } : { link: new TextDecoder().decode(takenBytes()) };
}
