#!/usr/bin/env node
// Runs the browser build's game headless in node, driven like `isleworks console`:
// one command per line on stdin, one answer line on stdout (docs/console.md).
//
//   node tools/web/headless.mjs [--build DIR] [--seed N] [--clock UNIX_SECONDS]
//                               [--storage FILE] [--device-lang NAME] < commands.txt
//
// --storage keeps the browser save in a JSON file (the page's local storage
// stands in for it), so a second run continues the first; without it the save
// lives in memory. Log lines go to stderr.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

function parseArgs(argv) {
  const o = { build: path.resolve(here, '../../build/web/site'), seed: 1, clock: null, storage: null, deviceLang: '' };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const next = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--build') o.build = path.resolve(next());
    else if (a === '--seed') o.seed = Number(next());
    else if (a === '--clock') o.clock = Number(next());
    else if (a === '--storage') o.storage = path.resolve(next());
    else if (a === '--device-lang') o.deviceLang = next();
    else throw new Error(`unknown argument ${a}`);
  }
  if (!Number.isSafeInteger(o.seed) || o.seed < 0) throw new Error('--seed needs a whole number');
  if (o.clock !== null && (!Number.isSafeInteger(o.clock) || o.clock < 0)) throw new Error('--clock needs a whole number of seconds');
  return o;
}

// A local-storage look-alike kept in a JSON file, written on every change.
function fileStorage(file) {
  let items = {};
  if (file && fs.existsSync(file)) items = JSON.parse(fs.readFileSync(file, 'utf8'));
  return {
    getItem: (k) => (Object.prototype.hasOwnProperty.call(items, k) ? items[k] : null),
    setItem: (k, v) => {
      items[k] = String(v);
      fs.writeFileSync(file, JSON.stringify(items));
    },
  };
}

function toArrayBuffer(buf) {
  return buf.buffer.slice(buf.byteOffset, buf.byteOffset + buf.byteLength);
}

// Loads the module from `build` and starts the game; returns { command, quit }.
// `storage` names a JSON file for the save, `storageObject` hands in a
// local-storage look-alike (getItem/setItem); with neither the save is in memory.
export async function startGame(options) {
  const require = createRequire(import.meta.url);
  options = { ...options, build: path.resolve(options.build) };
  const createIsleworks = require(path.join(options.build, 'isleworks.js'));
  const module = await createIsleworks({
    // The files are read here: the module's own loader would fetch them by URL.
    wasmBinary: fs.readFileSync(path.join(options.build, 'isleworks.wasm')),
    getPreloadedPackage: (name) => toArrayBuffer(fs.readFileSync(path.join(options.build, path.basename(name)))),
    isleworksStorage: options.storageObject || (options.storage ? fileStorage(options.storage) : undefined),
    print: (text) => process.stderr.write(text + '\n'),
    printErr: (text) => process.stderr.write(text + '\n'),
  });
  const start = { seed: options.seed, deviceLang: options.deviceLang };
  if (options.clock !== null) start.clock = options.clock;
  if (!module.ccall('iw_start', 'number', ['string'], [JSON.stringify(start)])) throw new Error('the game did not start');
  return {
    command: (line) => module.ccall('iw_command', 'string', ['string'], [line]),
    quit: () => module.ccall('iw_quit', null, [], []),
  };
}

async function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`headless.mjs: ${e.message}\n`);
    process.exit(2);
  }
  if (!fs.existsSync(path.join(options.build, 'isleworks.js'))) {
    process.stderr.write(`headless.mjs: no browser build in ${options.build} (run scripts/web-build.sh)\n`);
    process.exit(2);
  }
  const game = await startGame(options);
  const rl = readline.createInterface({ input: process.stdin, terminal: false });
  let quit = false;
  for await (const raw of rl) {
    const line = raw.trim();
    if (line === '' || line.startsWith('#')) continue;
    process.stdout.write(game.command(line) + '\n');
    if (line === 'quit') {
      quit = true;
      break;
    }
  }
  // The end of input behaves like quit, as in the console.
  if (!quit) game.quit();
  process.exit(0);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
