// Plays the browser build as a player's browser would: starts tools/web/serve (the page and the real song
// CDN), opens the page in Debian's headless chromium over the DevTools protocol and drives it through the
// page's URL (`args`, `script`: the desktop host's flags and script; the configuration is the server's
// korvane.conf). Then a phone (390 x 844 at a pixel ratio of 3, touch): "Tap to start" under an audio
// context that waits for a real user activation, the frame rate against a ratio of 1, the bytes of the
// first load, and the game served by its service worker with the server gone. Importing the player's own
// music is in import-checks.js.
//
// Usage: node game.js --web DIR --out DIR [--desktop DIR] (the desktop build whose song CDN serves; empty:
// tools/web/serve's own choice)
// Prints "GAME ok NAME" or "GAME fail NAME: why" per check, the frame-time figures as "GAME frames {...}",
// and exits with the number of failed checks. The page's console goes to OUT/console.log, the song list's
// screenshot to OUT/song-list.png and the frame figures to OUT/frame-time.json.
const {spawn} = require('child_process');
const net = require('net');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {importChecks} = require('./import-checks.js');

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const name of ['web', 'out']) {
  if (!options[name]) {
    console.error(`game.js: --${name} is missing`);
    process.exit(2);
  }
}
fs.mkdirSync(options.out, {recursive: true});
const consoleLog = fs.createWriteStream(path.join(options.out, 'console.log'));
const RUN_LIMIT_MS = Number(process.env.KORVANE_WEB_RUN_LIMIT_MS || 300000);

let failures = 0;
const everyLine = [];
function check(name, ok, why) {
  console.log(ok ? `GAME ok ${name}` : `GAME fail ${name}: ${why}`);
  if (!ok) failures += 1;
  return ok;
}

// A port free now on loopback: the page's, kept across restarts of the server (the origin is the player).
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Starts tools/web/serve on `port` and answers {page, cdn, stop}: the page's address and the CDN's.
function serve(port) {
  const script = path.join(__dirname, '..', '..', 'tools', 'web', 'serve');
  const args = [script, '--web', options.web, '--port', String(port), '--cdn-port', '0', '--cdn-arg=--admin'];
  if (options.desktop) args.push('--desktop', options.desktop);
  const child = spawn('python3', args, {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('tools/web/serve printed no address within 20 s')), 20000);
    child.on('exit', (code) => reject(new Error(`tools/web/serve ended with ${code}`)));
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const page = /^serve: page (\S+)$/m.exec(text);
      const cdn = /^serve: cdn (\S+)$/m.exec(text);
      if (!page || !cdn) return;
      clearTimeout(timer);
      resolve({page: page[1], cdn: cdn[1],
               stop: () => new Promise((done) => { child.removeAllListeners('exit'); child.on('exit', done);
                                                   child.kill('SIGTERM'); })});
    });
  });
}

function getJson(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (reply) => {
      let body = '';
      reply.on('data', (chunk) => { body += chunk; });
      reply.on('end', () => { try { resolve(JSON.parse(body)); } catch (error) { reject(error); } });
    }).on('error', reject);
  });
}

// A signed song address as the game makes it: minute of UTC+8, MD5 of key + minute + folder + name.
function signedSongUrl(cdn, name, epochSeconds) {
  const t = new Date((epochSeconds + 8 * 3600) * 1000).toISOString();
  const stamp = t.slice(0, 4) + t.slice(5, 7) + t.slice(8, 10) + t.slice(11, 13) + t.slice(14, 16);
  const hash = crypto.createHash('md5').update('korvane8' + stamp + '/mp3/' + name).digest('hex');
  return `${cdn}${stamp}/${hash}/mp3/${name}`;
}

