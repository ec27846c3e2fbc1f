// The browser build in Debian's Chromium: the page loads with its bar, the game
// reaches its main state, a click on the bottom panel buys an upgrade and the
// cash counter changes, and the progress survives a reload and a browser
// restart. Skips when there is no build or no chromium.
//   npm test --prefix tests/web        (after scripts/web-build.sh)
// CHROMIUM=/path/to/chromium picks another browser; ISLEWORKS_WEB_SITE another build.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const site = process.env.ISLEWORKS_WEB_SITE || path.join(root, 'build/web/site');
const shots = path.join(root, 'build/web/e2e');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not on PATH
    }
  }
  return null;
}

const chromiumPath = findChromium();
const skip = !fs.existsSync(path.join(site, 'isleworks.wasm')) ? `no browser build in ${site} (scripts/web-build.sh)`
  : !chromiumPath ? 'no chromium on PATH (set CHROMIUM)' : false;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream' };

// The site on a loopback port; only files directly in it are served.
function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(site, path.basename(name));
    if (name.includes('/') || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    const body = fs.readFileSync(file);
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': body.length, 'Cache-Control': 'no-store' });
    res.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server, url, profile, chromium;

before(async () => {
  if (skip) return;
  ({ chromium } = await import('playwright-core'));
  server = await serve();
  url = `http://127.0.0.1:${server.address().port}/`;
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'isleworks-chromium-'));
  fs.mkdirSync(shots, { recursive: true });
});

after(() => {
  server?.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

// A fresh browser on the test's own profile: what it saved stays for the next launch.
// `extra` adds context options (a touch screen).
async function launch(dir = profile, extra = {}) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: chromiumPath, headless: true, args, viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
    ...extra,
  });
  const page = context.pages()[0] || await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  return { context, page, errors };
}

async function waitForMain(page) {
  await page.waitForFunction(() => window.isleworks && (window.isleworks.ready || window.isleworks.state === 'failed'),
    null, { timeout: 60000 });
  const error = await page.evaluate(() => window.isleworks.error);
  assert.equal(error, null, `the page failed: ${error}`);
  await page.waitForFunction(() => JSON.parse(window.isleworks.command('state')).state === 'Main', null, { timeout: 30000 });
}

const command = (page, line) => page.evaluate((l) => window.isleworks.command(l), line);
const json = async (page, line) => {
  const answer = await command(page, line);
  assert.ok(answer.startsWith('{') || answer.startsWith('['), `${line}: ${answer}`);
  return JSON.parse(answer);
};

// The label texts under a window path, from the `ui` tree (text="..." in its lines).
async function texts(page, window, nodePath) {
  const tree = (await json(page, `ui ${window} ${nodePath}`)).tree;
  return [...tree.matchAll(/text="([^"]*)"/g)].map((m) => m[1]);
}

// Clicks a control with the real mouse: game screen pixels (origin bottom-left) to page pixels.
async function clickControl(page, window, control) {
  const [x, y] = (await json(page, `point ${window} ${control}`)).point;
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.click(box.x + (x / 750) * box.width, box.y + (1 - y / 1334) * box.height);
}

const card = 'Root/win/Content/Card1';

test('the page loads, a click on the bottom panel buys an upgrade, the progress survives a reload and a restart',
  { skip, timeout: 180000 }, async () => {
    let { context, page, errors } = await launch();
    await page.goto(url);
    await expectLoadingBar(page);
    await waitForMain(page);
    assert.equal(await page.evaluate(() => window.isleworks.drawing), true, 'the game draws with WebGL 2');

    await json(page, 'give gold 400');
    const before = await json(page, 'state');
    const upgrade = before.upgrades.find((u) => u.phase === 'Sand' && u.level === 0 && u.cost > 0 && u.cost <= before.gold);
    assert.ok(upgrade, 'an affordable Sand upgrade at level 0');
    await page.waitForTimeout(200);  // a few frames: the counters show the new cash
    const counterBefore = await texts(page, 'TopDataWindow', 'Root/head_bg');

    await clickControl(page, 'MainWindow', card);
    await page.waitForFunction(
      (g) => JSON.parse(window.isleworks.command('state')).gold < g, before.gold, { timeout: 10000 });
    const bought = await json(page, 'state');
    const levels = (s) => s.upgrades.filter((u) => u.phase === 'Sand').map((u) => u.level).reduce((a, b) => a + b, 0);
    assert.equal(levels(bought), levels(before) + 1, 'one level bought');
    await page.waitForTimeout(200);
    const counterAfter = await texts(page, 'TopDataWindow', 'Root/head_bg');
    assert.notDeepEqual(counterAfter, counterBefore, 'the cash counter text changed');
    await page.screenshot({ path: path.join(shots, 'main.png') });

    // Reload: the page going away saves; the game comes back where it was.
    await page.reload();
    await waitForMain(page);
    const reloaded = await json(page, 'state');
    assert.equal(levels(reloaded), levels(bought), 'the bought level is still there after a reload');
    assert.ok(reloaded.gold >= bought.gold - 1e-6 && reloaded.gold < before.gold, `gold ${reloaded.gold} kept`);

    // Browser restart on the same profile: the storage reached the disk.
    assert.deepEqual(errors, []);
    await context.close();
    ({ context, page, errors } = await launch());
    await page.goto(url);
    await waitForMain(page);
    const restarted = await json(page, 'state');
    assert.equal(levels(restarted), levels(bought), 'the bought level is still there after a restart');
    await page.screenshot({ path: path.join(shots, 'restarted.png') });
    assert.deepEqual(errors, []);
    await context.close();
  });

