// The browser module in node: the save lives in the browser's storage (a
// stand-in object here), survives a restart of the module, and an unreadable
// save is kept aside while the game starts fresh.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startGame } from '../../tools/web/headless.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const build = process.env.ISLEWORKS_WEB_SITE || path.resolve(here, '../../build/web/site');
const skip = fs.existsSync(path.join(build, 'isleworks.wasm')) ? false : `no browser build in ${build}`;

// Local storage as the page has it: string items, kept across module starts.
function memoryStorage() {
  const items = new Map();
  return { items, getItem: (k) => (items.has(k) ? items.get(k) : null), setItem: (k, v) => items.set(k, String(v)) };
}

const start = (storage) => startGame({ build, seed: 3, clock: 1700000000, storage: null, deviceLang: '', storageObject: storage });
const json = (game, line) => JSON.parse(game.command(line));

test('the save is written to the storage each frame and read back by the next start', { skip }, async () => {
  const storage = memoryStorage();
  const first = await start(storage);
  json(first, 'seconds 3');
  json(first, 'give gold 250');
  assert.equal(json(first, 'upgrade SandTruckSpeed').bought, true);
  json(first, 'frames 1');
  const saved = JSON.parse(storage.items.get('/isleworks/save'));
  assert.equal(saved.format, 'isleworks-save');
  const state = json(first, 'state');

  // A new module on the same storage, as after closing the tab without a quit.
  const second = await start(storage);
  json(second, 'seconds 3');
  const again = json(second, 'state');
  assert.equal(again.gold, state.gold);
  assert.equal(again.upgrades.find((u) => u.type === 'SandTruckSpeed').level, 1);
});

test('an unreadable save is kept aside and a new game starts', { skip }, async () => {
  const storage = memoryStorage();
  storage.setItem('/isleworks/save', '{"format":"isleworks-save","version":1,"entries":{"Gold":["string",');
  const game = await start(storage);
  assert.equal(json(game, 'state').gold, 0);
  assert.ok(storage.items.has('/isleworks/save.corrupt-1700000000'), [...storage.items.keys()].join(', '));
  json(game, 'frames 2');
  assert.equal(JSON.parse(storage.items.get('/isleworks/save')).format, 'isleworks-save');
});
