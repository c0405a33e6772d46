// The page around the game (index.html): the loading bar, the overlays the web host asks for ("Tap to
// start" until audio may play, a wait while a song streams in, the hint to turn a phone upright), the
// resolution the canvas draws at, the screen wake lock during runs, and the service worker that makes the
// page installable and playable offline.
//
// Sections: [module] [overlays] [resolution] [wake lock] [service worker]
(function () {
  var status = document.getElementById("status");
  var fill = document.getElementById("fill");
  var loading = document.getElementById("loading");
  var query = new URLSearchParams(location.search);

  // -- [module] ------------------------------------------------------------------------------------------
  window.Module = {
    canvas: document.getElementById("canvas"),
    // The asset package reports "Downloading data... (loaded/total)"; the bar shows that fraction. The
    // overlay stays until the game's first frame (an empty status between steps changes nothing).
    setStatus: function (text) {
      if (!text) return;
      loading.className = "";
      var m = text.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
      if (m && Number(m[2]) > 0) {
        fill.style.width = Math.min(100, 100 * Number(m[1]) / Number(m[2])).toFixed(1) + "%";
        status.textContent = "Loading… " + Math.round(Number(m[1]) / 1048576) + " / " +
                             Math.round(Number(m[2]) / 1048576) + " MB";
      } else {
        status.textContent = /^Running/.test(text) ? "Starting…" : text.replace(/\.\.\./g, "…");
      }
    },
    monitorRunDependencies: function (left) {
      if (left === 0) { fill.style.width = "100%"; status.textContent = "Starting…"; }
    },
    onKorvaneReady: function () { loading.className = "done"; registerWorker(); },
    onAbort: function (what) { status.textContent = "The game stopped: " + what; loading.className = ""; },
    // Notched phones: the game moves its top bar and buttons down by its notch layouts.
    korvaneNotch: document.getElementById("inset").getBoundingClientRect().height >= 20 ? 1 : 0
  };
  window.addEventListener("error", function () {
    if (!window.korvaneReady) Module.setStatus("The game could not start (see the console)");
  });

  // -- [overlays] ----------------------------------------------------------------------------------------
  // The web host tells why it holds the game: "audio" (the audio context waits for a user activation),
  // "stream" (the song about to play is still on its way) or "" (it runs).
  var tap = document.getElementById("tap"), wait = document.getElementById("wait");
  Module.onKorvaneHeld = function (why) {
    tap.className = why === "audio" ? "overlay shown" : "overlay";
    wait.className = why === "stream" ? "overlay shown" : "overlay";
    window.korvaneHeld = why;
  };
  Module.onKorvaneTexts = function (texts) {
    var ids = {tap: "tap-text", wait: "wait-text", turn: "turn-text"};
    Object.keys(ids).forEach(function (key) {
      if (texts[key]) document.getElementById(ids[key]).textContent = texts[key];
    });
    document.documentElement.dir = texts.rtl ? "rtl" : "ltr";
  };

  // -- [resolution] --------------------------------------------------------------------------------------
  // SDL draws at the canvas's CSS size times devicePixelRatio, read again on every resize. A phone's full
  // ratio (3) is nine times the pixels of ratio 1 for no visible gain on a 720 x 1280 design: the page
  // answers SDL a ratio that keeps the backing store within a budget of about one pixel per design unit,
  // lowers it a step while frames come slow and raises it again once they would not be slower for it. The
  // screen's own ratio is window.korvaneDeviceRatio; `?ratio=N` fixes the ratio (no adapting), for measurements.
  var deviceRatio = window.devicePixelRatio || 1;
  var BUDGET = 720 * 1280, STEP = 0.8, FLOOR = 0.5;
  var fixed = Number(query.get("ratio")) > 0 ? Number(query.get("ratio")) : 0;
  function cap() {
    var area = Math.max(1, window.innerWidth * window.innerHeight);
    return Math.min(deviceRatio, Math.sqrt(BUDGET / area));
  }
  // The lowest ratio that still draws text the size of the design's small labels legibly: about half a
  // pixel per design unit, and never below the screen's own 1:1 when that is lower.
  function floor() { return Math.min(cap(), Math.max(FLOOR * cap(), Math.min(1, deviceRatio))); }
  var ratio = fixed || cap();
  window.korvaneDeviceRatio = deviceRatio;
  window.korvaneRatio = function () { return ratio; };
  try {
    Object.defineProperty(window, "devicePixelRatio", {configurable: true, get: function () { return ratio; }});
  } catch (error) {
    ratio = deviceRatio;  // a browser that will not let it be answered draws at its full ratio
  }
  function setRatio(next) {
    next = Math.round(next * 1000) / 1000;
    if (next === ratio) return;
    ratio = next;
    window.dispatchEvent(new Event("resize"));  // SDL reads the ratio again and resizes its drawing buffer
  }
  window.addEventListener("resize", function () {
    if (!fixed && ratio > cap()) setRatio(cap());
  });
  // Every two seconds the frames of the game are judged against the display: its interval is what the
  // quickest frames show (a tenth of the gaps are that quick), and frames are slow when they come more
  // than 8 % apart on average, dropped display frames included (a median would hide them); a stall of a
  // quarter second or more (loading, a resize) is no frame rate and is left out. Slow frames lower the
  // ratio a step, down to the floor, and hold it for half a minute before it rises a step again towards
  // the cap (the next judgement finds whether that costs frames). At the cap the page probes: a step down
  // that makes frames at least 5 % quicker shows the drawing is bound by its pixels, and the next step is
  // tried; one that gains nothing is undone and held. A display that paces frames (vsync) keeps the cap
  // when the device keeps up with it; a slow GPU walks down to where it does.
  var frameTimes = [], probeFrom = 0, holdUntil = 0;
  // The game's own frames (pre.js calls this once a browser frame that ran one), not animation frames of
  // the page's: a held game shows no gaps.
  Module.korvaneOnFrame = function (now) {
    frameTimes.push(now);
  };
  function judged() {
    var times = frameTimes, gaps = [], sum = 0;
    frameTimes = [];
    for (var i = 1; i < times.length; i++) {
      var gap = times[i] - times[i - 1];
      if (gap < 250) {
        gaps.push(gap);
        sum += gap;
      }
    }
    if (gaps.length < 20) return null;
    gaps.sort(function (x, y) { return x - y; });
    var mean = sum / gaps.length;
    var display = gaps[Math.floor(gaps.length / 10)];
    return {mean: mean, display: display, slow: mean > 1.08 * display};
  }
  function lower() { setRatio(Math.max(floor(), ratio * STEP)); }
  function judge(frames, now) {
    if (frames.slow) {
      probeFrom = 0;
      if (ratio > floor()) lower();
      holdUntil = now + 30000;
    } else if (probeFrom) {
      var paid = frames.mean < probeFrom.mean * 0.95;
      if (paid && ratio > floor()) {
        probeFrom = {mean: frames.mean, ratio: ratio};
        lower();
      } else {
        if (!paid) setRatio(probeFrom.ratio);
        probeFrom = 0;
        holdUntil = now + 30000;
      }
    } else if (now < holdUntil) {
      return;
    } else if (ratio < cap()) {
      setRatio(Math.min(cap(), ratio / STEP));
      holdUntil = now + 30000;
    } else if (ratio > floor()) {
      probeFrom = {mean: frames.mean, ratio: ratio};
      lower();
    }
  }
  setInterval(function () {
    var frames = judged();
    if (fixed || !window.korvaneReady || !frames || window.korvaneHeld) return;
    var now = performance.now(), was = ratio;
    judge(frames, now);
    if (ratio !== was) {
      console.debug("korvane: pixel ratio " + was + " -> " + ratio + " (frames " + frames.mean.toFixed(1) +
                    " ms apart, the display's " + frames.display.toFixed(1) + " ms)");
    }
  }, 2000);

  // -- [wake lock] ---------------------------------------------------------------------------------------
  // The screen stays on while music plays (a run): a phone would dim in the middle of a song otherwise.
  var lock = null, wantLock = false;
  function takeLock() {
    if (!wantLock || lock || !navigator.wakeLock || document.visibilityState !== "visible") return;
    navigator.wakeLock.request("screen").then(function (sentinel) {
      lock = sentinel;
      window.korvaneWakeLock = true;
      sentinel.addEventListener("release", function () { lock = null; window.korvaneWakeLock = false; });
      if (!wantLock) sentinel.release();
    }).catch(function () { /* refused (battery saver, no permission): the screen may dim */ });
  }
  Module.korvaneSetAwake = function (awake) {
    wantLock = !!awake;
    if (wantLock) takeLock(); else if (lock) lock.release();
  };
  // The browser lets a lock go when the page is hidden; it is asked again on coming back.
  document.addEventListener("visibilitychange", takeLock);

  // -- [service worker] ----------------------------------------------------------------------------------
  // Registered once the game runs, so its copies come from the browser's cache (the server answers 304)
  // instead of a second download racing the first load. `?sw=0` leaves it out (measurements).
  function registerWorker() {
    if (!("serviceWorker" in navigator) || query.get("sw") === "0") return;
    navigator.serviceWorker.register("sw.js").catch(function (error) {
      console.debug("korvane: no service worker: " + error);
    });
  }
})();
