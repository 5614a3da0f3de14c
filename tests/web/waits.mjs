// Waiting for a condition, never for a time: each wait polls what it waits for until a limit
// generous enough for a loaded machine, then fails naming it.
import { setTimeout as sleep } from "node:timers/promises";

export const WAIT_LIMIT_MS = 30000;
const POLL_MS = 20;

// Named as puppeteer names its own, so that a caller tells a wait that ran out from a fault.
export class WaitTimeout extends Error {
  name = "TimeoutError";
}

// Polls `condition` (it may return a promise) until its value is truthy, and returns that value;
// past `limit` ms it fails with `what` it waited for.
export async function waitFor(what, condition, limit = WAIT_LIMIT_MS) {
  const end = Date.now() + limit;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() >= end) throw new WaitTimeout(`waited ${limit} ms for ${what}`);
    await sleep(POLL_MS);
  }
}

// Whether `promise` settles within `limit` ms; the timer is cleared either way, so that it keeps
// no process waiting.
export async function settlesWithin(promise, limit) {
  const timer = new AbortController();
  const late = sleep(limit, false, { signal: timer.signal }).catch(() => false);
  try {
    return await Promise.race([promise.then(() => true), late]);
  } finally {
    timer.abort();
  }
}