// Opens the page with the given flags, script lines and configuration; answers {exit, lines} when the
// program ends (or exit undefined when `until` is given and holds first: the game is left running).
async function open(browserPage, server, {args = '', script = null, until = null, limit = RUN_LIMIT_MS}) {
  const lines = [];
  const listener = (message) => {
    const text = message.text();
    lines.push(text);
    everyLine.push(text);
    consoleLog.write(text + '\n');
  };
  let crash = null;
  const crashed = (error) => { crash = crash || error.message; };
  browserPage.on('console', listener);
  browserPage.on('pageerror', crashed);
  let query = '?';
  if (args) query += `&args=${encodeURIComponent(args)}`;
  if (script) query += `&script=${encodeURIComponent(script.join('\n') + '\n')}`;
  consoleLog.write(`--- open args="${args}" script=${JSON.stringify(script)}\n`);
  try {
    await browserPage.goto(server.page + query);
    const start = Date.now();
    for (;;) {
      const exit = await browserPage.evaluate(() => window.korvaneExit);
      if (exit !== undefined && exit !== null) return {exit, lines};
      if (until && until(lines)) return {exit: undefined, lines};
      // An abort of the module never reaches the exit; there is no point waiting for it.
      if (crash) return {exit: `page error: ${crash}`, lines};
      if (Date.now() - start > limit) return {exit: 'none within the time limit', lines};
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
  } finally {
    browserPage.off('console', listener);
    browserPage.off('pageerror', crashed);
  }
}

// The run's JSON line ({"passed":..,"blocks":..,"song":..}) or null.
function resultOf(lines) {
  for (const line of lines) {
    if (!/^\{.*"song":/.test(line)) continue;
    try { return JSON.parse(line); } catch (error) { /* not the result */ }
  }
  return null;
}

function checkRun(name, run, song) {
  const result = resultOf(run.lines);
  const why = `exit ${run.exit}, result ${JSON.stringify(result)}; last lines: ${run.lines.slice(-4).join(' | ')}`;
  return check(name, run.exit === 0 && result && result.song === song && result.blocks > 0 &&
               result.passed === result.blocks, why);
}

// How far a screenshot is from a blank frame: distinct colours (to 4 bits a channel) and the share of the
// commonest one, counted by a 2D canvas of the browser itself.
async function pictureFigures(browser, png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (data) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const counts = new Map();
      for (let i = 0; i < pixels.length; i += 4) {
        const key = ((pixels[i] >> 4) << 8) | ((pixels[i + 1] >> 4) << 4) | (pixels[i + 2] >> 4);
        counts.set(key, (counts.get(key) || 0) + 1);
      }
      return {width: image.width, height: image.height, colours: counts.size,
              commonest: Math.max(...counts.values()) / (pixels.length / 4)};
    }, png.toString('base64'));
  } finally {
    await page.close();
  }
}

// The share of pixels that differ between two screenshots of the same size inside the band of rows
// from `top` to `bottom` (fractions of the height): a list that scrolled changes most of them, a twinkling
// background few.
async function changedShare(browser, pngA, pngB, top, bottom) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (a, b, top, bottom) => {
      const pixelsOf = async (data) => {
        const image = new Image();
        image.src = 'data:image/png;base64,' + data;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, image.width, image.height);
      };
      const [first, second] = [await pixelsOf(a), await pixelsOf(b)];
      let changed = 0, all = 0;
      for (let y = Math.floor(top * first.height); y < Math.floor(bottom * first.height); ++y) {
        for (let x = 0; x < first.width; ++x) {
          const i = (y * first.width + x) * 4;
          const d = Math.abs(first.data[i] - second.data[i]) + Math.abs(first.data[i + 1] - second.data[i + 1]) +
                    Math.abs(first.data[i + 2] - second.data[i + 2]);
          changed += d > 48 ? 1 : 0;
          ++all;
        }
      }
      return all ? changed / all : 0;
    }, pngA.toString('base64'), pngB.toString('base64'), top, bottom);
  } finally {
    await page.close();
  }
}

function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : NaN;
}

// Times every animation-frame callback of the page from before the page's own scripts run, with the
// display frame it belongs to (the callback's timestamp, shared by every callback of one display frame) and
// whether the game stepped in it (a held or capped frame does not).
function frameTimer() {
  const frames = [];
  window.korvaneFrames = frames;
  const request = window.requestAnimationFrame.bind(window);
  const stepped = () => (window.Module && Module.korvaneFrameCount ? Module.korvaneFrameCount() : 0);
  window.requestAnimationFrame = (callback) => request((time) => {
    const start = performance.now();
    const before = stepped();
    try {
      callback(time);
    } finally {
      frames.push({at: start, time, work: performance.now() - start, stepped: stepped() !== before});
    }
  });
}

// Debian's chromium (KORVANE_CHROMIUM, else the PATH's), headless, quiet, in a new empty profile; no
// sandbox only when running as root, where it cannot start one.
const profiles = [];
function chromium() {
  if (process.env.KORVANE_CHROMIUM) return process.env.KORVANE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  return '/usr/bin/chromium';
}
function launch(extra) {
  const profile = fs.mkdtempSync(path.join(require('os').tmpdir(), 'korvane-chromium-'));
  profiles.push(profile);
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extra];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromium(), headless: 'new', args});
}

