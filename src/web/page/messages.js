// The line under the screen that says what went wrong around the program (storage, font, a
// fault), in the page's words.
import { byId } from "./dom.js";

export function showMessage(text) {
  const line = byId("message");
  line.textContent = text;
  line.hidden = false;
}
