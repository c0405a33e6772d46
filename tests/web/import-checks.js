// The player's own music in the page (game.js runs these in its profile, after the first launch): a song
// file given to the page's picker, which a real click on "Add music" opens, is copied in, imported while
// the frames keep coming, and plays after a reload; a file dropped on the page imports as well; both songs
// are still on the My music tab after another reload; a reload in the middle of a third import leaves
// nothing of it.
const fs = require('fs');
const path = require('path');

const TAB = 'mSongLayer/mSongsTypeNode/MyMusic';
const STORED = /data\/MyMusicLibrary: song (\d+) stored/;

// Where the dump puts a node: `"NAME"` ... at=(X,Y), in design units (720 wide, origin bottom-left).
function placeOf(dump, name) {
  const at = dump.indexOf(`"${name}"`);
  if (at < 0) return null;
  const m = /at=\(([-\d.]+),([-\d.]+)\)/.exec(dump.slice(at));
  return m ? {x: Number(m[1]), y: Number(m[2])} : null;
}

// The page's point of a design point: the canvas holds the 720-unit-wide design frame, scaled to its width.
async function pagePoint(page, design) {
  const box = await (await page.$('canvas')).boundingBox();
  const scale = box.width / 720;
  return {x: box.x + design.x * scale, y: box.y + box.height - design.y * scale};
}

// Lines of the page's console from now on, with a way to wait for one.
function listen(page, record) {
  const lines = [];
  const waiting = [];
  const listener = (message) => {
    const text = message.text();
    lines.push(text);
    record(text);
    for (const w of waiting.slice()) {
      const m = w.pattern.exec(text);
      if (m) {
        waiting.splice(waiting.indexOf(w), 1);
        w.resolve(m);
      }
    }
  };
  page.on('console', listener);
  return {
    lines,
    // A line from index `since` on (what came before it is not looked at).
    waitFor: (pattern, ms, since = 0) => new Promise((resolve) => {
      const found = lines.slice(since).map((l) => pattern.exec(l)).find((m) => m);
      if (found) return resolve(found);
      const w = {pattern, resolve};
      waiting.push(w);
      setTimeout(() => { if (waiting.includes(w)) { waiting.splice(waiting.indexOf(w), 1); resolve(null); } }, ms);
    }),
    stop: () => page.off('console', listener),
  };
}

// The longest gap between two frames in which the game stepped, from `from` on (performance.now() of the
// page), as game.js's frame timer recorded them.
function longestGap(page, from) {
  return page.evaluate((t) => {
    const stepped = (window.korvaneFrames || []).filter((f) => f.stepped && f.at >= t);
    let longest = 0;
    for (let i = 1; i < stepped.length; ++i) longest = Math.max(longest, stepped[i].at - stepped[i - 1].at);
    const span = stepped.length ? stepped[stepped.length - 1].at - stepped[0].at : 0;
    return {longest: Math.round(longest), frames: stepped.length, ms: Math.round(span)};
  }, from);
}

// Waits until the page has written its data folder back to IndexedDB (a reload before that loses what the
// last half second changed, as a player's would).
async function saved(page) {
  await page.waitForFunction(() => window.Module && Module.korvaneSaving && !Module.korvaneSaving(),
                             {timeout: 30000, polling: 100}).catch(() => {});
}

// The song list's My music tab, left running: answers the dump of its tree.
async function openTab(page, server, open) {
  const run = await open(page, server, {args: '--seed 1', script: ['wait 3', `tap ${TAB}`, 'wait 0.7', 'dump-tree'],
                                        until: (lines) => lines.some((l) => l.includes('"mAddRow"')), limit: 60000});
  return {exit: run.exit, dump: run.lines.join('\n')};
}

