// The one rule for a dictionary's name in the page: what the program's name prompt can type and
// the browser can keep, so a name imported, downloaded or typed at a prompt is the same name.
// The program's own screens meet the same rule in the file layer, which creates no file outside
// the dictionaries' folder.
import { cp852Byte } from "./program.js";

// The typed name holds 255 code page bytes, ".slv" among them.
export const NAME_LIMIT = 251;

// Why `name` is no dictionary's name, or null.
export function nameProblem(name) {
  if (name === "") return "Zadejte název slovníku.";
  if ([...name].length > NAME_LIMIT) return `Název smí mít nejvýše ${NAME_LIMIT} znaků.`;
  if (/[/\\]/.test(name))
    return "Název nesmí obsahovat lomítko: slovníky jsou všechny v jedné složce.";
  if (name.startsWith(".")) return "Název nesmí začínat tečkou.";
  for (const character of name) {
    if (character.codePointAt(0) < 0x20 || !typable(character))
      return `Znak „${character}“ program napsat neumí: název smí mít písmena i s diakritikou, číslice, mezery a znaménka.`;
  }
  return null;
}

function typable(character) {
  return cp852Byte(character) >= 0;
}

// The name a file suggests: its own without the extension, every character the rule refuses
// made "_", so that the suggestion always passes.
export function suggestedName(fileName) {
  let name = fileName.replace(/\.(slv|tsv|txt|csv)$/i, "").replace(/^\.+/, "");
  name = [...name]
    .map((character) =>
      character.codePointAt(0) < 0x20 || /[/\\]/.test(character) || !typable(character)
        ? "_"
        : character,
    )
    .join("");
  name = [...name].slice(0, NAME_LIMIT).join("").trim();
  return name === "" ? "slovnik" : name;
}

// "1 sloveso", "3 slovesa", "12 sloves", as Czech counts them; `by` the instrumental, "30 slovesy".
export function verbs(count, by = false) {
  if (by) return count === 1 ? "1 slovesem" : `${count} slovesy`;
  if (count === 1) return "1 sloveso";
  return count >= 2 && count <= 4 ? `${count} slovesa` : `${count} sloves`;
}
