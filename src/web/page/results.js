// The way back from the class to the teacher, loaded the first time either side is opened: the
// pupil's result of the last drill as a link to copy, share or show as a QR code; and the
// teacher's table of the results pasted or opened, with its CSV. Everything stays on the device:
// the page sends nothing, the pupil sends the link.
import { assignmentKeyBytes } from "./assignment_key.js";
import { crc32 } from "./crc32.js";
import { RESULT_PREFIX } from "./result_codec.js";
import { signedResultText } from "./result_mac.js";
import { COLUMNS, judgedResults, missedVerbs, tableCsv, tableRows } from "./result_table.js";
import { copy, drawCode, qrCode } from "./share.js";

const PUPIL_KEY = "morvex-zak";
const QR_SIDE = 320;

function element(tag, properties = {}, children = []) {
  const made = Object.assign(document.createElement(tag), properties);
  if (children.length) made["replaceChildren"](...children);
  return made;
}

function button(text, click) {
  const made = element("button", { type: "button", textContent: text });
  made.addEventListener("click", click);
  return made;
}

function rememberedPupil() {
  try {
    return localStorage.getItem(PUPIL_KEY) || "";
  } catch {
    return "";
  }
}

function rememberPupil(name) {
  try {
    localStorage.setItem(PUPIL_KEY, name);
  } catch {
    // A browser that keeps nothing asks again next time.
  }
}

// Into `box`: the pupil's name (asked once, remembered on this device), then the result of the
// drill `done` ({ list, tsv, count, kind, right, wrong, missed }) as a link on `site`.
export function showResult(box, site, given) {
  const done = {
    list: given["list"],
    tsv: given["tsv"],
    count: entriesOf(given["tsv"]),
    kind: given["kind"],
    right: given["right"],
    wrong: given["wrong"],
    missed: given["missed"],
  };
  const pupil = element("input", { type: "text", maxLength: 60, value: rememberedPupil() });
  pupil.setAttribute("aria-label", "Jméno žáka");
  pupil.setAttribute("autocomplete", "name");
  const shown = element("div");
  const make = async () => {
    const name = pupil.value.trim();
    if (!name) return (shown.textContent = "Napište své jméno.");
    rememberPupil(name);
    const result = {
      kind: done.kind,
      date: Date.now(),
      crc: crc32(done.tsv),
      count: done.count,
      right: done.right,
      wrong: done.wrong,
      missed: done.missed,
      pupil: name,
      list: done.list,
    };
    // The assignment's key came with the teacher's link; without it the result goes unsigned.
    const key = given["key"] ? assignmentKeyBytes(given["key"]) : null;
    showLink(shown, site + (await signedResultText(result, key)), name);
  };
  box["replaceChildren"](
    element("label", { textContent: "Jméno žáka " }, [pupil]),
    button("Vytvořit odkaz", make),
    shown,
  );
  box.hidden = false;
  if (pupil.value) make();
  else pupil.focus();
}

function showLink(box, link, pupil) {
  const status = element("p");
  status.setAttribute("role", "status");
  const field = element("input", { type: "text", readOnly: true, value: link });
  field.setAttribute("aria-label", "Odkaz s výsledkem");
  field.style.width = "100%";
  const parts = [
    element("p", {
      textContent: `Výsledek žáka ${pupil} (${link.length} znaků), pošlete ho učiteli:`,
    }),
    field,
    button("Kopírovat", () => copy(link, field, status)),
  ];
  const shared = { "title": "Výsledek " + pupil, "url": link };
  if (navigator.share && (!navigator.canShare || navigator.canShare(shared)))
    parts.push(button("Sdílet…", () => navigator.share(shared).catch(() => {})));
  const code = qrCode(link);
  if (code) {
    const canvas = element("canvas", { id: "result-qr" });
    canvas.setAttribute("role", "img");
    canvas.setAttribute("aria-label", "QR kód odkazu s výsledkem");
    drawCode(canvas, code, QR_SIDE);
    parts.push(canvas);
  }
  parts.push(status);
  box["replaceChildren"](...parts);
}

