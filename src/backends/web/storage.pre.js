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
  if (typeof navigator !== 'undefined' && navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().catch(function() {});
  }
});
