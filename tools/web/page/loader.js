// Loads the game into the page: fetches the module and its packaged assets with
// a progress bar, starts the game on the canvas and connects the pointer, page
// visibility (focus) and page close (quit, which saves).
// window.isleworks.command(line) runs a console command (docs/console.md).
'use strict';
(function () {
  const SCREEN_W = 750;
  const SCREEN_H = 1334;
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('loading-fill');
  const text = document.getElementById('loading-text');
  const status = document.getElementById('status');
  const api = { ready: false, drawing: false, state: 'loading', error: null,
    command: () => 'error: the game is not running' };
  window.isleworks = api;

  function setProgress(fraction, label) {
    const pct = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    fill.style.width = pct + '%';
    loading.setAttribute('aria-valuenow', String(pct));
    if (label) text.textContent = label;
  }

  function fail(message) {
    api.state = 'failed';
    api.error = message;
    loading.classList.add('failed');
    text.textContent = message;
    console.error(message);
  }

  // Downloads every file at once; the bar shows the bytes of all of them.
  async function fetchAll(names) {
    const loaded = names.map(() => 0);
    const totals = names.map(() => 0);
    const update = () => {
      const total = totals.reduce((a, b) => a + b, 0);
      const done = loaded.reduce((a, b) => a + b, 0);
      const mb = (n) => (n / 1048576).toFixed(1);
      setProgress(total ? done / total : 0, total ? `Loading… ${mb(done)} / ${mb(total)} MB` : 'Loading…');
    };
    return Promise.all(names.map(async (name, i) => {
      const response = await fetch(name);
      if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
      totals[i] = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !totals[i]) {
        const buffer = await response.arrayBuffer();
        loaded[i] = totals[i] = buffer.byteLength;
        update();
        return buffer;
      }
      const reader = response.body.getReader();
      const bytes = new Uint8Array(totals[i]);
      let offset = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (offset + value.length > bytes.length) throw new Error(`${name}: longer than announced`);
        bytes.set(value, offset);
        offset += value.length;
        loaded[i] = offset;
        update();
      }
      if (offset !== bytes.length) throw new Error(`${name}: cut short`);
      return bytes.buffer;
    }));
  }

  // The device's language as the game names it ("German", "ChineseSimplified").
  function deviceLanguage() {
    const tag = (navigator.language || 'en').toLowerCase();
    if (tag.startsWith('zh')) return /(tw|hk|mo|hant)/.test(tag) ? 'ChineseTraditional' : 'ChineseSimplified';
    const names = { de: 'German', es: 'Spanish', fr: 'French', id: 'Indonesian', it: 'Italian', ja: 'Japanese',
      ko: 'Korean', pt: 'Portuguese', ru: 'Russian', th: 'Thai', tr: 'Turkish', vi: 'Vietnamese', en: 'English' };
    return names[tag.slice(0, 2)] || 'English';
  }

  // Canvas pixels, origin bottom-left, as the game's screen has them.
  function screenPoint(event) {
    const r = canvas.getBoundingClientRect();
    return [(event.clientX - r.left) / r.width * SCREEN_W, (1 - (event.clientY - r.top) / r.height) * SCREEN_H];
  }

  // Browsers number fingers freely (some count up for ever): the game gets
  // small ids, reused once a finger is up.
  const fingers = new Map();
  function touchId(identifier) {
    if (!fingers.has(identifier)) {
      let id = 0;
      const used = new Set(fingers.values());
      while (used.has(id)) id++;
      fingers.set(identifier, id);
    }
    return fingers.get(identifier);
  }

  function connect(module) {
    const call = (name, ...args) => module.ccall(name, 'number', args.map(() => 'number'), args);
    const pointer = (kind) => (event) => {
      if (!event.isPrimary) return;
      event.preventDefault();
      if (kind === 0) canvas.setPointerCapture(event.pointerId);
      const [x, y] = screenPoint(event);
      call('iw_pointer', kind, x, y);
    };
    canvas.addEventListener('pointerdown', pointer(0));
    canvas.addEventListener('pointermove', pointer(1));
    canvas.addEventListener('pointerup', pointer(2));
    canvas.addEventListener('pointercancel', pointer(2));
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    // Every finger also goes in as a touch: two of them pinch the camera. The
    // browser's own pinch zoom and scrolling stay off the canvas.
    const touch = (kind) => (event) => {
      event.preventDefault();
      for (const t of event.changedTouches) {
        const [x, y] = screenPoint(t);
        call('iw_touch', kind, touchId(t.identifier), x, y);
        if (kind >= 2) fingers.delete(t.identifier);
      }
    };
    canvas.addEventListener('touchstart', touch(0), { passive: false });
    canvas.addEventListener('touchmove', touch(1), { passive: false });
    canvas.addEventListener('touchend', touch(2), { passive: false });
    canvas.addEventListener('touchcancel', touch(3), { passive: false });
    // Hidden (another app, the lock screen, another tab) is the focus loss; the
    // page going away is the quit. Both save.
    document.addEventListener('visibilitychange', () => call('iw_focus', document.visibilityState === 'visible' ? 1 : 0));
    window.addEventListener('pagehide', () => call('iw_quit'));
    window.addEventListener('pageshow', (e) => { if (e.persisted) call('iw_focus', 1); });
  }

  // Where the browser gives no WebGL 2, a line under the canvas shows the cash.
  function showStatus() {
    status.hidden = false;
    const tick = () => {
      try {
        const s = JSON.parse(api.command('state'));
        api.state = s.state;
        status.textContent = `${s.state} · island ${s.curIslandID} · gold ${Math.floor(s.gold)} · ` +
          `${s.perSecondIncome}/s`;
      } catch (e) {
        status.textContent = String(e);
      }
    };
    tick();
    setInterval(tick, 500);
  }

  async function start() {
    if (typeof createIsleworks !== 'function') return fail('isleworks.js did not load');
    const [wasm, data] = await fetchAll(['isleworks.wasm', 'isleworks.data']);
    setProgress(1, 'Starting…');
    const params = new URLSearchParams(location.search);
    const module = await createIsleworks({
      canvas,
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
    });
    const options = { seed: Number(params.get('seed') || 1), deviceLang: params.get('lang') || deviceLanguage() };
    if (params.get('save')) options.save = params.get('save');
    if (!module.ccall('iw_start', 'number', ['string'], [JSON.stringify(options)])) return fail('The game did not start');
    api.command = (line) => module.ccall('iw_command', 'string', ['string'], [String(line)]);
    connect(module);
    api.drawing = module.ccall('iw_run', 'number', [], []) === 1;
    loading.hidden = true;
    api.ready = true;
    if (!api.drawing) showStatus();
  }

  start().catch((e) => fail('The game could not be loaded: ' + (e && e.message ? e.message : e)));
})();
