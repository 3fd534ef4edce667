// The command's parts that a fixture tree cannot pin down: the bounded,
// ordered worker pool over ten thousand documents, and --ignore patterns.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import test from 'node:test';

const require = createRequire(import.meta.url);
const { runInOrder } = require('../lib/cli/pool.js');
const { compileGlob } = require('../lib/cli/glob.js');

test('the pool emits 10,000 outcomes in input order with bounded work and bounded held outcomes', async () => {
  const items = Array.from({ length: 10000 }, (_, i) => i);
  const concurrency = 8;
  const window = 16;
  let running = 0;
  let maxRunning = 0;
  let started = 0;
  let emitted = 0;
  let maxAhead = 0;
  const order = [];
  await runInOrder(items, {
    concurrency,
    window,
    work: async (item) => {
      started++;
      maxAhead = Math.max(maxAhead, started - emitted);
      running++;
      maxRunning = Math.max(maxRunning, running);
      // Uneven durations, so that later items often finish first.
      for (let turns = item % 7 === 0 ? 20 : item % 3; turns > 0; turns--) await new Promise(setImmediate);
      running--;
      return item * 2;
    },
    emit: (outcome, item, index) => {
      assert.equal(outcome, item * 2);
      assert.equal(index, item);
      order.push(item);
      emitted++;
    },
  });
  assert.deepEqual(order, items);
  assert.ok(maxRunning <= concurrency, `${maxRunning} ran at once`);
  assert.ok(maxRunning > 1, 'work ran in parallel');
  assert.ok(maxAhead <= window, `${maxAhead} outcomes were started ahead of the one to emit`);
});

test('the pool handles fewer items than workers, and none', async () => {
  for (const n of [0, 1, 3]) {
    const seen = [];
    await runInOrder(Array.from({ length: n }, (_, i) => i), { concurrency: 8, work: async (i) => i, emit: (o) => seen.push(o) });
    assert.deepEqual(seen, Array.from({ length: n }, (_, i) => i));
  }
});

test('--ignore patterns', () => {
  const cases = [
    // pattern, path, is a directory, matches
    ['drafts', 'drafts', true, true],
    ['drafts', 'guide/drafts', true, true],
    ['drafts', 'guide/drafts.md', false, false],
    ['*.draft.md', 'guide/a.draft.md', false, true],
    ['*.draft.md', 'guide/a.md', false, false],
    ['guide/*.md', 'guide/a.md', false, true],
    ['guide/*.md', 'guide/sub/a.md', false, false],
    ['guide/**', 'guide/sub/a.md', false, true],
    ['**/old/*.md', 'old/a.md', false, true],
    ['**/old/*.md', 'x/y/old/a.md', false, true],
    ['/api/v?.md', 'api/v1.md', false, true],
    ['./api/v?.md', 'api/v10.md', false, false],
    ['{a,b}.md', 'b.md', false, true],
    ['{a,b}.md', 'c.md', false, false],
    ['build/', 'build', true, true],
    ['build/', 'build', false, false],
    ['c++.md', 'c++.md', false, true],
    ['a.(md)', 'a.(md)', false, true],
    ['a.md', 'a-md', false, false],
  ];
  for (const [pattern, file, directory, expected] of cases) {
    assert.equal(compileGlob(pattern)(file, directory), expected, `${pattern} on ${file}`);
  }
});