// Summary figures of the frames a page timed (frameTimer) between `from` and `to` ms after it opened: the
// display frames in which the game stepped, however many callbacks each had (`callbacks` counts them all).
async function frameFigures(page, from, to) {
  await page.waitForFunction((t) => performance.now() > t, {timeout: 90000, polling: 250}, to);
  const callbacks = await page.evaluate((a, b) => window.korvaneFrames.filter((f) => f.at > a && f.at < b), from, to);
  const displayed = new Map();
  for (const f of callbacks) {
    const frame = displayed.get(f.time) || {at: f.at, work: 0, stepped: false};
    frame.work += f.work;
    frame.stepped = frame.stepped || f.stepped;
    displayed.set(f.time, frame);
  }
  const frames = [...displayed.values()].filter((f) => f.stepped);
  const steps = await page.evaluate((n) => (window.korvaneFrameMs || []).slice(-n), frames.length);
  steps.sort((a, b) => a - b);
  const work = frames.map((f) => f.work).sort((a, b) => a - b);
  const gaps = frames.slice(1).map((f, i) => f.at - frames[i].at).sort((a, b) => a - b);
  const figures = {frames: frames.length, callbacks: callbacks.length, fps: frames.length / ((to - from) / 1000),
                   work_ms_median: percentile(work, 0.5), work_ms_p95: percentile(work, 0.95),
                   gap_ms_median: percentile(gaps, 0.5), gap_ms_p95: percentile(gaps, 0.95),
                   step_ms_median: percentile(steps, 0.5), step_ms_p95: percentile(steps, 0.95)};
  for (const key of Object.keys(figures)) figures[key] = Math.round(figures[key] * 100) / 100;
  return figures;
}

// An audio context that runs only once the page has a real user activation, as phones' browsers do, for
// a browser that would let it run anyway (headless chromium counts a navigation of the DevTools protocol
// as one). It is made suspended, and resume() works only within 5 s of a trusted event that activates a
// page by the HTML rule: a key, a mouse press, a pointer or touch lifted; a touchstart does not count.
function enforceActivation() {
  const Original = window.AudioContext;
  if (!Original) return;
  let activatedAt = -Infinity;
  const activates = (event) => {
    if (!event.isTrusted) return;
    if (event.type === 'keydown' && ['Escape', 'Shift', 'Control', 'Alt', 'Meta'].includes(event.key)) return;
    if (event.type === 'pointerdown' && event.pointerType !== 'mouse') return;
    if (event.type === 'pointerup' && event.pointerType === 'mouse') return;
    activatedAt = performance.now();
  };
  for (const type of ['keydown', 'mousedown', 'pointerdown', 'pointerup', 'touchend']) {
    window.addEventListener(type, activates, true);
  }
  const active = () => performance.now() - activatedAt < 5000;
  class Gated extends Original {
    constructor(...args) {
      super(...args);
      if (!active()) super.suspend();
    }
    resume() {
      return active() ? super.resume() : new Promise(() => {});
    }
  }
  window.AudioContext = Gated;
  window.webkitAudioContext = Gated;
}

