// The page's side of the web host, run inside korvane.js before the program starts: the command line,
// configuration and script from the page's address, the saved data folder on IndexedDB, and the signals
// the page and its tests watch (window.korvaneReady, window.korvaneExit, "KORVANE exit N").
(function () {
  var DATA = "/data";
  var query = new URLSearchParams(typeof location === "undefined" ? "" : location.search);

  // args: the desktop host's command line, split on spaces; conf and script: the texts of the files
  // the host reads for --config and --script.
  var args = (query.get("args") || "").split(/\s+/).filter(function (a) { return a.length > 0; });
  var files = [];
  if (query.get("conf") !== null) {
    files.push(["/korvane.conf", query.get("conf")]);
    args.push("--config", "/korvane.conf");
  }
  if (query.get("script") !== null) {
    files.push(["/korvane.script", query.get("script")]);
    args.push("--script", "/korvane.script");
  }
  Module.arguments = args;
  Module.print = Module.print || function (line) { console.log(line); };
  Module.printErr = Module.printErr || function (line) { console.warn(line); };

  // Writing back to IndexedDB: one sync at a time, another one after it when changes came meanwhile.
  var syncing = false, again = false, timer = null, waiting = [];
  function syncNow(done) {
    if (done) waiting.push(done);
    if (timer !== null) { clearTimeout(timer); timer = null; }
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      if (error) console.error("korvane: saving the data folder failed: " + error);
      syncing = false;
      var callbacks = waiting;
      waiting = [];
      if (again) { again = false; syncNow(); }
      callbacks.forEach(function (f) { f(); });
    });
  }
  // Writes come in bursts (a store commit, a download's temp file and its rename): one sync after them.
  function changed(path) {
    if (typeof path !== "string" || path.indexOf(DATA + "/") !== 0) return;
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(function () { timer = null; syncNow(); }, 500);
  }
  function watch(name, pathOf) {
    var original = FS[name];
    if (typeof original !== "function") return;
    FS[name] = function () {
      var result = original.apply(this, arguments);
      changed(pathOf.apply(null, arguments));
      return result;
    };
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.KORVANE_DATA_DIR = DATA;
    files.forEach(function (f) { FS.writeFile(f[0], f[1]); });
    FS.mkdir(DATA);
    FS.mount(IDBFS, {}, DATA);
    // The store must open on what the last visit saved. Changes are watched only after that load, which
    // writes every saved file itself.
    addRunDependency("korvane-data");
    FS.syncfs(true, function (error) {
      if (error) console.error("korvane: loading the saved data folder failed: " + error);
      watch("write", function (stream) { return stream && stream.path; });
      watch("truncate", function (path) { return path; });
      watch("ftruncate", function (fd) { var s = FS.getStream(fd); return s && s.path; });
      watch("rename", function (from, to) { return to; });
      watch("unlink", function (path) { return path; });
      watch("rmdir", function (path) { return path; });
      watch("mkdir", function (path) { return path; });
      removeRunDependency("korvane-data");
    });
  });
  if (typeof document !== "undefined") {
    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState === "hidden") syncNow();
    });
    window.addEventListener("pagehide", function () { syncNow(); });
    // Browsers start audio only after a gesture; SDL resumes on keys, mouse and touch, this on any pointer.
    var resume = function () {
      var audio = Module.SDL2 && Module.SDL2.audioContext;
      if (audio && audio.state === "suspended") audio.resume();
    };
    ["pointerdown", "touchstart", "keydown"].forEach(function (type) {
      window.addEventListener(type, resume, true);
    });
  }

  // The time of the last frames the game ran, in milliseconds (one a browser frame; a fixed-step slice
  // counts its first frame only): window.korvaneFrameMs, for the performance figures.
  var frames = [];
  Module.korvaneFrameDone = function (ms) {
    frames.push(ms);
    if (frames.length > 1200) frames.shift();
  };
  if (typeof window !== "undefined") window.korvaneFrameMs = frames;

  Module.korvaneFirstFrame = function () {
    if (typeof window !== "undefined") window.korvaneReady = true;
    if (Module.onKorvaneReady) Module.onKorvaneReady();
  };
  // The exit is announced once what the run saved is in IndexedDB, so a reload after it finds it.
  Module.korvaneFinished = function (code) {
    syncNow(function () {
      console.log("KORVANE exit " + code);
      if (typeof window !== "undefined") window.korvaneExit = code;
      if (Module.onKorvaneExit) Module.onKorvaneExit(code);
    });
  };
})();
