// What the last drill asked and how it was answered, as the program told it: the dictionary, the
// kind, the counts and the verbs missed, each once in the order missed, for drilling them again
// and for the pupil's result. Kept only in this tab, until the next drill starts.
import { subscribe } from "./page_state.js";

export const drill = { name: null, mixed: false, shown: -1, right: 0, wrong: 0, missed: [] };

let asked = null;

// The dictionary's name as the learner types it: the path without its folder and extension.
const nameOf = (path) => path.replace(/^.*\//, "").replace(/\.slv$/i, "");

export function recordDrills() {
  subscribe((changes) => {
    if (changes.drill)
      Object.assign(drill, {
        name: nameOf(changes.drill.path),
        mixed: changes.drill.mixed,
        shown: -1,
        right: 0,
        wrong: 0,
        missed: [],
      });
    if (changes.question) asked = changes.question;
    if (typeof changes.verdict !== "boolean" || !asked) return;
    drill.shown = asked.shown;
    if (changes.verdict) drill.right++;
    else drill.wrong++;
    if (!changes.verdict && !drill.missed.some((verb) => verb.entry === asked.entry))
      drill.missed.push({ entry: asked.entry, forms: asked.forms });
  });
}

// The verbs missed as a word list of the program's own import: the four forms a line, tab
// separated, no header.
export function missedList() {
  return new TextEncoder().encode(
    drill.missed.map((verb) => verb.forms.join("\t") + "\n").join(""),
  );
}