const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The phone's checks, each in a browser of its own (a new player's empty profile).
async function phoneChecks(server) {
  // "Tap to start" in the player's language: the game is held (no frame, no beat) until a lifted touch.
  const gated = await launch([]);
  try {
    const page = await gated.newPage();
    await page.emulate({viewport: PHONE, userAgent: await gated.userAgent()});
    await page.evaluateOnNewDocument(enforceActivation);
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(navigator, 'languages', {get: () => ['fr-FR', 'fr']});
      Object.defineProperty(navigator, 'language', {get: () => 'fr-FR'});
    });
    await page.goto(server.page + '?args=' + encodeURIComponent('--seed 1'));
    await page.waitForFunction(() => window.korvaneReady === true, {timeout: 60000});
    await sleep(1500);
    const state = () => page.evaluate(() => ({held: window.korvaneHeld, audio: Module.korvaneAudioState(),
                                              frames: Module.korvaneFrameCount(),
                                              tap: getComputedStyle(document.getElementById('tap')).display,
                                              text: document.getElementById('tap-text').textContent}));
    const before = await state();
    await sleep(1000);
    const later = await state();
    check('tap-to-start-shown', before.held === 'audio' && before.audio === 'suspended' && before.tap === 'flex' &&
          before.text === 'Touchez pour commencer', JSON.stringify(before));
    check('tap-to-start-holds-the-game', later.frames === before.frames, `${before.frames} frames, then ${later.frames}`);
    await page.touchscreen.touchStart(195, 422);
    await sleep(500);
    const touched = await state();
    await page.touchscreen.touchEnd();
    await page.waitForFunction(() => window.korvaneHeld === '', {timeout: 10000}).catch(() => {});
    await sleep(1000);
    const tapped = await state();
    check('tap-to-start-waits-for-activation', touched.audio === 'suspended' && touched.held === 'audio',
          `after a touchstart alone: ${JSON.stringify(touched)}`);
    check('tap-to-start-starts', tapped.audio === 'running' && tapped.held === '' && tapped.tap === 'none' &&
          tapped.frames > later.frames, JSON.stringify(tapped));
    // Sideways, the page asks (in French) to turn the phone upright.
    await page.setViewport({...PHONE, width: PHONE.height, height: PHONE.width});
    const turn = await page.evaluate(() => ({display: getComputedStyle(document.getElementById('turn')).display,
                                             text: document.getElementById('turn-text').textContent}));
    check('landscape-hint', turn.display === 'flex' && /verticale/.test(turn.text), JSON.stringify(turn));
  } finally {
    await gated.close();
  }

  // The frame rate at the phone's full pixel ratio against ratio 1, in a real-time run, over 10 s once the
  // page's adaptive ratio has held for 4 s (from 8 s after the page opened; the splash is over by 3 s).
  const rates = {};
  for (const scale of [1, 3]) {
    const browser = await launch(['--autoplay-policy=no-user-gesture-required']);
    try {
      const page = await browser.newPage();
      await page.emulate({viewport: {...PHONE, deviceScaleFactor: scale}, userAgent: await browser.userAgent()});
      await page.evaluateOnNewDocument(frameTimer);
      await page.goto(server.page + '?sw=0&args=' + encodeURIComponent('--play 20004 --autoplay --seed 1'));
      await page.waitForFunction(() => window.korvaneReady === true, {timeout: 60000});
      const from = await page.evaluate(() => new Promise((resolve) => {
        let ratio = window.korvaneRatio(), since = performance.now();
        const watch = setInterval(() => {
          const now = performance.now();
          if (window.korvaneRatio() !== ratio) {
            ratio = window.korvaneRatio();
            since = now;
          } else if ((now >= 8000 && now - since >= 4000) || now >= 40000) {
            clearInterval(watch);
            resolve(now);
          }
        }, 100);
      }));
      rates[scale] = await frameFigures(page, from, from + 10000);
      rates[scale].canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      rates[scale].ratio = await page.evaluate(() => window.korvaneRatio());
    } finally {
      await browser.close();
    }
  }
  rates.fps_ratio = Math.round((rates[3].fps / rates[1].fps) * 1000) / 1000;
  console.log(`GAME phone-frames ${JSON.stringify(rates)}`);
  fs.writeFileSync(path.join(options.out, 'phone-frames.json'), JSON.stringify(rates) + '\n');
  check('phone-frame-rate', rates.fps_ratio >= 0.9,
        `${rates[3].fps} fps at a device ratio of 3 (canvas ${rates[3].canvas.join(' x ')}), ${rates[1].fps} at 1: ` +
        `${rates.fps_ratio}`);

  // The first load of a new player (English): the bytes on the wire until the first frame, and the time to
  // that frame on a 20 Mbit/s line with 40 ms of latency (a figure, not a check).
  const load = {};
  for (const throttled of [false, true]) {
    const browser = await launch(['--autoplay-policy=no-user-gesture-required']);
    try {
      const page = await browser.newPage();
      await page.emulate({viewport: PHONE, userAgent: await browser.userAgent()});
      const cdp = await page.target().createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
      if (throttled) {
        await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 40,
                       downloadThroughput: 20e6 / 8, uploadThroughput: 5e6 / 8});
      }
      let bytes = 0;
      cdp.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
      const start = Date.now();
      await page.goto(server.page + '?sw=0');
      await page.waitForFunction(() => window.korvaneReady === true, {timeout: 120000, polling: 50});
      if (throttled) load.first_frame_s_20mbit = Math.round((Date.now() - start) / 100) / 10;
      else load.first_load_bytes = bytes;
    } finally {
      await browser.close();
    }
  }
  console.log(`GAME first-load ${JSON.stringify(load)}`);
  fs.writeFileSync(path.join(options.out, 'first-load.json'), JSON.stringify(load) + '\n');
  check('first-load-bytes', load.first_load_bytes <= 15 * 1048576, `${load.first_load_bytes} bytes before the first frame`);
}

