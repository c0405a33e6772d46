// The page's side of the web host, run inside korvane.js before the program starts: the command line,
// configuration and script from the page's address (the configuration from the server's korvane.conf
// when the address has none), the saved data folder on IndexedDB, the songs that stream in after the
// first frame, the player's song files (the picker and files dropped on the page), the audio context's
// resumption on a real user activation, the page's visibility, and the
// signals the page and its tests watch (window.korvaneReady, window.korvaneExit, "KORVANE exit N").
//
// Sections: [command line] [console] [data folder] [streamed files] [music files] [audio] [visibility]
// [frames and exit]
(function () {
  var DATA = "/data";
  var query = new URLSearchParams(typeof location === "undefined" ? "" : location.search);
  var inPage = typeof document !== "undefined";

  // -- [command line] ------------------------------------------------------------------------------------

  // args: the desktop host's command line, split on spaces; conf and script: the texts of the files
  // the host reads for --config and --script.
  var args = (query.get("args") || "").split(/\s+/).filter(function (a) { return a.length > 0; });
  var files = [];
  // Without a conf query the server's korvane.conf says where the song CDN is (fetched in preRun).
  var serverConf = query.get("conf") === null && inPage;
  if (query.get("conf") !== null) files.push(["/korvane.conf", query.get("conf")]);
  if (query.get("conf") !== null || serverConf) args.push("--config", "/korvane.conf");
  if (query.get("script") !== null) {
    files.push(["/korvane.script", query.get("script")]);
    args.push("--script", "/korvane.script");
  }
  Module.arguments = args;

  // -- [console] -----------------------------------------------------------------------------------------
  // Standard output (the --play result, script output) is the program's answer; standard error is the
  // engine's log, a developer's reading: debug lines, which a browser hides unless asked.
  Module.print = Module.print || function (line) { console.log(line); };
  Module.printErr = Module.printErr || function (line) { console.debug(line); };

  // -- [data folder] -------------------------------------------------------------------------------------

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
  // True while changes wait to be written back or are being written (tests wait for it before a reload).
  Module.korvaneSaving = function () { return timer !== null || syncing; };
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
    if (serverConf) {
      // Offline, the service worker answers with the copy it kept; with neither, the defaults hold.
      addRunDependency("korvane-conf");
      fetch("korvane.conf", {cache: "no-cache"}).then(function (reply) {
        return reply.ok ? reply.text() : "";
      }).catch(function () { return ""; }).then(function (text) {
        FS.writeFile("/korvane.conf", text);
        removeRunDependency("korvane-conf");
      });
    }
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

  // -- [streamed files] ----------------------------------------------------------------------------------
  // The first load carries what the first screens and the first run need; the other built-in songs
  // (stream.json: their paths in the asset tree, under stream/ on the server) come after the first frame,
  // one at a time, into the same file system. The web host holds the game while the file of the song it
  // is about to play is still on its way (Module.korvaneStreamPending), and that file goes next.
  var pending = null, streaming = false;
  function streamNext() {
    if (streaming || !pending || pending.length === 0) return;
    streaming = true;
    var path = pending[0];
    fetch("stream" + path.replace(/^\/assets/, "")).then(function (reply) {
      if (!reply.ok) throw new Error("status " + reply.status);
      return reply.arrayBuffer();
    }).then(function (body) {
      FS.mkdirTree(path.replace(/\/[^\/]*$/, ""));
      FS.writeFile(path, new Uint8Array(body));
      pending.splice(pending.indexOf(path), 1);
    }).catch(function (error) {
      // Offline without a kept copy: the file is given up so the game is not held for it.
      console.warn("korvane: " + path + " did not arrive (" + error + ")");
      pending.splice(pending.indexOf(path), 1);
    }).then(function () {
      streaming = false;
      streamNext();
    });
  }
  function startStreaming() {
    if (pending !== null) return;
    pending = [];
    fetch("stream.json", {cache: "no-cache"}).then(function (reply) { return reply.ok ? reply.json() : []; })
      .catch(function () { return []; }).then(function (paths) {
        pending = paths.filter(function (p) { return !FS.analyzePath(p).exists; });
        streamNext();
      });
  }
  Module.korvaneStreamPending = function (path) {
    if (pending === null) return 0;
    var at = pending.indexOf(path);
    if (at < 0) return 0;
    if (at > 0 && !streaming) pending.unshift(pending.splice(at, 1)[0]);
    if (at > 1 && streaming) pending.splice(1, 0, pending.splice(at, 1)[0]);
    return 1;
  };
  Module.korvaneStreamLeft = function () { return pending === null ? -1 : pending.length; };

  // -- [music files] -------------------------------------------------------------------------------------
  // A song file the player picks (the game's "Add music" calls openMusicPicker from a tap) or drops on the
  // page is copied into the program's memory file system under /tmp (not the saved data folder: the
  // import copies what it keeps into mymusic/, and a temp copy there would be written to IndexedDB), then
  // named to the game (korvane_music_file). The copies stay while they take little memory (the game may
  // still be reading one); past MUSIC_KEEP the oldest go. A file far over any song's size is not read.
  var MUSIC_DIR = "/tmp/korvane-music", MUSIC_LIMIT = 256 * 1048576, MUSIC_KEEP = 64 * 1048576;
  var musicSerial = 0, musicKept = [], musicQueue = Promise.resolve();
  function keepMusic(path, size) {
    musicKept.push({path: path, size: size});
    var total = musicKept.reduce(function (sum, f) { return sum + f.size; }, 0);
    while (musicKept.length > 1 && total > MUSIC_KEEP) {
      var old = musicKept.shift();
      total -= old.size;
      try { FS.unlink(old.path); FS.rmdir(old.path.replace(/\/[^\/]*$/, "")); } catch (error) { /* gone already */ }
    }
  }
  var musicTypes = "audio/*,.mp3,.ogg,.opus,.flac,.wav";
  function tellGame(path, dropped) {
    if (Module._korvane_music_file) Module.ccall("korvane_music_file", null, ["string", "number"], [path, dropped]);
  }
  // The file's own name, kept readable for the game's title fallback, but never a path of its own.
  function musicName(name) {
    var base = String(name || "song").replace(/^.*[\\\/]/, "").replace(/[\u0000-\u001f]/g, "");
    if (base === "" || base === "." || base === "..") base = "song";
    return base.length > 120 ? base.slice(base.length - 120) : base;
  }
  function handOver(file, dropped) {
    musicQueue = musicQueue.then(function () {
      if (file.size > MUSIC_LIMIT) {
        console.warn("korvane: " + file.name + " is " + Math.round(file.size / 1048576) + " MB, not read");
        tellGame("", dropped);
        return;
      }
      return file.arrayBuffer().then(function (body) {
        musicSerial += 1;
        var dir = MUSIC_DIR + "/" + musicSerial, path = dir + "/" + musicName(file.name);
        FS.mkdirTree(dir);
        FS.writeFile(path, new Uint8Array(body));
        keepMusic(path, body.byteLength);
        tellGame(path, dropped);
      }).catch(function (error) {
        console.warn("korvane: " + file.name + " could not be read (" + error + ")");
        tellGame("", dropped);
      });
    });
  }
  var picker = null;
  Module.korvaneOpenMusicPicker = function () {
    if (!inPage) { tellGame("", 0); return; }
    // Without the player's activation the browser would not open it: the game shows how to drop one.
    if (navigator.userActivation && !navigator.userActivation.isActive) {
      console.debug("korvane: the music picker needs a tap; none is recent");
      tellGame("", 0);
      return;
    }
    if (picker === null) {
      picker = document.createElement("input");
      picker.type = "file";
      picker.accept = musicTypes;
      picker.id = "korvane-music-picker";
      picker.style.display = "none";
      picker.addEventListener("change", function () {
        var chosen = picker.files && picker.files[0];
        if (chosen) handOver(chosen, 0); else tellGame("", 0);
        picker.value = "";
      });
      picker.addEventListener("cancel", function () { tellGame("", 0); });
      document.body.appendChild(picker);
    }
    picker.click();
  };
  if (inPage) {
    // The page takes files dragged over it (and nothing else: a dragged link or text is the browser's).
    var carriesFiles = function (event) {
      var types = event.dataTransfer && event.dataTransfer.types;
      return !!types && Array.prototype.indexOf.call(types, "Files") >= 0;
    };
    window.addEventListener("dragover", function (event) {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
    });
    window.addEventListener("drop", function (event) {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      Array.prototype.forEach.call(event.dataTransfer.files, function (file) { handOver(file, 1); });
    });
  }

  // -- [audio] -------------------------------------------------------------------------------------------
  // A browser lets an audio context run only after a user activation: a key, a click, a pointer or touch
  // lifted (touchstart and pointerdown of a touch do not count). Until it runs, the web host holds the
  // game and the page shows "Tap to start" in the game's language (Module.korvaneSetTexts).
  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  Module.korvaneAudioState = function () {
    var audio = audioContext();
    return audio ? audio.state : "none";
  };
  // "suspended" until a user activation; "interrupted" on some phones after a call. Decided here, not in
  // the host's EM_ASM: clang-format splits JavaScript's === there into a token the minifier rejects.
  Module.korvaneAudioWaits = function () {
    var state = Module.korvaneAudioState();
    return state === "suspended" || state === "interrupted" ? 1 : 0;
  };
  if (inPage) {
    var resume = function () {
      var audio = audioContext();
      if (audio && audio.state !== "running" && audio.state !== "closed") audio.resume();
    };
    ["touchend", "pointerup", "click", "keydown"].forEach(function (type) {
      window.addEventListener(type, resume, true);
    });
  }
  Module.korvaneTexts = {};
  Module.korvaneSetTexts = function (json) {
    try { Module.korvaneTexts = JSON.parse(json); } catch (error) { return; }
    if (Module.onKorvaneTexts) Module.onKorvaneTexts(Module.korvaneTexts);
  };
  Module.korvaneSetHeld = function (why) {
    if (Module.onKorvaneHeld) Module.onKorvaneHeld(why);
  };

  // -- [visibility] --------------------------------------------------------------------------------------
  // A hidden page gets no animation frames, but its audio plays on: the game goes to the background at
  // once (music paused, frames stopped) and comes back through the foreground path, which pauses a run
  // with its panel. The data folder is written back when the page is hidden, as it may never come back.
  if (inPage) {
    document.addEventListener("visibilitychange", function () {
      var hidden = document.visibilityState === "hidden";
      if (Module._korvane_page_visible && window.korvaneReady) Module._korvane_page_visible(hidden ? 0 : 1);
      if (hidden) syncNow();
    });
    window.addEventListener("pagehide", function () { syncNow(); });
  }

  // -- [frames and exit] ---------------------------------------------------------------------------------
  // The time of the last frames the game ran, in milliseconds (one a browser frame; a fixed-step slice
  // counts its first frame only): window.korvaneFrameMs, for the performance figures.
  var frames = [], frameCount = 0;
  Module.korvaneFrameCount = function () { return frameCount; };
  Module.korvaneFrameDone = function (ms) {
    frameCount += 1;
    // The display frame's own time (what the animation callback was given), not when the game's work
    // ended: gaps between those are the display's intervals, unblurred by how long each frame took.
    var timeline = typeof document !== "undefined" && document.timeline;
    var at = timeline && typeof timeline.currentTime === "number" ? timeline.currentTime : performance.now();
    if (Module.korvaneOnFrame) Module.korvaneOnFrame(at);
    frames.push(ms);
    if (frames.length > 1200) frames.shift();
  };
  if (typeof window !== "undefined") window.korvaneFrameMs = frames;

  Module.korvaneFirstFrame = function () {
    if (typeof window !== "undefined") window.korvaneReady = true;
    if (Module.onKorvaneReady) Module.onKorvaneReady();
    if (inPage) startStreaming();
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
