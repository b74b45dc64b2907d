// The page around the game: the game's options from the address's parameters, the loading
// bar, the saved store in the browser's persistent storage (IndexedDB), sound unlocked by the
// first press, and the frame timings the web test reads.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const fill = document.getElementById("fill");
  const statusLine = document.getElementById("status");
  const params = new URLSearchParams(location.search);

  // What the page and the tests can see of a run.
  const run = (window.sunrise = {
    exitStatus: null,   // the game's exit status once it has closed
    firstFrameMs: null, // from navigation to the first frame drawn
    frameWorkMs: [],    // per frame: the game's work, in milliseconds
    storeSyncs: 0,      // copies of the store to persistent storage that have finished
    storeError: null,   // why the store cannot be kept, when it cannot
    syncing: false,
  });

  function showStatus(text, isError) {
    statusLine.textContent = text;
    statusLine.classList.toggle("error", !!isError);
  }

  // The address's parameters, as the game's own options. Values go to the game as they are
  // (it checks them, as it checks its command line); files it writes live in /out.
  const args = ["--data-dir", "/data", "--log", "/tmp/sunrise.log"];
  const valued = ["stage", "seed", "scene", "frames", "frame-time", "window"];
  for (const name of valued) {
    if (params.has(name)) args.push("--" + name, params.get(name));
  }
  const written = { "dump-scene": "scene.json", "dump-settings": "settings.json",
                    "frame-stats": "frame-stats.json", "record": "record.json" };
  for (const [name, file] of Object.entries(written)) {
    if (params.has(name)) args.push("--" + name, "/out/" + file);
  }
  // A window size asked for is kept as asked, centred; otherwise the game fills the window.
  const size = /^(\d{1,5})x(\d{1,5})$/.exec(params.get("window") || "");
  if (size) {
    canvas.classList.add("fixed");
    canvas.style.width = size[1] + "px";
    canvas.style.height = size[2] + "px";
  }

  // A replay file from this same site, fetched before the game starts.
  function replayUrl() {
    const value = params.get("replay");
    let url = null;
    try {
      url = new URL(value, location.href);
    } catch (e) {}
    if (!url || url.origin !== location.origin) {
      throw new Error("the replay must be a file of this site: " + value);
    }
    return url;
  }

  // Copies of the store to persistent storage: one at a time, and one more after it when
  // something changed while it ran, so the last change always arrives.
  let syncAgain = false;
  function syncStore() {
    if (run.storeError) return;
    if (run.syncing) {
      syncAgain = true;
      return;
    }
    run.syncing = true;
    FS.syncfs(false, function (err) {
      run.syncing = false;
      if (err) console.error("sunrise: the saved progress could not be stored", err);
      else run.storeSyncs++;
      if (syncAgain) {
        syncAgain = false;
        syncStore();
      }
    });
  }

  // Browsers start sound only after the player has pressed something.
  function unlockAudio() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume();
  }
  for (const type of ["pointerdown", "touchend", "keydown", "mousedown"]) {
    document.addEventListener(type, unlockAudio, { capture: true, passive: true });
  }
  // A phone's browser going to the background may never come back: store now.
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden" && run.started) syncStore();
  });
  window.addEventListener("pagehide", function () {
    if (run.started) syncStore();
  });
  // The page must not scroll or zoom under a finger drawing a rope.
  for (const type of ["touchstart", "touchmove", "gesturestart"]) {
    canvas.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  }

  let frameStart = 0;
  window.Module = {
    canvas: canvas,
    arguments: args,
    noInitialRun: false,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    preRun: [function () {
      FS.mkdir("/data");
      FS.mkdir("/out");
      FS.mount(IDBFS, {}, "/data");
      // The saved progress, read back from the browser's storage before the game opens it.
      addRunDependency("sunrise-store");
      FS.syncfs(true, function (err) {
        if (err) {
          // Without storage (blocked, private mode) the game plays; nothing is kept.
          run.storeError = String(err);
          console.error("sunrise: no persistent storage; progress is not kept", err);
        }
        removeRunDependency("sunrise-store");
      });
      // Without its replay the game does not start: the dependency is never removed.
      if (!params.has("replay")) return;
      addRunDependency("sunrise-replay");
      let url = null;
      try {
        url = replayUrl();
      } catch (e) {
        Module.onAbort(e.message);
        return;
      }
      {
        fetch(url).then(function (r) {
          if (!r.ok) throw new Error("replay " + url.pathname + ": HTTP " + r.status);
          return r.arrayBuffer();
        }).then(function (data) {
          FS.writeFile("/tmp/replay.json", new Uint8Array(data));
          args.push("--replay", "/tmp/replay.json");
          removeRunDependency("sunrise-replay");
        }).catch(function (e) { Module.onAbort(e.message); });
      }
    }],
    onRuntimeInitialized: function () { run.started = true; },
    setStatus: function (text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) {
        fill.style.width = Math.min(100, (100 * Number(m[1])) / Number(m[2])) + "%";
        showStatus("Loading…");
      } else if (!text) {
        fill.style.width = "100%";
      }
    },
    onAbort: function (what) {
      loading.classList.remove("gone");
      showStatus("Sunrise could not start: " + what, true);
    },
    preMainLoop: function () { frameStart = performance.now(); },
    postMainLoop: function () {
      const now = performance.now();
      if (run.firstFrameMs === null) {
        run.firstFrameMs = now;
        loading.classList.add("gone");
        canvas.focus();
      }
      if (run.frameWorkMs.length < 100000) run.frameWorkMs.push(now - frameStart);
    },
    onStoreChanged: syncStore,
    onGameExit: function (status) {
      run.exitStatus = status;
      syncStore();
      loading.classList.remove("gone");
      fill.parentNode.style.display = "none";
      showStatus(status === 0 ? "Thanks for playing." : "Sunrise stopped (" + status + ").",
                 status !== 0);
      document.getElementById("again").style.display = "block";
    },
  };
  if (typeof WebAssembly !== "object") {
    showStatus("This browser cannot run Sunrise (no WebAssembly).", true);
  }
})();
