// The figures of make web-bench against their bars, one a line, each judged as it is shown, and
// whether any bar was missed (which sets the exit status).
let missed = false;

export function missedAny() {
  return missed;
}

// A bar missed for a reason other than a figure, such as a figure that could not be taken.
export function miss(reason) {
  console.log(reason);
  missed = true;
}

// `value` at most `bar`, or at least it with `atLeast`; `decimals` as the figure is shown.
export function figure(what, value, bar, unit, { decimals = 1, atLeast = false } = {}) {
  const shown = value.toFixed(decimals);
  const over = atLeast ? Number(shown) < bar : Number(shown) > bar;
  missed ||= over;
  const barText = `bar ${atLeast ? "≥ " : ""}${bar} ${unit}`.trimEnd();
  console.log(
    `${what.padEnd(40)} ${shown.padStart(9)} ${unit.padEnd(3)} ${barText}` +
      (over ? "   MISSED" : ""),
  );
  return !over;
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
