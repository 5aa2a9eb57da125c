// The page around the game: checks what the browser offers, fetches and compiles the program and
// its data with a loading bar over their bytes, keeps the page still under the fingers, wakes the
// game's paused loop on input, saves on hide, and exposes the driver protocol as
// window.deepdeck.command(line).
(function () {
  'use strict';
  var mark = function (name) { if (window.performance && performance.mark) { performance.mark('deepdeck:' + name); } };
  mark('boot');
  // The site's build writes the byte counts of the program and the data, and the data's file table.
  var SITE = @SITE@;
  var korean = /^ko\b/i.test((navigator.languages && navigator.languages[0]) || navigator.language || '');
  var T = korean ? {
    loading: '불러오는 중…', starting: '시작하는 중…',
    webgl: 'WebGL을 쓸 수 없어 게임을 그릴 수 없습니다. 하드웨어 가속을 켜거나 다른 브라우저로 열어 주세요.',
    wasm: '이 브라우저는 게임의 WebAssembly 프로그램을 실행할 수 없습니다. 최신 브라우저로 열어 주세요.',
    storage: '이 브라우저에서는 저장 공간(IndexedDB)을 쓸 수 없어 진행을 저장할 수 없습니다. 사생활 보호 모드를 끄고 다시 열어 주세요.',
    failed: '게임을 시작하지 못했습니다: ',
    otherTab: '다른 탭에서 Deepdeck이 열려 있습니다. 그 탭을 닫으면 여기서 이어서 시작합니다.',
    turn: '휴대폰을 세로로 돌려서 플레이해 주세요.'
  } : {
    loading: 'Loading…', starting: 'Starting…',
    webgl: 'This browser cannot draw the game: WebGL is not available. Turn on hardware acceleration or open the game in another browser.',
    wasm: 'This browser cannot run the game\'s WebAssembly program. Open the game in a current browser.',
    storage: 'This browser gives the game no storage (IndexedDB), so it could not keep your run. Leave private browsing and open the game again.',
    failed: 'The game could not start: ',
    otherTab: 'Deepdeck is open in another tab. Close it and the game starts here, with the same save.',
    turn: 'Turn your phone upright to play.'
  };
  document.documentElement.lang = korean ? 'ko' : 'en';
  var $ = function (id) { return document.getElementById(id); };
  $('status').textContent = T.loading;
  $('turn-text').textContent = T.turn;

  function missing(text) {
    if (window.deepdeck.failure) { return; }  // the first reason is the one to read
    $('loading').hidden = true;
    $('missing').style.display = 'flex';
    $('missing-text').textContent = text;
    window.deepdeck.failure = text;
    window.Module = window.Module || {};
    window.Module.noInitialRun = true;  // a glue that has not run yet starts nothing
  }
  function failed(what) { missing(T.failed + what); }
  window.deepdeck = { ready: false, failure: null, saves: 0, progress: [], firstFrameMs: 0, frameMs: [],
    command: function () { return 'error: the game has not started yet'; } };

  // The program throws and catches with WebAssembly's own exceptions: a browser older than those
  // (before 2022) is told at once, rather than failing to compile a program it downloaded.
  var exceptionsProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0,
    10, 7, 1, 5, 0, 6, 64, 11, 11]);  // one function: try, end, end
  if (typeof WebAssembly !== 'object' || !WebAssembly.validate(exceptionsProbe)) { missing(T.wasm); return; }
  if (!window.indexedDB) { missing(T.storage); return; }

  // The loading bar: nine tenths for the bytes of the program and the data as they arrive, the
  // rest for the compiled program and the game starting. It only ever grows.
  var bar = { shown: 0, wasm: 0, data: 0 };
  window.deepdeck.bytes = bar;
  function showProgress(fraction) {
    fraction = Math.min(1, fraction);
    if (fraction <= bar.shown) { return; }
    bar.shown = fraction;
    window.deepdeck.progress.push(fraction);
    $('progress').style.width = (100 * fraction).toFixed(1) + '%';
  }
  function bytesArrived(which, count) {
    bar[which] += count;
    showProgress(0.9 * Math.min(1, (bar.wasm + bar.data) / (SITE.wasm + SITE.data)));
  }
  function fetchOk(url) {
    return fetch(url, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) { throw new Error(url + ': ' + response.status + ' ' + response.statusText); }
      return response;
    });
  }
  // Reads a body to its end, counting its bytes into the bar as they arrive; resolves to a function
  // that joins them (only called when the bytes are wanted whole).
  function readCounted(response, which) {
    if (!response.body || !response.body.getReader) {
      return response.arrayBuffer().then(function (bytes) {
        bytesArrived(which, bytes.byteLength);
        mark(which + '-fetched');
        return function () { return new Uint8Array(bytes); };
      });
    }
    var reader = response.body.getReader();
    var parts = [];
    var length = 0;
    return (function next() {
      return reader.read().then(function (part) {
        if (part.done) {
          mark(which + '-fetched');
          return function () {
            var whole = new Uint8Array(length);
            for (var i = 0, at = 0; i < parts.length; at += parts[i].length, i++) { whole.set(parts[i], at); }
            parts = [];
            return whole;
          };
        }
        parts.push(part.value);
        length += part.value.length;
        bytesArrived(which, part.value.length);
        return next();
      });
    })();
  }
  // Both downloads (begun by the page's preload links) are taken up now, ahead of the 220 KB of glue
  // code (and, in a second tab, while it waits for the first). The program compiles while it
  // downloads, from the response itself, so that the browser can keep the compiled code for the
  // next visit; a copy of the body is read for the bar, and compiled instead when the server gave
  // the program some other type than application/wasm.
  var canvas = $('canvas');
  var program = fetchOk('deepdeck-web.wasm').then(function (response) {
    var counted = readCounted(response.clone(), 'wasm');
    var streamed = typeof WebAssembly.compileStreaming === 'function' ?
      WebAssembly.compileStreaming(response) : Promise.reject(new Error('no streaming compilation'));
    makeContext();
    return streamed.catch(function (e) {
      console.warn('deepdeck: compiling the program from its bytes (' + e + ')');
      return counted.then(function (bytes) { return WebAssembly.compile(bytes()); });
    });
  }).then(function (module) {
    mark('wasm-compiled');
    showProgress(0.95);
    return module;
  });
  var assets = fetchOk('deepdeck-web.data').then(function (response) {
    return readCounted(response, 'data');
  }).then(function (bytes) {
    return { files: SITE.files, bytes: bytes() };
  });
  // The game's own WebGL context, made while the program compiles on the browser's other threads
  // (a software-rendered browser spends tens of milliseconds on it), with the attributes SDL's
  // renderer asks for; the glue takes it instead of making one. Its absence is the test for WebGL.
  function makeContext() {
    var gl = null;
    try {
      gl = window.WebGLRenderingContext ? canvas.getContext('webgl', { alpha: false, depth: true, stencil: false,
        antialias: false, premultipliedAlpha: true, preserveDrawingBuffer: false }) : null;
    } catch (e) { gl = null; }
    if (!gl) { missing(T.webgl); return; }
    mark('context');
    window.Module.preinitializedWebGLContext = gl;
  }
  program.catch(function (e) { failed(String(e && e.message || e)); });
  assets.catch(function (e) { failed(String(e && e.message || e)); });


  // The pull-to-refresh, the page scroll and the double-tap zoom of a drag on the page.
  ['touchmove', 'gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });

  var wake = function () { if (window.Module && Module._deepdeck_wake) { Module._deepdeck_wake(); } };
  ['pointerdown', 'pointermove', 'pointerup', 'touchstart', 'touchmove', 'touchend', 'mousedown',
   'mousemove', 'mouseup', 'keydown', 'keyup', 'wheel'].forEach(function (type) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  });
  window.addEventListener('resize', wake);
  var hidden = function () { if (window.Module && Module._deepdeck_hidden) { Module._deepdeck_hidden(); } };
  // The sound stops while the tab is hidden (the music would play on from a pocket) and goes on
  // where it was when the tab shows again: the audio output is suspended, not the game's mixer.
  var audio = function () { return window.Module && Module.SDL2 && Module.SDL2.audioContext; };
  var silence = function () {
    var a = audio();
    if (a && a.state === 'running') { a.suspend(); window.deepdeck.soundSuspended = true; }
  };
  var resound = function () {
    var a = audio();
    if (a && window.deepdeck.soundSuspended) { a.resume(); }
    window.deepdeck.soundSuspended = false;
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') { silence(); hidden(); } else { resound(); wake(); }
  });
  window.addEventListener('pagehide', hidden);

  // Replays as files. Export hands the page a file to give the player: the share sheet where the
  // browser shares files (a phone), otherwise a download. Open on the records box asks for one
  // through a file picker, and a file dropped on the page opens the same way; the page reads no
  // more of it than a replay can hold, and the game says what is wrong with anything else.
  var REPLAY_BYTES = 4 * 1024 * 1024;
  var picker = document.createElement('input');
  picker.type = 'file';
  picker.accept = '.ddr';
  picker.id = 'replay-file';
  picker.hidden = true;
  document.body.appendChild(picker);
  function openReplay(file) {
    if (!window.deepdeck.ready || !file) { return; }
    file.slice(0, REPLAY_BYTES + 1).arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      var at = Module._malloc(Math.max(1, bytes.length));
      Module.HEAPU8.set(bytes, at);
      Module.ccall('deepdeck_open_replay', null, ['string', 'number', 'number', 'number'],
        [String(file.name || ''), at, bytes.length, file.size]);
      Module._free(at);
    }).catch(function (e) { console.warn('deepdeck: cannot read ' + file.name + ': ' + e); });
  }
  picker.addEventListener('change', function () {
    if (picker.files && picker.files[0]) { openReplay(picker.files[0]); }
    picker.value = '';
  });
  document.addEventListener('dragover', function (e) { e.preventDefault(); });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    var files = e.dataTransfer && e.dataTransfer.files;
    if (files && files.length) { openReplay(files[0]); }
  });
  function download(name, blob) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
  }
  function offerFile(name, bytes) {
    var blob = new Blob([bytes], { type: 'application/octet-stream' });
    var file = typeof File === 'function' ? new File([blob], name, { type: 'application/octet-stream' }) : null;
    window.deepdeck.offered = (window.deepdeck.offered || 0) + 1;
    if (file && navigator.canShare && navigator.share && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file], title: name }).catch(function (e) {
        if (!e || e.name !== 'AbortError') { download(name, blob); }  // the player closing the sheet is an answer
      });
      return;
    }
    download(name, blob);
  }

  window.Module = {
    canvas: canvas,
    onDeepdeckPickReplay: function () { picker.click(); },
    onDeepdeckFile: offerFile,
    deepdeckAssets: assets,
    // The glue's own loader would fetch the program only once the glue has arrived.
    instantiateWasm: function (imports, receive) {
      program.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          mark('wasm-instantiated');
          $('status').textContent = T.starting;
          receive(instance, module);
        });
      }).catch(function (e) { failed(String(e && e.message || e)); });
      return {};
    },
    onDeepdeckFirstFrame: function () {
      showProgress(1);
      $('loading').hidden = true;
      window.deepdeck.ready = true;
      window.deepdeck.firstDrawMs = performance.now();
      // The draw's commands are only issued here: the player sees them once the browser composites,
      // which the next animation frame follows. That is the first frame; the two after it say how
      // long the frames behind it take (the sounds made, the rest of the start-up).
      var frameStarts = [];
      var next = function (at) {
        frameStarts.push(performance.now());
        if (frameStarts.length === 1) {
          mark('first-frame');
          window.deepdeck.firstFrameMs = frameStarts[0];
        } else {
          window.deepdeck.frameMs.push(frameStarts[frameStarts.length - 1] - frameStarts[frameStarts.length - 2]);
        }
        if (frameStarts.length < 3) { requestAnimationFrame(next); } else { document.dispatchEvent(new Event('deepdeck-shown')); }
      };
      requestAnimationFrame(next);
      window.deepdeck.command = function (line) {
        return Module.UTF8ToString(Module.ccall('deepdeck_command', 'number', ['string'], [String(line)]));
      };
      window.deepdeck.frames = function () {
        return { drawn: Module._deepdeck_frames(0), run: Module._deepdeck_frames(1), paused: Module._deepdeck_frames(2) === 1 };
      };
      document.dispatchEvent(new Event('deepdeck-ready'));
    },
    onDeepdeckSaved: function (err) { if (!err) { window.deepdeck.saves += 1; } },
    onDeepdeckError: function (text) { failed(text); },
    onAbort: function (what) { failed(String(what)); },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  };
  // One tab per save, as one game per store on the desktop: two pages would each write their own copy
  // of the save over the other's. The lock dies with its page; a second tab waits for it, saying why.
  function startGame() {
    if (window.deepdeck.failure) { return; }
    mark('glue');
    var script = document.createElement('script');
    script.src = 'deepdeck-web.js';
    script.async = true;
    document.body.appendChild(script);
  }
  if (navigator.locks && navigator.locks.request) {
    var granted = false;
    var notice = setTimeout(function () {
      if (!granted) { $('status').textContent = T.otherTab; window.deepdeck.waitingForTab = true; }
    }, 500);
    navigator.locks.request('deepdeck-save', function () {
      granted = true;
      clearTimeout(notice);
      window.deepdeck.waitingForTab = false;
      $('status').textContent = T.loading;
      startGame();
      return new Promise(function () {});  // held while the page lives
    });
  } else {
    startGame();
  }

  // The offline copy is fetched once the game's first frames are on screen: on a first visit its
  // downloads and its worker's start would otherwise share the line and the machine with them.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    document.addEventListener('deepdeck-shown', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('deepdeck: no offline copy: ' + e); });
    }, { once: true });
  }
})();
