// The page around the game: checks what the browser offers, shows the loading screen, keeps the
// page still under the fingers, wakes the game's paused loop on input, saves on hide, and exposes
// the driver protocol as window.deepdeck.command(line).
(function () {
  'use strict';
  var korean = /^ko\b/i.test((navigator.languages && navigator.languages[0]) || navigator.language || '');
  var T = korean ? {
    loading: '불러오는 중…', starting: '시작하는 중…',
    webgl: 'WebGL을 쓸 수 없어 게임을 그릴 수 없습니다. 하드웨어 가속을 켜거나 다른 브라우저로 열어 주세요.',
    wasm: '이 브라우저는 WebAssembly를 지원하지 않습니다. 최신 브라우저로 열어 주세요.',
    storage: '이 브라우저에서는 저장 공간(IndexedDB)을 쓸 수 없어 진행을 저장할 수 없습니다. 사생활 보호 모드를 끄고 다시 열어 주세요.',
    failed: '게임을 시작하지 못했습니다: ',
    otherTab: '다른 탭에서 Deepdeck이 열려 있습니다. 그 탭을 닫으면 여기서 이어서 시작합니다.'
  } : {
    loading: 'Loading…', starting: 'Starting…',
    webgl: 'This browser cannot draw the game: WebGL is not available. Turn on hardware acceleration or open the game in another browser.',
    wasm: 'This browser does not run WebAssembly. Open the game in a current browser.',
    storage: 'This browser gives the game no storage (IndexedDB), so it could not keep your run. Leave private browsing and open the game again.',
    failed: 'The game could not start: ',
    otherTab: 'Deepdeck is open in another tab. Close it and the game starts here, with the same save.'
  };
  document.documentElement.lang = korean ? 'ko' : 'en';
  var $ = function (id) { return document.getElementById(id); };
  $('status').textContent = T.loading;

  function missing(text) {
    $('loading').hidden = true;
    $('missing').style.display = 'flex';
    $('missing-text').textContent = text;
    window.deepdeck.failure = text;
    window.Module = { noInitialRun: true };  // nothing else runs
  }
  function hasWebGL() {
    try {
      var c = document.createElement('canvas');
      return !!(window.WebGLRenderingContext && (c.getContext('webgl') || c.getContext('experimental-webgl')));
    } catch (e) { return false; }
  }
  window.deepdeck = { ready: false, failure: null, saves: 0,
    command: function () { return 'error: the game has not started yet'; } };

  if (typeof WebAssembly !== 'object') { missing(T.wasm); return; }
  if (!hasWebGL()) { missing(T.webgl); return; }
  if (!window.indexedDB) { missing(T.storage); return; }

  // The pull-to-refresh, the page scroll and the double-tap zoom of a drag on the page.
  ['touchmove', 'gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });

  var canvas = $('canvas');
  var wake = function () { if (window.Module && Module._deepdeck_wake) { Module._deepdeck_wake(); } };
  ['pointerdown', 'pointermove', 'pointerup', 'touchstart', 'touchmove', 'touchend', 'mousedown',
   'mousemove', 'mouseup', 'keydown', 'keyup', 'wheel'].forEach(function (type) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  });
  window.addEventListener('resize', wake);
  var hidden = function () { if (window.Module && Module._deepdeck_hidden) { Module._deepdeck_hidden(); } };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') { hidden(); } else { wake(); }
  });
  window.addEventListener('pagehide', hidden);

  window.Module = {
    canvas: canvas,
    setStatus: function (text) {
      // emscripten reports "Downloading data... (loaded/total)" while the wasm and data come in.
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) { $('progress').style.width = (100 * m[1] / m[2]).toFixed(1) + '%'; }
      else if (!text) { $('progress').style.width = '100%'; $('status').textContent = T.starting; }
    },
    onDeepdeckFirstFrame: function () {
      $('loading').hidden = true;
      window.deepdeck.ready = true;
      window.deepdeck.firstFrameMs = performance.now();
      window.deepdeck.command = function (line) {
        return Module.UTF8ToString(Module.ccall('deepdeck_command', 'number', ['string'], [String(line)]));
      };
      window.deepdeck.frames = function () {
        return { drawn: Module._deepdeck_frames(0), run: Module._deepdeck_frames(1), paused: Module._deepdeck_frames(2) === 1 };
      };
      document.dispatchEvent(new Event('deepdeck-ready'));
    },
    onDeepdeckSaved: function (err) { if (!err) { window.deepdeck.saves += 1; } },
    onDeepdeckError: function (text) { missing(T.failed + text); },
    onAbort: function (what) { missing(T.failed + what); },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  };
  // One tab per save, as one game per store on the desktop: two pages would each write their own copy
  // of the save over the other's. The lock dies with its page; a second tab waits for it, saying why.
  function startGame() {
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

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('deepdeck: no offline copy: ' + e); });
  }
})();
