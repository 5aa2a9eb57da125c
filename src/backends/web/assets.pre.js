// Runs before the program: writes the game's files (the asset folder, packed into one data file
// by the site's build) to /assets. The page fetched them (Module.deepdeckAssets, a promise of
// {files: [[path, start, end], ...], bytes: Uint8Array}) while this script and the wasm were still
// on their way, so they are usually in before the wasm is ready.
Module.preInit = [].concat(Module.preInit || []);
Module.preInit.push(function() {
  addRunDependency('deepdeck-assets');
  Promise.resolve(Module['deepdeckAssets']).then(function(pack) {
    if (!pack) {
      throw new Error('the page gave no data file');
    }
    pack.files.forEach(function(entry) {
      var path = entry[0];
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, pack.bytes.subarray(entry[1], entry[2]), {canOwn: true});
    });
    removeRunDependency('deepdeck-assets');
  }).catch(function(e) {
    abort('the game\'s files did not load (' + e + ')');
  });
});
