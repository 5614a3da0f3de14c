// Handing a dictionary over, loaded the first time one is shared: the link's deflate against its
// preset, its link to copy, the system's share sheet where the browser has one, and the link as a
// QR code on a canvas, sharp enough for a projector and a phone's camera across the classroom.
/*! The QR codes by qrcode-generator, Copyright (c) 2009 Kazuhiko Arase, under the MIT license:
    http://www.opensource.org/licenses/mit-license.php */
/*! The deflate by pako, Copyright (C) 2014-2017 by Vitaly Puzrin and Andrei Tuputcyn, under the
    MIT license; from zlib, (C) 1995-2013 Jean-loup Gailly and Mark Adler, under the zlib license */
import { deflateRaw } from "pako/lib/deflate.js";
import qrcode from "qrcode-generator";

import { newAssignmentKey } from "./assignment_key.js";

// A phone's camera at the back of a classroom reads a projected code up to this version: beyond
// it a module falls under 2.5 of the camera's pixels. Up to the largest, the code is drawn with a
// warning; beyond it no phone reads it across the room. morvex-dict link --qr draws the same.
const CLASSROOM_QR_VERSION = 10;
const MAX_QR_VERSION = 20;
const QUIET_ZONE = 4;
// The code's side at most, in CSS pixels.
const QR_SIDE = 400;

function element(tag, properties) {
  return Object.assign(document.createElement(tag), properties);
}

// The list's raw deflate against the newest preset, the starter's own TSV, as zlib makes it at
// its defaults: pako is zlib's port, and gives the bytes morvex-dict's zlib gives, so that both
// make the same link. Throws where the preset cannot be fetched.
export async function linkDeflate(tsv) {
  const response = await fetch("TuLo.tsv");
  if (!response.ok) throw new Error("TuLo.tsv: " + response.status);
  return deflateRaw(tsv, { dictionary: new Uint8Array(await response.arrayBuffer()) });
}

const versionOf = (code) => (code.getModuleCount() - 17) / 4;

// The link's QR code at error correction level M, as morvex-dict draws it: the address in byte
// mode, the data behind "&v2=" in alphanumeric mode, a link without such data (a result's) all in
// byte mode; or null where it is larger than any a phone reads across a classroom.
export function qrCode(link) {
  const code = qrcode(0, "M");
  const marker = link.lastIndexOf("&v2=");
  const data = marker < 0 ? link.length : marker + 4;
  code.addData(link.slice(0, data), "Byte");
  if (data < link.length) code.addData(link.slice(data), "Alphanumeric");
  try {
    code.make();
  } catch {
    // Longer than even version 40 holds.
    return null;
  }
  return versionOf(code) > MAX_QR_VERSION ? null : code;
}

// Whole device pixels a module, dark on white in its quiet zone, so that no module blurs.
export function drawCode(canvas, code, side) {
  const modules = code.getModuleCount() + 2 * QUIET_ZONE;
  const scale = Math.max(1, Math.floor((side * devicePixelRatio) / modules));
  canvas.width = canvas.height = modules * scale;
  canvas.style.width = canvas.style.height = canvas.width / devicePixelRatio + "px";
  canvas.style.display = "block";
  const context = canvas.getContext("2d");
  context.fillStyle = "#fff";
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.fillStyle = "#000";
  for (let row = 0; row < code.getModuleCount(); row++)
    for (let column = 0; column < code.getModuleCount(); column++)
      if (code.isDark(row, column))
        context.fillRect((column + QUIET_ZONE) * scale, (row + QUIET_ZONE) * scale, scale, scale);
}

// The clipboard where the browser lets the page write it, else the selection's copy.
export async function copy(link, field, status) {
  try {
    await navigator.clipboard.writeText(link);
  } catch {
    field.select();
    if (!document.execCommand("copy")) {
      status.textContent = "Odkaz se nepodařilo zkopírovat: označte ho a zkopírujte sami.";
      return;
    }
  }
  status.textContent = "Odkaz je zkopírován.";
}

function button(id, text, click) {
  const made = element("button", { id, type: "button", textContent: text });
  made.addEventListener("click", click);
  return made;
}

// "jako úkol": the link made anew as an assignment's, with a new key that `assigned(key)` keeps
// and makes the link of; unticked, the plain link `plain` again.
function assignmentChoice(box, name, count, plain, assigned, ticked) {
  const tick = element("input", { id: "share-assignment", type: "checkbox", checked: ticked });
  tick.addEventListener("change", async () => {
    const link = tick.checked ? await assigned(newAssignmentKey()) : plain;
    showSharing(box, name, count, plain, assigned, tick.checked, link);
  });
  const label = element("label", { textContent: " jako úkol" });
  label.prepend(tick);
  if (!ticked) return [label];
  const note = element("p", {
    id: "share-assignment-note",
    textContent:
      "Odkaz nese nový klíč zadání, uložený u slovníku: výsledky žáků z něj Výsledky třídy ověří.",
  });
  return [label, note];
}

// Into `box`: the link to the dictionary `name` of `count` verbs, its buttons and its code, and
// the choice to hand it over as an assignment (`link` the assignment's when `ticked`).
export function showSharing(box, name, count, plain, assigned, ticked = false, link = plain) {
  const status = element("p", { id: "share-status" });
  status.setAttribute("role", "status");
  const field = element("input", { id: "share-link", type: "text", readOnly: true, value: link });
  field.setAttribute("aria-label", "Odkaz na slovník " + name);
  field.style.width = "100%";
  const parts = [
    element("p", { textContent: `Odkaz na slovník ${name} (${count}, ${link.length} znaků):` }),
    field,
    ...assignmentChoice(box, name, count, plain, assigned, ticked),
    button("share-copy", "Kopírovat odkaz", () => copy(link, field, status)),
  ];
  const shared = { title: "Slovník " + name, url: link };
  if (navigator.share && (!navigator.canShare || navigator.canShare(shared)))
    parts.push(button("share-system", "Sdílet…", () => navigator.share(shared).catch(() => {})));
  const code = qrCode(link);
  if (code) {
    const canvas = element("canvas", { id: "share-qr" });
    canvas.setAttribute("role", "img");
    canvas.setAttribute("aria-label", "QR kód odkazu na slovník " + name);
    drawCode(canvas, code, Math.min(QR_SIDE, box.parentElement.clientWidth));
    parts.push(canvas);
    if (versionOf(code) > CLASSROOM_QR_VERSION)
      parts.push(
        element("p", {
          id: "share-qr-large",
          textContent:
            `QR kód verze ${versionOf(code)} je větší než verze ${CLASSROOM_QR_VERSION}, kterou ` +
            "telefon přečte ze zadních lavic: tam ho možná nepřečtou. Pro menší kód rozdělte seznam.",
        }),
      );
  } else {
    parts.push(
      element("p", {
        id: "share-qr-refused",
        textContent:
          `QR kód se nekreslí: odkaz o ${link.length} znacích dá QR kód větší než verze ` +
          `${MAX_QR_VERSION}, kterou žádný telefon přes třídu nepřečte. Rozdělte seznam, nebo předejte jen odkaz.`,
      }),
    );
  }
  parts.push(status);
  box.replaceChildren(...parts);
  box.hidden = false;
  box.scrollIntoView({ block: "nearest" });
}
