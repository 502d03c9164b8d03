// The page's half of the web build, run before the game's code: the command line from the
// page's address, the writable folder kept in IndexedDB, the touch script of a replayable run.
(function() {
  var params = new URLSearchParams(window.location.search);
  var args = ["--res", "/res"];
  var note = function(text) {
    var box = document.getElementById("note");
    if (!box) return;
    box.textContent = text;
    box.style.display = text ? "block" : "none";
  };

  var lang = params.get("lang");
  if (lang !== "ko" && lang !== "en")
    lang = (navigator.language || "").toLowerCase().indexOf("ko") === 0 ? "ko" : "en";
  args.push("--lang", lang);
  ["seed", "server", "screen"].forEach(function(name) {
    var value = params.get(name);
    if (value) args.push("--" + name, value);
  });
  if (params.has("verbose")) args.push("--verbose");

  // frames=N: the virtual clock, a fresh folder, frames 0 to N, then the page stops on N.
  var frames = params.get("frames");
  var replay = frames !== null && /^[0-9]{1,8}$/.test(frames);
  if (replay) {
    args.push("--headless", "--frames", String(Number(frames) + 1));
  } else {
    args.push("--data", "/data/");
    if (lang === "ko" && !params.get("server"))
      note("한국어 모드는 게임 서버가 필요합니다: 주소 뒤에 ?lang=ko&server=https://서버 를 붙이세요. " +
           "/ Korean mode needs a game server in the browser: add &server=https://host to the address.");
  }

  // Only a script from the page's own site: the address is the page's to give, not a third party's.
  var script = params.get("script");
  var scriptUrl = null;
  if (script) {
    try {
      scriptUrl = new URL(script, window.location.href);
      if (scriptUrl.origin !== window.location.origin) scriptUrl = null;
    } catch (e) {
      scriptUrl = null;
    }
    if (!scriptUrl) note("script= must be a file of this site: " + script);
    else args.push("--input", "/script.txt");
  }

  Module["arguments"] = args;
  Module["canvas"] = document.getElementById("canvas");
  Module["print"] = function(text) { console.log(text); };
  Module["printErr"] = function(text) { console.warn(text); };
  Module["preRun"] = Module["preRun"] || [];
  Module["preRun"].push(function() {
    if (scriptUrl) {
      addRunDependency("tamble-script");
      fetch(scriptUrl.href, {cache: "no-store"})
        .then(function(r) { if (!r.ok) throw new Error("HTTP " + r.status); return r.text(); })
        .then(function(text) { FS.writeFile("/script.txt", text); })
        .catch(function(e) { note("cannot load the touch script: " + e); FS.writeFile("/script.txt", ""); })
        .then(function() { removeRunDependency("tamble-script"); });
    }
    if (replay) return;
    // The writable folder: read back from IndexedDB before the game starts, written back after
    // every file the game closes or renames in it. A save is written aside and renamed over the
    // old one; one flush commits both in one IndexedDB transaction.
    FS.mkdir("/data");
    FS.mount(IDBFS, {}, "/data");
    addRunDependency("tamble-data");
    FS.syncfs(true, function(err) {
      if (err) console.warn("data: cannot read the saved folder: " + err);
      removeRunDependency("tamble-data");
    });
    var flushing = false, again = false, queued = false;
    var flush = function() {
      queued = false;
      if (flushing) { again = true; return; }
      flushing = true;
      FS.syncfs(false, function(err) {
        flushing = false;
        if (err) console.warn("data: cannot keep the saved folder: " + err);
        if (again) { again = false; flush(); }
      });
    };
    var changed = function(path) {
      if (!path || path.indexOf("/data/") !== 0 || queued) return;
      queued = true;
      setTimeout(flush, 0);  // after the frame that wrote it
    };
    var close = FS.close;
    FS.close = function(stream) {
      var path = stream && stream.path, writing = stream && (stream.flags & 3) !== 0;
      var result = close.apply(FS, arguments);
      if (writing) changed(path);
      return result;
    };
    var rename = FS.rename;
    FS.rename = function(from, to) {
      var result = rename.apply(FS, arguments);
      changed(to);
      return result;
    };
    var unlink = FS.unlink;
    FS.unlink = function(path) {
      var result = unlink.apply(FS, arguments);
      changed(path);
      return result;
    };
    window.addEventListener("pagehide", flush);
    document.addEventListener("visibilitychange", function() {
      if (document.hidden) flush();
    });
  });
})();