// Labels are drawn with the packaged fonts: in Japanese the bottom panel's
// tabs read in Japanese and the text atlas fills with their glyphs.
test('the page draws Japanese labels with real glyphs', { skip, timeout: 120000 }, async () => {
  const { context, page, errors } = await launch();
  try {
    await page.goto(`${url}?lang=Japanese&save=ja`);
    await waitForMain(page);
    assert.equal((await json(page, 'lang')).name, 'Japanese');
    const tabs = (await texts(page, 'MainWindow', 'Root')).join(' ');
    assert.match(tabs, /砂/, `a Japanese tab label in ${tabs}`);
    await page.waitForFunction(() => JSON.parse(window.isleworks.command('page')).frames > 10, null, { timeout: 10000 });
    const drawn = await json(page, 'page');
    assert.equal(drawn.fonts, true, 'the packaged fonts are found');
    assert.ok(drawn.glyphs >= 30, `${drawn.glyphs} glyphs rasterised for the labels`);
    const m = await json(page, 'measure "砂トラック速度 Lv 12" 32 JA');
    assert.equal(m.missing, 0);
    assert.deepEqual([m.characters, m.quads], [13, 11], "13 characters, 11 of them inked");
    await page.screenshot({ path: path.join(shots, 'japanese.png') });
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The bar is there while the files load and goes once the game runs.
async function expectLoadingBar(page) {
  await page.waitForSelector('#loading .bar', { state: 'attached' });
  await page.waitForFunction(() => window.isleworks && window.isleworks.ready, null, { timeout: 60000 });
  assert.equal(await page.locator('#loading').isHidden(), true, 'the loading screen is gone');
  assert.equal(await page.getAttribute('#loading', 'aria-valuenow'), '100');
}

// Two fingers on a touch screen zoom the camera as the game's own pinch does:
// spreading them zooms in (the zoom offset falls), closing them zooms out.
// The fingers go in through the browser's touch events (CDP), as on a phone.
test('two fingers spreading and closing on the canvas zoom the camera in and out', { skip, timeout: 120000 }, async () => {
  const touchProfile = fs.mkdtempSync(path.join(os.tmpdir(), 'isleworks-chromium-touch-'));
  const { context, page, errors } = await launch(touchProfile, { hasTouch: true, isMobile: true });
  try {
    await page.goto(url);
    await waitForMain(page);
    const cdp = await context.newCDPSession(page);
    const box = await page.locator('#canvas').boundingBox();
    // The island's middle, clear of the panels: 45 % down the canvas.
    const cx = box.x + box.width / 2;
    const cy = box.y + box.height * 0.45;
    const fingers = (half) => [{ id: 7, x: cx - half, y: cy }, { id: 9, x: cx + half, y: cy }];
    const frames = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    async function pinch(fromHalf, toHalf) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(fromHalf) });
      await frames();
      for (let i = 1; i <= 10; i++) {
        await cdp.send('Input.dispatchTouchEvent',
          { type: 'touchMove', touchPoints: fingers(fromHalf + (toHalf - fromHalf) * i / 10) });
        await frames();
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await frames();
      await page.waitForTimeout(100);
      return (await json(page, 'camera')).zoomOffset;
    }
    const start = (await json(page, 'camera')).zoomOffset;
    const zoomedIn = await pinch(30, 150);
    assert.ok(zoomedIn < start, `spreading zooms in: offset ${start} -> ${zoomedIn}`);
    await page.screenshot({ path: path.join(shots, 'pinched.png') });
    const zoomedOut = await pinch(150, 30);
    assert.ok(zoomedOut > zoomedIn, `closing zooms out: offset ${zoomedIn} -> ${zoomedOut}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    fs.rmSync(touchProfile, { recursive: true, force: true });
  }
});
