// Which tab may change the dictionaries. Each tab keeps the files in memory and writes them back
// whole, so two tabs writing would each keep only its own records: one tab owns them, holding the
// browser's lock on them for as long as it is open, and a tab opened beside it waits until the
// learner takes them over there, which stops the first tab. A tab that takes them over loads them
// afresh, with everything the other tab wrote, so no record of either is lost.
import { byId } from "./dom.js";
import { stopSaving } from "./file_store.js";
import { update } from "./page_state.js";

const OWNER_LOCK = "morvex-slovniky";
// Set across the reload of a stopped tab whose learner takes the dictionaries back.
const TAKE_OVER_MARK = "morvex-prevzit";

export const owner = {
  // Resolves once this tab owns the dictionaries. Without the browser's locks (older browsers)
  // every tab does, as before.
  claim() {
    const locks = navigator["locks"];
    if (!locks) return Promise.resolve();
    const takingOver = window.sessionStorage.getItem(TAKE_OVER_MARK) !== null;
    window.sessionStorage.removeItem(TAKE_OVER_MARK);
    return new Promise((owned) => {
      const request = (steal) =>
        // Quoted: newer than the minifier's list of the browser's names.
        locks["request"](
          OWNER_LOCK,
          steal ? { "steal": true } : { "ifAvailable": true },
          (lock) => {
            if (!lock) {
              update({ lost: true });
              this.offer(
                "morvex je otevřený v jiné záložce. Slovníky může měnit jen jedna záložka.",
                () => request(true),
              );
              return null;
            }
            byId("other-tab").hidden = true;
            update({ lost: false });
            owned();
            // Held while the page lives; the browser lets it go with the page.
            return new Promise(() => {});
          },
        ).catch(() => this.stop());
      request(takingOver);
    });
  },

  // Another tab took the dictionaries over: this one neither saves nor passes keys on any more.
  stop() {
    stopSaving();
    update({ lost: true });
    this.offer("Slovníky teď používá jiná záložka; tady je program zastavený.", () => {
      window.sessionStorage.setItem(TAKE_OVER_MARK, "1");
      location.reload();
    });
  },

  offer(text, takeOver) {
    byId("other-tab-text").textContent = text;
    const button = byId("take-over");
    button.onclick = () => {
      button.onclick = null;
      takeOver();
    };
    byId("other-tab").hidden = false;
  },
};