// A dictionary of the teacher's as the table knows a list: its name, the CRC-32 of its TSV as
// morvex-dict export writes it, one line an entry, and its base forms.
function teacherList(given) {
  const tsv = given["tsv"] || new Uint8Array();
  const bases = new TextDecoder()
    .decode(tsv)
    .split("\n")
    .map((line) => line.split("\t")[0]);
  return { name: given["name"], crc: crc32(tsv), bases };
}

const entriesOf = (tsv) => tsv.filter((byte) => byte === 10).length;

// The teacher's keys, one a line as the links carry them; a line that is none is left out, and
// said.
function keysOf(text) {
  const keys = [];
  const bad = [];
  for (const line of text
    .split(/\r?\n/)
    .map((part) => part.trim())
    .filter(Boolean)) {
    const key = assignmentKeyBytes(line);
    if (key) keys.push(key);
    else bad.push(line);
  }
  return { keys, bad };
}

function tableOf(header, rows) {
  const head = element(
    "tr",
    {},
    header.map((text) => element("th", { textContent: text })),
  );
  const body = rows.map((row) =>
    element(
      "tr",
      {},
      row.map((text) => element("td", { textContent: String(text) })),
    ),
  );
  return element("table", {}, [element("thead", {}, [head]), element("tbody", {}, body)]);
}

function download(text) {
  const link = element("a", {
    href: URL.createObjectURL(new Blob([text], { type: "text/csv;charset=utf-8" })),
    download: "vysledky.csv",
  });
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

// Into `box`: the teacher's table of the results pasted (with `opened`, a result link the page was
// opened with, already in), judged against the teacher's dictionaries `given` ([{ name, tsv }])
// and the keys of the assignments made of them, `kept`, and those typed in.
export function showResults(box, given, opened = "", kept = []) {
  const lists = given.map(teacherList);
  const links = element("textarea", { id: "results-links", rows: 4, value: opened });
  links.setAttribute("aria-label", "Odkazy s výsledky, jeden na řádek");
  links.style.width = "100%";
  const keys = element("textarea", { id: "results-keys", rows: 2 });
  keys.setAttribute("aria-label", "Další klíče zadání, jeden na řádek (nepovinné)");
  keys.style.width = "100%";
  const shown = element("div", { id: "results-table" });
  const show = async () => {
    const { keys: typed, bad } = keysOf(kept.concat(keys.value).join("\n"));
    const judged = await judgedResults(links.value, lists, typed);
    const csv = tableCsv(judged);
    // The table's eight columns want more room than the panel's usual width.
    box.closest("section").style.width = "min(100%, 64em)";
    shown["replaceChildren"](
      element("p", {
        textContent:
          `Výsledků: ${judged.length}.` +
          (bad.length ? ` Nečitelné klíče: ${bad.join(", ")}.` : ""),
      }),
      tableOf(COLUMNS, tableRows(judged)),
      tableOf(["Sloveso", "Slovník", "Chybovalo žáků"], missedVerbs(judged)),
      button("Stáhnout CSV", () => download(csv)),
    );
  };
  box["replaceChildren"](
    element("p", { textContent: "Vložte odkazy s výsledky žáků, jeden na řádek:" }),
    links,
    element("p", {
      textContent:
        "Klíče úkolů sdílených z této stránky se berou samy. Další klíče zadání (z jiného " +
        "zařízení nebo z morvex-dict link --assignment), jeden na řádek (nepovinné):",
    }),
    keys,
    button("Ukázat tabulku", show),
    element("p", {
      className: "note",
      textContent:
        "Ověřený výsledek nese kód zadání: výsledek upravený ručně nebo přepsaný na jiného žáka tabulka odmítne. " +
        "Žák, který přečte kód stránky, by však výsledek podvrhnout mohl; bez serveru tomu nic nezabrání.",
    }),
    shown,
  );
  box.hidden = false;
  if (opened.includes(RESULT_PREFIX)) show();
}