(async () => {
  const port = await freePort();
  let server = await serve(port);
  const browser = await launch(['--autoplay-policy=no-user-gesture-required']);
  try {
    const page = await browser.newPage();
    // 1:2, as the desktop's headless window: the design frame is 720 x 1440 there too, so design points match.
    await page.setViewport({width: 400, height: 800});
    page.on('pageerror', (error) => consoleLog.write(`page error: ${error.message}\n`));
    await page.evaluateOnNewDocument(frameTimer);

    // The CDN answers the page's origin: a song and a refusal are both readable from the page.
    await page.goto(server.page + `?args=${encodeURIComponent('--version')}`);
    const now = Math.floor(Date.now() / 1000);
    const reads = await page.evaluate(async (urls) => Promise.all(urls.map(async (url) => {
      try {
        const reply = await fetch(url);
        return {status: reply.status, length: reply.headers.get('content-length'),
                size: (await reply.arrayBuffer()).byteLength};
      } catch (error) {
        return {error: String(error)};
      }
    })), [signedSongUrl(server.cdn, '20017.mp3', now), signedSongUrl(server.cdn, '20017.mp3', now - 3600)]);
    check('cdn-cross-origin', reads[0].status === 200 && reads[0].size > 0 && Number(reads[0].length) === reads[0].size &&
          reads[1].status === 403, JSON.stringify(reads));

    // A whole song on autoplay through --play, every block passed.
    checkRun('play-20004', await open(page, server, {args: '--play 20004 --autoplay --fixed-step --seed 1'}), 20004);

    // A new player's first launch goes into a run of 20004 on autoplay; from its result Home leads to the song
    // list, where the language is changed through the settings at once, as a player would (French, the third
    // row of the list). The next opening sees only what IndexedDB kept: the song list (the first-game flag is
    // cleared) in French.
    const first = await open(page, server, {args: '--fixed-step --seed 1', script: [
      'wait 3', 'autoplay on', 'wait 132', 'expect mGameOver', 'tap mGameOver/overPrompt/mHomeBtn', 'wait 1',
      'expect mSongLayer', 'tap setBtn', 'wait 1', 'tap SettingLayer/mScrollView/mRows/mLanguageItem', 'wait 1',
      'tap 360,951', 'wait 1', 'quit']});
    check('first-launch-then-settings', first.exit === 0, `exit ${first.exit}: ${first.lines.slice(-4).join(' | ')}`);
    // The server restarts (on its port: the same origin) and the CDN comes back on another port, which the
    // page learns from the server's korvane.conf; the player is the same.
    await server.stop();
    server = await serve(port);
    const again = await open(page, server, {args: '--fixed-step --seed 1', script: ['wait 3', 'dump-tree', 'quit']});
    const tree = again.lines.join('\n');
    check('progress-survives-serve-restart', again.exit === 0 && tree.includes('SongLayer "mSongLayer"') &&
          tree.includes('text="Jouer"') && !tree.includes('text="Play"'),
          `exit ${again.exit}; song list ${tree.includes('mSongLayer')}, French ${tree.includes('text="Jouer"')}`);

    // The song list in real time, left running once the script has shown it is there.
    const list = await open(page, server, {args: '--seed 1', script: ['wait 4', 'expect mSongLayer', 'dump-tree'],
                                           until: (lines) => lines.some((l) => l.includes('SongLayer "mSongLayer"')),
                                           limit: 60000});
    if (check('song-list-shown', list.exit === undefined, `exit ${list.exit}: ${list.lines.slice(-4).join(' | ')}`)) {
      const canvas = await page.$('canvas');
      const png = await (canvas || page).screenshot({path: path.join(options.out, 'song-list.png')});
      const figures = await pictureFigures(browser, png);
      check('song-list-screenshot', figures.colours >= 64 && figures.commonest < 0.8, JSON.stringify(figures));
      // The browser's own wheel over the rows (SDL's wheel event in the page, the desktop's path): they move.
      const box = await (canvas || page).boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height * 0.6);
      await page.mouse.wheel({deltaY: 300});
      await new Promise((resolve) => setTimeout(resolve, 700));
      const wheeled = await (canvas || page).screenshot({path: path.join(options.out, 'song-list-wheel.png')});
      const share = await changedShare(browser, png, wheeled, 0.45, 0.9);
      check('song-list-wheel', share > 0.2, `${Math.round(share * 100)} % of the rows' pixels changed`);
    }

    // A downloadable song comes from the CDN, lands and plays; opened again it is played from the stored file.
    const before = await getJson(`${server.cdn}admin/stats`);
    checkRun('download-20017', await open(page, server, {args: '--play 20017 --autoplay --fixed-step --seed 1'}), 20017);
    const after = await getJson(`${server.cdn}admin/stats`);
    check('download-from-cdn', after['songs-served'] === before['songs-served'] + 1,
          `CDN stats before ${JSON.stringify(before)}, after ${JSON.stringify(after)}`);
    checkRun('downloaded-song-kept', await open(page, server, {args: '--play 20017 --autoplay --fixed-step --seed 1'}),
             20017);
    const last = await getJson(`${server.cdn}admin/stats`);
    check('downloaded-song-not-fetched-again', last['songs-served'] === after['songs-served'], JSON.stringify(last));

    // The player's own music: a file through the picker and one dropped on the page (import-checks.js); the
    // built-in songs' streamed audio stands in for the player's files.
    const streamed = path.join(options.web, 'stream', 'cv');
    const songs = fs.readdirSync(streamed).sort().map((name) => path.join(streamed, name));
    await importChecks({page, server, open, check, checkRun, out: options.out, songs,
                        record: (line) => consoleLog.write(line + '\n')});

    // Frame time of gameplay in real time: frames 6 to 16 s after the page opened (the splash is over by 3 s).
    await open(page, server, {args: '--play 20004 --autoplay --seed 1', until: () => true});
    const ready = await page.waitForFunction(() => window.korvaneReady === true, {timeout: 60000}).then(() => true,
                                                                                                      () => false);
    check('real-time-run-started', ready, 'no first frame within 60 s');
    const frames = await frameFigures(page, 6000, 16000);
    const running = await page.evaluate(() => window.korvaneExit === undefined);
    check('real-time-run-still-playing', running, 'the 128 s run ended within 16 s');
    fs.writeFileSync(path.join(options.out, 'frame-time.json'), JSON.stringify(frames) + '\n');
    console.log(`GAME frames ${JSON.stringify(frames)}`);
    check('frames-measured', frames.frames > 100, `only ${frames.frames} frames in 10 s`);

    // A whole song at 12 frames a second (the frame cap): every block passes and the run's clock stays
    // within one frame interval (83 ms) of the music once the first second is over (av_drift_ms).
    const slow = await open(page, server, {args: '--play 20004 --autoplay --seed 1 --max-fps 12'});
    checkRun('play-20004-at-12-fps', slow, 20004);
    const slowResult = resultOf(slow.lines) || {};
    check('drift-at-12-fps', typeof slowResult.av_drift_ms === 'number' && slowResult.av_drift_ms <= 1000 / 12,
          `av_drift_ms ${slowResult.av_drift_ms}`);
    console.log(`GAME drift-at-12-fps ${JSON.stringify({av_drift_ms: slowResult.av_drift_ms})}`);

    // A second visit without a network: the service worker (registered after the first frames) serves the
    // page, and the shipped song and the downloaded one (kept in IndexedDB) both play.
    const worker = await page.evaluate(() => navigator.serviceWorker.ready.then((r) => !!r.active));
    check('service-worker-ready', worker, 'no active service worker');
    await page.goto('about:blank');
    await server.stop();
    server = null;
    checkRun('offline-shipped-song', await open(page, {page: `http://127.0.0.1:${port}/`},
                                                {args: '--play 20004 --autoplay --fixed-step --seed 1'}), 20004);
    checkRun('offline-downloaded-song', await open(page, {page: `http://127.0.0.1:${port}/`},
                                                   {args: '--play 20017 --autoplay --fixed-step --seed 1'}), 20017);
    await page.goto('about:blank');
    server = await serve(port);
    await phoneChecks(server);

    // Every picture the screens asked for was there and decoded (the desktop logs none of these).
    const missing = [...new Set(everyLine.filter((line) => /cannot decode|no picture/.test(line)))];
    check('pictures-decoded', missing.length === 0, missing.slice(0, 4).join(' | '));
  } finally {
    await browser.close();
    if (server) await server.stop();
    for (const profile of profiles) fs.rmSync(profile, {recursive: true, force: true});
    consoleLog.end();
  }
  process.exit(Math.min(failures, 100));
})().catch((error) => {
  console.error(`game.js: ${error.stack || error}`);
  process.exit(100);
});
