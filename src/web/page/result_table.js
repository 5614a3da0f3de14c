// The teacher's table of the pupils' results: each result read and marked (checked by an
// assignment's key, unchecked, or refused with the reason), its row, and per verb how many pupils
// missed it, most missed first; and the same as CSV for a spreadsheet. Pure: the lists and keys
// the teacher has are given.
import { macHolds } from "./result_mac.js";
import { KINDS, ResultRefused, readResultText } from "./result_codec.js";

const STATUS = { checked: "ověřený", unchecked: "neověřený", refused: "odmítnutý" };
export const REASONS = {
  otherList: "výsledek jiného seznamu, než jaký má učitel pod tímto názvem",
  edited: "upravený, nebo ze zadání s jiným klíčem",
  noKey: "zadání bez klíče",
  noMac: "bez zadání",
};

// The result `text` holds, as `lists` ([{ name, crc, bases }]) and `keys` judge it.
export async function judgedResult(text, lists, keys) {
  let read;
  try {
    read = readResultText(text);
  } catch (error) {
    if (!(error instanceof ResultRefused)) throw error;
    return { text, status: "refused", reason: error.reason, result: null };
  }
  const { result } = read;
  const named = lists.filter((list) => list.name === result.list);
  const list = named.find((candidate) => candidate.crc === result.crc) || null;
  const judged = (status, reason) => ({ text, status, reason, result, list });
  if (named.length && !list) return judged("refused", REASONS.otherList);
  if (!read.mac) return judged("unchecked", REASONS.noMac);
  if (!keys.length) return judged("unchecked", REASONS.noKey);
  return (await macHolds(read, keys)) ? judged("checked", "") : judged("refused", REASONS.edited);
}

// Every non-empty line of `text` judged.
export function judgedResults(text, lists, keys) {
  const lines = text
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== "");
  return Promise.all(lines.map((line) => judgedResult(line, lists, keys)));
}

const twoDigits = (number) => String(number).padStart(2, "0");

// The day and minute in the teacher's time zone, as Czech writes them.
function dateText(time) {
  const date = new Date(time);
  return `${date.getDate()}. ${date.getMonth() + 1}. ${date.getFullYear()} ${date.getHours()}:${twoDigits(date.getMinutes())}`;
}

// A verb of the list by its place: its base form where the teacher has the list.
const verbName = (list, place) => (list && list.bases[place - 1]) || `č. ${place}`;

export const COLUMNS = [
  "Žák",
  "Slovník",
  "Datum",
  "Druh",
  "Správně",
  "Špatně",
  "Chybná slovesa",
  "Stav",
];

export function tableRows(judged) {
  return judged.map((entry) => {
    const status = STATUS[entry.status] + (entry.reason ? ": " + entry.reason : "");
    const result = entry.result;
    if (!result) return ["", "", "", "", "", "", "", status];
    return [
      result.pupil,
      result.list,
      dateText(result.date),
      KINDS[result.kind],
      String(result.right),
      String(result.wrong),
      result.missed.map((place) => verbName(entry.list, place)).join(", "),
      status,
    ];
  });
}

// Per verb of the results not refused, how many pupils missed it (a pupil who sent two results
// counted once), most missed first: [verb, list, pupils].
export function missedVerbs(judged) {
  const verbs = new Map();
  for (const entry of judged) {
    if (entry.status === "refused") continue;
    for (const place of entry.result.missed) {
      const key = entry.result.list + "\n" + place;
      if (!verbs.has(key))
        verbs.set(key, {
          verb: verbName(entry.list, place),
          list: entry.result.list,
          place,
          pupils: new Set(),
        });
      verbs.get(key).pupils.add(entry.result.pupil);
    }
  }
  return [...verbs.values()]
    .sort(
      (a, b) =>
        b.pupils.size - a.pupils.size || a.list.localeCompare(b.list, "cs") || a.place - b.place,
    )
    .map((verb) => [verb.verb, verb.list, verb.pupils.size]);
}

// A field as Czech Excel reads it: semicolons split fields; a field that could start a formula
// gets an apostrophe, so that a pupil's name never runs as one.
function csvField(value) {
  let text = String(value);
  if (/^[=+\-@\t\r]/.test(text)) text = "'" + text;
  return /[;"\r\n]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
}

// The table, then the verbs missed, as UTF-8 with a byte order mark (which Excel needs to read
// it as UTF-8), semicolons between fields and CRLF between rows, as Czech Excel opens a CSV file.
export function tableCsv(judged) {
  const rows = [
    COLUMNS,
    ...tableRows(judged),
    [],
    ["Sloveso", "Slovník", "Chybovalo žáků"],
    ...missedVerbs(judged),
  ];
  return "\ufeff" + rows.map((row) => row.map(csvField).join(";")).join("\r\n") + "\r\n";
}
