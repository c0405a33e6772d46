// Plays the browser build as a player's browser would: starts tools/web/serve (the page and the real song
// CDN), opens the page in Debian's headless chromium over the DevTools protocol and drives it through the
// page's URL (`args`, `conf`, `script`: the desktop host's flags, configuration file and script).
//
// Usage: node game.js --web DIR --out DIR [--desktop DIR] (the desktop build whose song CDN serves; empty:
// tools/web/serve's own choice)
// Prints "GAME ok NAME" or "GAME fail NAME: why" per check, the frame-time figures as "GAME frames {...}",
// and exits with the number of failed checks. The page's console goes to OUT/console.log, the song list's
// screenshot to OUT/song-list.png and the frame figures to OUT/frame-time.json.
const {spawn} = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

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

// Starts tools/web/serve and answers {page, cdn, stop}: the page's address without a query and the CDN's.
function serve() {
  const script = path.join(__dirname, '..', '..', 'tools', 'web', 'serve');
  const args = [script, '--web', options.web, '--cdn-arg=--admin'];
  if (options.desktop) args.push('--desktop', options.desktop);
  const child = spawn('python3', args, {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('tools/web/serve printed no address within 20 s')), 20000);
    child.on('exit', (code) => reject(new Error(`tools/web/serve ended with ${code}`)));
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const page = /^serve: page (\S+?)\?conf=(\S+)$/m.exec(text);
      const cdn = /^serve: cdn (\S+)$/m.exec(text);
      if (!page || !cdn) return;
      clearTimeout(timer);
      resolve({page: page[1], conf: decodeURIComponent(page[2]), cdn: cdn[1],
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
  let query = `?conf=${encodeURIComponent(server.conf)}`;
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

// Times every animation-frame callback of the page (the main loop's frames) and the gaps between frames,
// from before the page's own scripts run.
function frameTimer() {
  const frames = [];
  window.korvaneFrames = frames;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const start = performance.now();
    try {
      callback(time);
    } finally {
      frames.push({at: start, work: performance.now() - start});
    }
  });
}

(async () => {
  const server = await serve();
  const browser = await puppeteer.launch({
    executablePath: process.env.KORVANE_CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const page = await browser.newPage();
    // 1:2, as the desktop's headless window: the design frame is 720 x 1440 there too, so design points match.
    await page.setViewport({width: 400, height: 800});
    page.on('pageerror', (error) => consoleLog.write(`page error: ${error.message}\n`));
    await page.evaluateOnNewDocument(frameTimer);

    // The CDN answers the page's origin: a song and a refusal are both readable from the page.
    await page.goto(server.page + `?conf=${encodeURIComponent(server.conf)}&args=${encodeURIComponent('--version')}`);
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
    const again = await open(page, server, {args: '--fixed-step --seed 1', script: ['wait 3', 'dump-tree', 'quit']});
    const tree = again.lines.join('\n');
    check('language-survives-reload', again.exit === 0 && tree.includes('SongLayer "mSongLayer"') &&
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

    // Frame time of gameplay in real time: frames 6 to 16 s after the page opened (the splash is over by 3 s).
    await open(page, server, {args: '--play 20004 --autoplay --seed 1', until: () => true});
    const ready = await page.waitForFunction(() => window.korvaneReady === true, {timeout: 60000}).then(() => true,
                                                                                                      () => false);
    check('real-time-run-started', ready, 'no first frame within 60 s');
    await page.waitForFunction(() => performance.now() > 16000, {timeout: 60000, polling: 250});
    const running = await page.evaluate(() => window.korvaneExit === undefined);
    check('real-time-run-still-playing', running, 'the 128 s run ended within 16 s');
    const frames = await page.evaluate(() => window.korvaneFrames.filter((f) => f.at > 6000 && f.at < 16000));
    // The page's own count of the same frames where it keeps one: the Director's step alone.
    const steps = await page.evaluate((n) => (window.korvaneFrameMs || []).slice(-n), frames.length);
    steps.sort((a, b) => a - b);
    const work = frames.map((f) => f.work).sort((a, b) => a - b);
    const gaps = frames.slice(1).map((f, i) => f.at - frames[i].at).sort((a, b) => a - b);
    const figures = {frames: frames.length, fps: frames.length / 10, work_ms_median: percentile(work, 0.5),
                     work_ms_p95: percentile(work, 0.95), gap_ms_median: percentile(gaps, 0.5),
                     gap_ms_p95: percentile(gaps, 0.95), step_ms_median: percentile(steps, 0.5),
                     step_ms_p95: percentile(steps, 0.95)};
    for (const key of Object.keys(figures)) figures[key] = Math.round(figures[key] * 100) / 100;
    fs.writeFileSync(path.join(options.out, 'frame-time.json'), JSON.stringify(figures) + '\n');
    console.log(`GAME frames ${JSON.stringify(figures)}`);
    check('frames-measured', frames.length > 100, `only ${frames.length} frames in 10 s`);
    await page.goto('about:blank');

    // Every picture the screens asked for was there and decoded (the desktop logs none of these).
    const missing = [...new Set(everyLine.filter((line) => /cannot decode|no picture/.test(line)))];
    check('pictures-decoded', missing.length === 0, missing.slice(0, 4).join(' | '));
  } finally {
    await browser.close();
    await server.stop();
    consoleLog.end();
  }
  process.exit(Math.min(failures, 100));
})().catch((error) => {
  console.error(`game.js: ${error.stack || error}`);
  process.exit(100);
});
