// Runs before the program: mounts the browser's persistent storage (IndexedDB) on /save and fills
// it from there, so the store opens on the player's last save. Asks the browser to keep the storage
// when space runs low. A pre-init step rather than a pre-run one: the read from IndexedDB then runs
// while the wasm is still being instantiated instead of after it.
Module.preInit = [].concat(Module.preInit || []);
Module.preInit.push(function() {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('deepdeck-save');
  FS.syncfs(true, function(err) {
    if (err) {
      console.warn('deepdeck: cannot read the save from the browser\'s storage (' + err + '); starting without it');
    }
    removeRunDependency('deepdeck-save');
  });
  // The journal's second copy (JournaledStore): localStorage survives a reload and a closed tab,
  // but a killed browser may lose its last seconds; an IndexedDB write reaches the disk's cache
  // within milliseconds. Read here, before the program starts, like the save.
  addRunDependency('deepdeck-journal');
  var journalRead = false;
  var journalDone = function() { if (!journalRead) { journalRead = true; removeRunDependency('deepdeck-journal'); } };
  try {
    var opening = indexedDB.open('deepdeck-journal', 1);
    opening.onupgradeneeded = function() { opening.result.createObjectStore('journal'); };
    opening.onerror = function() {
      console.warn('deepdeck: cannot open the journal in the browser\'s storage (' + opening.error + '); starting without it');
      journalDone();
    };
    opening.onsuccess = function() {
      var db = opening.result;
      Module.deepdeckJournalDb = db;
      try {
        var get = db.transaction('journal', 'readonly').objectStore('journal').get('journal');
        get.onsuccess = function() { Module.deepdeckJournalIdb = typeof get.result === 'string' ? get.result : null; journalDone(); };
        get.onerror = function() { journalDone(); };
      } catch (e) { journalDone(); }
    };
  } catch (e) {
    journalDone();
  }
  if (typeof navigator !== 'undefined' && navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().catch(function() {});
  }
});
