#!/usr/bin/env node
// The same seed gives the same game in the native and the browser build: runs
// tools/web/first-minute.txt through `isleworks console` and through the wasm
// module in node, and compares every answer line. Then the text: every cell of
// the language table, laid out in its own language, measures the same with the
// browser's cut-down fonts as with the desktop's, and no character is missing.
//
//   node tools/web/determinism.mjs NATIVE_EXE [WEB_BUILD_DIR [--check-fresh SOURCE_DIR]]
//
// Exits 0 when all lines agree, 1 on a difference, 77 (skipped) when there is
// no browser build or, with --check-fresh, when a source or asset under
// SOURCE_DIR is newer than it.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startGame } from './headless.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [nativeExe, webBuild = path.resolve(here, '../../build/web/site'), freshFlag, sourceDir] = process.argv.slice(2);
const seed = 7;
const clock = 1700000000;

if (!nativeExe) {
  console.error('usage: determinism.mjs NATIVE_EXE [WEB_BUILD_DIR]');
  process.exit(2);
}
if (!fs.existsSync(path.join(webBuild, 'isleworks.js'))) {
  console.log(`skipped: no browser build in ${webBuild} (scripts/web-build.sh makes one)`);
  process.exit(77);
}

// The newest file under `dir` (recursively), as milliseconds since the epoch.
function newest(dir) {
  let t = 0;
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    t = Math.max(t, e.isDirectory() ? newest(p) : fs.statSync(p).mtimeMs);
  }
  return t;
}
if (freshFlag === '--check-fresh' && sourceDir) {
  const built = fs.statSync(path.join(webBuild, 'isleworks.wasm')).mtimeMs;
  const changed = Math.max(...['src', 'assets'].map((d) => newest(path.join(sourceDir, d))));
  if (changed > built) {
    console.log(`skipped: the browser build in ${webBuild} is older than the sources (scripts/web-build.sh rebuilds it)`);
    process.exit(77);
  }
}

const script = fs.readFileSync(path.join(here, 'first-minute.txt'), 'utf8');
const commands = script.split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));

// Answers of a fresh native console game to `lines`.
function runNative(lines) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'isleworks-det-'));
  try {
    const run = spawnSync(nativeExe, ['console', '--seed', String(seed), '--clock', String(clock), '--save', path.join(dir, 'save.db')],
      { input: lines.join('\n') + '\n', encoding: 'utf8', maxBuffer: 64 << 20 });
    if (run.status !== 0) {
      console.error(`native console exited with ${run.status}: ${run.stderr}`);
      process.exit(1);
    }
    return run.stdout.split('\n').filter((l) => l !== '');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// One `measure` per cell of the language table, in the cell's language,
// wrapped at a width that breaks the longer ones.
function measureCommands() {
  const rows = fs.readFileSync(path.resolve(here, '../../assets/refdata/language.tsv'), 'utf8').split('\n');
  const codes = rows[1].replace(/\r$/, '').split('\t');
  const out = [];
  for (const row of rows.slice(2)) {
    row.replace(/\r$/, '').split('\t').forEach((cell, i) => {
      if (cell && i < codes.length && !cell.includes('"')) out.push(`measure "${cell}" 32 ${codes[i] === 'Key' ? 'EN' : codes[i]} 300`);
    });
  }
  return out;
}

const texts = measureCommands();
const native = runNative(commands);
const nativeTexts = runNative(texts);

const game = await startGame({ build: webBuild, seed, clock, storage: null, deviceLang: '' });
const web = commands.map((c) => game.command(c));
const webTexts = texts.map((c) => game.command(c));

let failed = 0;
texts.forEach((c, i) => {
  let missing = -1;
  try {
    missing = JSON.parse(webTexts[i]).missing;
  } catch {
    // not JSON: reported below as a difference or here
  }
  if (missing === 0 && webTexts[i] === nativeTexts[i]) return;
  failed++;
  if (failed > 3) return;
  console.error(`"${c}":\n  native: ${nativeTexts[i]}\n  web:    ${webTexts[i]}`);
});
if (failed) {
  console.error(`${failed} of ${texts.length} table texts lay out differently in the browser build or miss characters`);
  process.exit(1);
}
console.log(`${texts.length} table texts lay out the same in the native and the browser build, none missing a character`);

commands.forEach((c, i) => {
  if (native[i] === web[i]) return;
  failed++;
  if (failed > 3) return;
  // Point at the first differing character: the lines are long JSON.
  const a = native[i] ?? '', b = web[i] ?? '';
  let at = 0;
  while (at < a.length && a[at] === b[at]) at++;
  console.error(`"${c}" differs at character ${at}:\n  native: …${a.slice(Math.max(0, at - 60), at + 60)}\n  web:    …${b.slice(Math.max(0, at - 60), at + 60)}`);
});
if (failed) {
  console.error(`${failed} of ${commands.length} answers differ`);
  process.exit(1);
}
console.log(`${commands.length} answers agree between the native and the browser build (seed ${seed})`);
