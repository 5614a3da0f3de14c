// A drill's question and verdict, as the program told them, in large type above a phone's key bar,
// where its keyboard leaves the view too small for the answer grid. screen_fit.js shows it while
// the learner types magnified.
import { byId } from "./dom.js";
import { state, subscribe } from "./page_state.js";

// What the caption says of a drill's `question` and `verdict`: the form shown, whose cell the
// view may leave out while the cursor stands in another (that cell's title is in view above the
// cursor), then the verdict and the four right forms; nothing outside a question.
function captionText({ question, verdict }) {
  if (!question) return "";
  if (verdict === null) return question.forms[question.shown];
  return (verdict ? "DOBŘE: " : "ŠPATNĚ: ") + question.forms.join(", ");
}

export function attachCaption() {
  subscribe(() => {
    const caption = byId("caption");
    const text = captionText(state);
    if (caption.textContent !== text) caption.textContent = text;
  });
}
