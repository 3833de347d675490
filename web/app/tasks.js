// Work in slices: long set-up steps run in tasks of a few milliseconds
// that let the browser handle input and paint in between.

const channel = new MessageChannel();
const waiting = [];
channel.port1.onmessage = () => waiting.shift()();

// Resolves in a task of its own, after input waiting meanwhile: the
// scheduler's yield where the browser has it, else a message to itself
// (which, unlike a timer, is not held back to 4 ms).
export function nextTask() {
  if (typeof scheduler === "object" && scheduler !== null && typeof scheduler.yield === "function") {
    return scheduler.yield();
  }
  return new Promise((resolve) => {
    waiting.push(resolve);
    channel.port2.postMessage(null);
  });
}

// Resolves in the first task after the next frame was laid out and
// painted: the page's boxes can then be read without laying it out again.
export const afterFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

// A task's share of work before it yields.
export const sliceMilliseconds = 8;

// Calls `each(item, index)` for every item of `items`, yielding whenever
// a slice's time is spent.
export async function inSlices(items, each) {
  let deadline = performance.now() + sliceMilliseconds;
  for (let i = 0; i < items.length; i++) {
    each(items[i], i);
    if (performance.now() >= deadline) {
      await nextTask();
      deadline = performance.now() + sliceMilliseconds;
    }
  }
}