async function importChecks({page, server, open, check, checkRun, out, songs, record}) {
  // Two of the built-in songs' audio, as a player's own files: one for the picker, a cut of another in
  // Ogg Vorbis (made by sox) for a drop.
  const picked = path.join(out, 'My Picked Song.mp3');
  fs.copyFileSync(songs[0], picked);
  const dropped = path.join(out, 'dropped.ogg');
  require('child_process').execFileSync('sox', ['-q', songs[1], dropped, 'trim', '0', '40']);

  const tab = await openTab(page, server, open);
  const add = placeOf(tab.dump, 'mAddRow');
  if (!check('my-music-tab', tab.exit === undefined && add, `exit ${tab.exit}; Add music at ${JSON.stringify(add)}`)) {
    return;
  }
  const heard = listen(page, record);
  try {
    // A real click on Add music: the game asks the host from its tap handler, and the page's file input
    // opens only if the browser still counts the click as the player's.
    const point = await pagePoint(page, add);
    const [chooser] = await Promise.all([page.waitForFileChooser({timeout: 10000}).catch(() => null),
                                         page.mouse.click(point.x, point.y)]);
    if (!check('picker-opens-on-tap', chooser !== null, 'no file chooser within 10 s of the click')) return;
    const accept = await page.evaluate(() => {
      const input = document.getElementById('korvane-music-picker');
      return input ? input.accept : null;
    });
    check('picker-accepts-music', accept === 'audio/*,.mp3,.ogg,.opus,.flac,.wav', `accept="${accept}"`);
    const from = await page.evaluate(() => performance.now());
    await chooser.accept([picked]);
    const stored = await heard.waitFor(STORED, 120000);
    const gap = await longestGap(page, from);
    check('import-by-picker', stored !== null, `no song stored within 120 s: ${heard.lines.slice(-3).join(' | ')}`);
    // The import is a background job of the page's frames: they keep coming while it decodes and analyses.
    check('import-keeps-frames', gap.frames > 30 && gap.longest < 500, JSON.stringify(gap));
    console.log(`GAME import-frames ${JSON.stringify(gap)}`);
    if (!stored) return;
    const id = Number(stored[1]);
    await saved(page);

    // A reload: the song is in IndexedDB, and plays through the same run as a shipped song, its music
    // decoded by the page's SDL2_mixer.
    const played = await open(page, server, {args: `--play ${id} --autoplay --fixed-step --seed 1`});
    checkRun('imported-song-plays-after-reload', played, id);
    check('imported-mp3-music', !played.lines.some((l) => l.includes('cannot decode music')),
          played.lines.filter((l) => l.includes('cannot decode music')).join(' | '));

    // A file dropped on the page (a drop event carrying it, as the browser makes one) imports too.
    const again = await openTab(page, server, open);
    if (!check('my-music-tab-again', again.exit === undefined, `exit ${again.exit}`)) return;
    const before = heard.lines.length;
    await page.evaluate((name, base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], name, {type: 'audio/ogg'}));
      const canvas = document.querySelector('canvas');
      canvas.dispatchEvent(new DragEvent('dragover', {dataTransfer: transfer, bubbles: true, cancelable: true}));
      canvas.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }, path.basename(dropped), fs.readFileSync(dropped).toString('base64'));
    const second = await heard.waitFor(STORED, 120000, before);
    const secondId = second ? Number(second[1]) : 0;
    check('import-by-drop', second && secondId !== id,
          `no second song stored within 120 s: ${heard.lines.slice(-3).join(' | ')}`);
    await saved(page);
    if (second) {
      const ogg = await open(page, server, {args: `--play ${secondId} --autoplay --fixed-step --seed 1`});
      checkRun('imported-ogg-plays', ogg, secondId);
      check('imported-ogg-music', !ogg.lines.some((l) => l.includes('cannot decode music')),
            ogg.lines.filter((l) => l.includes('cannot decode music')).join(' | '));
    }

    // Another reload: both rows are on the tab, with their tags' or files' titles.
    const last = await openTab(page, server, open);
    check('imported-songs-kept', last.dump.includes('My Picked Song') && last.dump.includes('dropped'),
          `the tab's titles: ${(last.dump.match(/text="[^"]*"/g) || []).slice(0, 30).join(' ')}`);
    await (await page.$('canvas')).screenshot({path: path.join(out, 'my-music.png')});

    // A reload while a third file imports: afterwards the tab holds the two songs and nothing of the third.
    const cut = heard.lines.length;
    await page.evaluate((name, base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], name, {type: 'audio/mpeg'}));
      window.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }, 'Cut Short.mp3', fs.readFileSync(songs[2]).toString('base64'));
    const started = await heard.waitFor(/host: dropped on the page/, 20000, cut);
    // A few frames into the import (which takes the best part of a second here), the page goes.
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.goto('about:blank');
    const finished = heard.lines.slice(cut).some((l) => STORED.test(l));
    const after = await openTab(page, server, open);
    const rows = (after.dump.match(/text="(My Picked Song|dropped|Cut Short)"/g) || []).map((t) => t.slice(6, -1));
    check('reload-mid-import', started && !finished && !rows.includes('Cut Short') &&
          rows.includes('My Picked Song') && rows.includes('dropped'),
          `dropped ${!!started}, finished before the reload ${finished}; rows ${[...new Set(rows)].join(', ')}`);
  } finally {
    heard.stop();
  }
}

module.exports = {importChecks};
