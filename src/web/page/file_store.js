// The dictionary folder of the program's file tree (web_files.js) kept in the browser's
// IndexedDB between visits: filled from it at the start, and what changed written back whenever
// the program waits, syncs or the page is put away.
import { fileTree } from "./program.js";

let database = null;
// The save running, and whether another was asked for meanwhile.
let saving = null;
let saveAgain = false;

// Makes `folder` the kept one and fills it from IndexedDB; resolves once it is there.
export function keepFolder(folder) {
  const tree = fileTree();
  tree.keep(folder);
  tree.saved = save;
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open("morvex", 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore("files");
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      database = opening.result;
      const reading = database.transaction("files").objectStore("files").openCursor();
      reading.onerror = () => reject(reading.error);
      reading.onsuccess = () => {
        const cursor = reading.result;
        if (!cursor) return resolve();
        const path = String(cursor.key);
        if (path.startsWith(folder + "/") && !tree.nodes.has(path))
          tree.writeFile(path, new Uint8Array(cursor.value));
        cursor.continue();
      };
    };
  }).finally(() => tree.changed.clear());
}

// Another tab keeps the folder now: this one writes nothing more.
export function stopSaving() {
  database = null;
}

// Whether everything the program wrote is in the browser's storage.
export function allSaved() {
  return saving === null && fileTree().changed.size === 0;
}

// Writes what changed in the kept folder to IndexedDB; a save asked for meanwhile follows it.
export function save() {
  if (saving) {
    saveAgain = true;
    return saving;
  }
  saving = saveChanged().finally(() => {
    saving = null;
    if (saveAgain) {
      saveAgain = false;
      return save();
    }
  });
  return saving;
}

function saveChanged() {
  const tree = fileTree();
  if (!database || tree.changed.size === 0) return Promise.resolve();
  const changed = [...tree.changed];
  tree.changed.clear();
  return new Promise((resolve, reject) => {
    // Committed to disk before it counts as saved, where the browser lets a page ask that.
    const transaction = database.transaction("files", "readwrite", { durability: "strict" });
    const store = transaction.objectStore("files");
    for (const path of changed) {
      const node = tree.nodes.get(path);
      if (node && !node.directory) store.put(node.bytes.slice(0, node.size), path);
      else store.delete(path);
    }
    transaction.oncomplete = () => resolve();
    transaction.onerror = transaction.onabort = () => {
      for (const path of changed) tree.changed.add(path);
      reject(transaction.error);
    };
  });
}
