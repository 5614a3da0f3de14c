// Handing a dictionary over, loaded the first time one is shared: its link to copy, the system's
// share sheet where the browser has one, and the link as a QR code on a canvas, sharp enough for
// a projector and a phone's camera across the classroom.
/*! The QR codes by qrcode-generator, Copyright (c) 2009 Kazuhiko Arase, under the MIT license:
    http://www.opensource.org/licenses/mit-license.php */
import qrcode from "qrcode-generator";

// A phone's camera reads a code up to this version from the back of a classroom when a
// projector shows it; larger ones need it held close. morvex-dict link --qr draws the same.
const MAX_CLASSROOM_QR_VERSION = 20;
const QUIET_ZONE = 4;
// The code's side at most, in CSS pixels.
const QR_SIDE = 400;

function element(tag, properties) {
  return Object.assign(document.createElement(tag), properties);
}

// The link's QR code at error correction level M, as morvex-dict draws it, or null where it is
// larger than a classroom's.
export function qrCode(link) {
  const code = qrcode(0, "M");
  code.addData(link, "Byte");
  try {
    code.make();
  } catch {
    // Longer than even version 40 holds.
    return null;
  }
  return (code.getModuleCount() - 17) / 4 > MAX_CLASSROOM_QR_VERSION ? null : code;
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

// Into `box`: the link to the dictionary `name` of `count` verbs, its buttons and its code.
export function showSharing(box, name, count, link) {
  const status = element("p", { id: "share-status" });
  status.setAttribute("role", "status");
  const field = element("input", { id: "share-link", type: "text", readOnly: true, value: link });
  field.setAttribute("aria-label", "Odkaz na slovník " + name);
  field.style.width = "100%";
  const parts = [
    element("p", { textContent: `Odkaz na slovník ${name} (${count}, ${link.length} znaků):` }),
    field,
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
  } else {
    parts.push(
      element("p", {
        id: "share-qr-refused",
        textContent:
          `QR kód se nekreslí: odkaz o ${link.length} znacích dá QR kód větší než verze ` +
          `${MAX_CLASSROOM_QR_VERSION}, kterou telefon přečte přes třídu. Rozdělte seznam, nebo předejte jen odkaz.`,
      }),
    );
  }
  parts.push(status);
  box.replaceChildren(...parts);
  box.hidden = false;
  box.scrollIntoView({ block: "nearest" });
}
