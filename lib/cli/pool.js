'use strict';
// Runs work(item, index) for every item with at most `concurrency` running at
// once, and hands each outcome to emit(outcome, item, index) in input order.
// An outcome waits only for the ones before it, and no item more than
// `window` places ahead of the next one to emit is started, so at most
// `window` outcomes are ever held, whatever the number of items.
async function runInOrder(items, { concurrency, window = concurrency * 2, work, emit }) {
  const held = new Map();
  let nextToStart = 0;
  let nextToEmit = 0;
  let wake = null;
  const progressMade = () => {
    if (wake) {
      const resolve = wake;
      wake = null;
      resolve();
    }
  };

  async function worker() {
    while (nextToStart < items.length) {
      if (nextToStart >= nextToEmit + window) {
        await new Promise((resolve) => {
          const previous = wake;
          wake = () => {
            if (previous) previous();
            resolve();
          };
        });
        continue;
      }
      const index = nextToStart++;
      held.set(index, await work(items[index], index));
      while (held.has(nextToEmit)) {
        const outcome = held.get(nextToEmit);
        held.delete(nextToEmit);
        await emit(outcome, items[nextToEmit], nextToEmit);
        nextToEmit++;
      }
      progressMade();
    }
  }

  await Promise.all(Array.from({ length: Math.max(1, Math.min(concurrency, items.length)) }, worker));
}

module.exports = { runInOrder };
