// The page's side of the game (linked in front of the compiled program).
// Saves: /data is an IndexedDB-backed folder. It is read in before main runs
// and copied back after every frame that saved (Module.trawlSyncSaves, called
// by the game), so a reload, a closed tab or a killed browser keeps the
// progress. Two tabs share one store: each copy writes the whole folder in
// one transaction, so the tab that saved last wins whole.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('trawl-saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('trawl: the saved progress cannot be read (' + err + '); starting fresh');
    removeRunDependency('trawl-saves');
  });
});

var trawlSyncing = false;
var trawlSyncAgain = false;
Module.trawlSyncSaves = function () {
  if (trawlSyncing) {
    trawlSyncAgain = true;  // a save came while the last copy was on its way
    return;
  }
  trawlSyncing = true;
  FS.syncfs(false, function (err) {
    trawlSyncing = false;
    Module.trawlStores = (Module.trawlStores || 0) + 1;
    if (err) console.error('trawl: the progress could not be stored in the browser (' + err + ')');
    if (trawlSyncAgain) {
      trawlSyncAgain = false;
      Module.trawlSyncSaves();
    } else if (Module.onSavesStored) {
      Module.onSavesStored(err);
    }
  });
};
Module.trawlSavesPending = function () { return trawlSyncing || trawlSyncAgain; };
// What the saves folder holds (name, size, time), for the page tests.
Module.trawlDataFiles = function () {
  return FS.readdir('/data').filter(function (n) { return n != '.' && n != '..'; }).map(function (n) {
    var st = FS.stat('/data/' + n);
    return { name: n, size: st.size, mtime: st.mtime.getTime() };
  });
};

if (typeof window != 'undefined') (function () {
  // A phone's pixel ratio of 3 would draw nine times the pixels of ratio 1;
  // two keeps it sharp and at full frame rate. SDL reads the ratio from here.
  var ratio = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
  var cap = Module.maxPixelRatio || 2;
  if (ratio && ratio.get && ratio.configurable) {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      enumerable: true,
      get: function () { return Math.min(ratio.get.call(window), cap); },
    });
  }
  // Browsers start sound only after a gesture: the first tap, click or key
  // resumes it (SDL's context starts suspended and plays nothing until then).
  var resume = function () {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state == 'suspended') ctx.resume();
  };
  ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (e) {
    document.addEventListener(e, resume, { capture: true });
  });
})();
