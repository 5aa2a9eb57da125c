// The browser test of the web build: Debian's chromium, driven by puppeteer-core, plays the site in
// build/web as a phone would (touch taps and swipes on a portrait screen), and checks through the
// page's driver protocol (window.deepdeck.command) the same state the desktop tests check.
//
//   node browser.mjs SITE_DIR SCREENSHOT_DIR
//
// 1. New game, a gold card, a swipe, a battle won; reload; Continue shows the same run.
// 2. A Korean browser: a monster card in Korean.
// 2b. On a phone in both languages: Back closes the open box (and leaves once nothing is open);
//    vibration at a blow taken and a record filed, none once it is turned off.
// 2c. Two tabs of one save, in both languages: Play here moves the game with every change, and back.
// 3. A phone: small screen at DPR 3, a notch and a home bar, the CPU slowed 4x, a throttled line;
//    the loading bar, the canvas's fit, a tap, a swipe, a reload and a battle's hit points.
// 4. What the player sees when the browser lacks WebGL or the data does not arrive.
// 5. Replays: a run to a defeat, Watch at 1x, 2x and 4x, Export (a download), the file opened in a
//    fresh profile (the records box's picker), a replay made by the desktop build dropped on the
//    page, and a file cut short; each ends as the desktop build's `--headless --replay` ends it.
// Every wait is on a signal from the page (the first frame, a node shown, a text), bounded.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, existsSync, mkdirSync, statSync, readdirSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join, extname, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const [siteArg, shotsArg, nativeArg] = process.argv.slice(2);
const site = resolve(siteArg || 'build/web');
const shots = resolve(shotsArg || 'docs/screenshots');
const PATIENCE = 60000;  // bounds a hang; the steps take well under a second each
mkdirSync(shots, { recursive: true });

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
const server = createServer((req, res) => {
  const path = new URL(req.url, 'http://x').pathname;
  const file = join(site, path === '/' ? 'index.html' : path);
  if (!file.startsWith(site) || !existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/`;

const chromium = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
let passed = 0;
let failed = 0;
const failures = [];

async function launch(lang, reuse) {
  const profile = reuse || mkdtempSync(join(tmpdir(), 'deepdeck-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, `--lang=${lang}`, `--accept-lang=${lang}`,
    // WebGL on the software rasteriser, as a machine without a GPU has it.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // The sound starts without a tap, so that the hidden tab's silence can be checked.
    '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: false, args,
    env: { ...process.env, LANGUAGE: lang.replace('-', '_'), LANG: lang.replace('-', '_') + '.UTF-8' } });
  browser.profile = profile;
  return browser;
}

async function open(browser, lang, screen = { width: 390, height: 844, deviceScaleFactor: 2 }) {
  const page = await browser.newPage();
  await page.setExtraHTTPHeaders({ 'Accept-Language': lang });
  await page.emulate({ viewport: { ...screen, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36' });
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') console.log('console: ' + m.text()); });
  return page;
}

// Loads the page and waits for its first frame; returns the page's own account of the start-up:
// the first frame's time after navigation and the marks on its performance timeline, in ms.
async function load(page, how) {
  if (how === 'reload') await page.reload(); else await page.goto(url);
  await page.waitForFunction(() => window.deepdeck && (window.deepdeck.ready || window.deepdeck.failure), { timeout: PATIENCE });
  const failure = await page.evaluate(() => window.deepdeck.failure);
  if (failure) throw new Error('the page reports: ' + failure);
  // The first frame is the animation frame after the first draw, once the browser has composited it.
  await page.waitForFunction(() => window.deepdeck.firstFrameMs > 0, { timeout: PATIENCE });
  return page.evaluate(() => ({
    firstFrame: Math.round(window.deepdeck.firstFrameMs),
    marks: performance.getEntriesByType('mark').filter((m) => m.name.startsWith('deepdeck:'))
      .map((m) => `${m.name.slice(9)} ${Math.round(m.startTime)}`).join(', '),
    progress: window.deepdeck.progress,
    bytes: { wasm: window.deepdeck.bytes.wasm, data: window.deepdeck.bytes.data }
  }));
}

const command = (page, line) => page.evaluate((l) => window.deepdeck.command(l), line);
async function node(page, path) {
  const answer = await command(page, 'get ' + path);
  if (answer.startsWith('error')) throw new Error(`get ${path}: ${answer}`);
  return JSON.parse(answer);
}
// Waits until the node's state holds every member of want.
async function until(page, path, want) {
  try {
    await page.waitForFunction((p, w) => {
      const a = window.deepdeck.command('get ' + p);
      if (a.startsWith('error')) return false;
      const got = JSON.parse(a);
      return Object.entries(w).every(([k, v]) => JSON.stringify(got[k]) === JSON.stringify(v));
    }, { timeout: PATIENCE, polling: 50 }, path, want);
  } catch (e) {
    const last = await command(page, 'get ' + path).catch(() => '(no answer)');
    throw new Error(`${path} never held ${JSON.stringify(want)}; it holds ${last}`);
  }
}

// A node's centre in page pixels: the layout is 720 x 1280 units, y up, fitted and letterboxed.
async function where(page, path) {
  const [sx, sy] = (await node(page, path)).screen;
  return page.evaluate((x, y) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const s = Math.min(r.width / 720, r.height / 1280);
    return { x: r.left + (r.width - 720 * s) / 2 + x * s, y: r.top + (r.height - 1280 * s) / 2 + (1280 - y) * s };
  }, sx, sy);
}
// Waits until the game's loop has paused itself: every animation is over, so a screenshot shows
// the settled picture.
async function settled(page) {
  await page.waitForFunction(() => window.deepdeck.frames().paused, { timeout: PATIENCE, polling: 50 });
}
// Waits until the last change is in the browser's storage: the loop has settled (so the frame's
// commit has asked for a write) and a write begun after that request has finished.
async function saved(page) {
  await settled(page);
  await page.waitForFunction(() => {
    const s = window.Module && window.Module.deepdeckSave;
    return s && s.covered >= s.asked;
  }, { timeout: PATIENCE, polling: 50 });
}
async function shot(page, name) {
  await settled(page);
  await page.screenshot({ path: join(shots, name) });
}
async function tap(page, path) {
  const p = await where(page, path);
  await page.touchscreen.tap(p.x, p.y);
}
// The face-down card, once a finger can open it: the card swiped away has gone (the face-down one
// shows under it while it flies, and a tap then is not taken).
async function faceDownCard(page) {
  await until(page, 'MainOpenCard', { shown: false });
  await until(page, 'BackCard', { shown: true });
}
async function swipe(page, path, direction) {
  const p = await where(page, path);
  const dx = direction === 'right' ? 1 : -1;
  await page.touchscreen.touchStart(p.x, p.y);
  for (let i = 1; i <= 8; i++) {
    await page.touchscreen.touchMove(p.x + dx * i * 22, p.y);
    await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok())));
  }
  await page.touchscreen.touchEnd();
}

// Two fingers: the first presses the card and drags it a little; a second lands elsewhere and
// lifts; then the first drags on past the edge line and lifts. Only the first finger moves the card.
async function twoFingerSwipe(page, path, elsewhere) {
  const p = await where(page, path);
  const q = await where(page, elsewhere);
  const cdp = await page.createCDPSession();
  const frame = () => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok())));
  const one = (x) => ({ x, y: p.y, id: 1 });
  const two = { x: q.x, y: q.y, id: 2 };
  const send = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  await send('touchStart', [one(p.x)]);
  for (let i = 1; i <= 3; i++) { await send('touchMove', [one(p.x + i * 22)]); await frame(); }
  await send('touchStart', [one(p.x + 66), two]);
  await frame();
  // The second finger lifts: a move that leaves it out (a touchEnd would end every touch).
  await send('touchMove', [one(p.x + 66)]);
  for (let i = 4; i <= 8; i++) { await send('touchMove', [one(p.x + i * 22)]); await frame(); }
  await send('touchEnd', []);
  await cdp.detach();
}

async function step(name, fn) {
  try {
    await fn();
    passed += 1;
    console.log('ok   ' + name);
  } catch (e) {
    failed += 1;
    failures.push(name);
    console.log('FAIL ' + name + '\n  ' + String(e && e.stack || e).split('\n').slice(0, 4).join('\n  '));
  }
}

const english = await launch('en-US');
try {
  const page = await open(english, 'en-US');
  let started = null;
  await step('the page loads and shows the title', async () => {
    started = await load(page);
    console.log(`     first frame ${started.firstFrame} ms after navigation (${started.marks})`);
    await until(page, 'IntroPagePanel', { shown: true });
    await until(page, 'LoadBtn', { interactable: false });
    await shot(page, 'web-title.png');
  });
  await step('new game and a gold card by touch', async () => {
    await tap(page, 'NewGameBtn');
    await until(page, 'MainPagePanel', { shown: true });
    await faceDownCard(page);
    await command(page, 'rolls 1 1 0');
    await tap(page, 'BackCard');
    await until(page, 'CardTitle', { text: 'Gold' });
    await shot(page, 'web-card.png');
  });
  await step('a swipe takes the card, and a battle is won', async () => {
    await swipe(page, 'MainOpenCard', 'right');
    await faceDownCard(page);
    // The monster (the Red Dragon), then the battle's draws, as the load-game scenario has them.
    await command(page, 'rolls 4 5 0 0 0 1 1 0 0');
    await tap(page, 'BackCard');
    await until(page, 'CardTitle', { text: 'Red Dragon' });
    await command(page, 'store set monsterHp int 1');
    await swipe(page, 'MainOpenCard', 'right');
    await until(page, 'SecondCardPanel/GreyCardTitle', { text: 'win' });
    const kills = JSON.parse(await command(page, 'store get killCount'));
    if (kills.value !== 1) throw new Error('killCount is ' + JSON.stringify(kills));
    await shot(page, 'web-battle-won.png');
  });
  await step('after a reload Continue shows the same run', async () => {
    // The save reaches the browser's storage within a second of the last change.
    await saved(page);
    await load(page, 'reload');
    await until(page, 'IntroPagePanel', { shown: true });
    await until(page, 'LoadBtn', { interactable: true });
    await tap(page, 'LoadBtn');
    // Closed on the result card, continued on it: its swipe still leads to the reward.
    await until(page, 'SecondCardPanel/GreyCardTitle', { text: 'win' });
    await until(page, 'SecondCardPanel', { shown: true });
    await until(page, 'KillCountDisplay', { text: 'Kill Count 1' });
    await until(page, 'GoldDisplay', { text: '[ 2/6 ]  Gold' });
    await shot(page, 'web-continue.png');
    await command(page, 'rolls 1 1 3');
    await swipe(page, 'SecondCardPanel', 'right');
    await until(page, 'ThirdGreyCardPanel/GreyCardDes', { text: '+ 3 Armor' });
    await swipe(page, 'ThirdGreyCardPanel', 'right');
  });
  await step('an idle page draws nothing', async () => {
    await faceDownCard(page);
    await settled(page);
    const before = await page.evaluate(() => window.deepdeck.frames());
    await page.evaluate(() => new Promise((ok) => setTimeout(ok, 2000)));  // the span measured, not a wait for a state
    const after = await page.evaluate(() => window.deepdeck.frames());
    console.log(`     idle 2 s: ${after.drawn - before.drawn} frames drawn, ${after.run - before.run} run`);
    if (after.drawn !== before.drawn || after.run !== before.run) throw new Error('the idle page ran frames');
  });
  await step('a second tab waits for the first, and plays the same save once it closes', async () => {
    const kills = await command(page, 'store get killCount');
    const second = await open(english, 'en-US,en');
    await second.goto(url);
    await second.waitForFunction(() => window.deepdeck && window.deepdeck.waitingForTab, { timeout: PATIENCE });
    if (await second.evaluate(() => window.deepdeck.ready)) throw new Error('the second tab started while the first played');
    await page.close();
    await second.waitForFunction(() => window.deepdeck.ready || window.deepdeck.failure, { timeout: PATIENCE });
    const again = await command(second, 'store get killCount');
    if (again !== kills) throw new Error(`the second tab reads killCount ${again}, the first had ${kills}`);
  });
} finally {
  await english.close();
  rmSync(english.profile, { recursive: true, force: true });
}

const korean = await launch('ko-KR');
try {
  const page = await open(korean, 'ko-KR,ko');
  await step('a Korean browser gets the game in Korean', async () => {
    await load(page);
    const lang = await page.evaluate(() => navigator.languages[0]);
    if (!/^ko/.test(lang)) throw new Error('the browser reports ' + lang);
    await until(page, 'IntroPagePanel', { shown: true });
    await shot(page, 'web-title-ko.png');
    await tap(page, 'NewGameBtn');
    await faceDownCard(page);
    await command(page, 'rolls 4 5 0 0');  // the Red Dragon, whose name the text table translates
    await tap(page, 'BackCard');
    await page.waitForFunction(() => /[\uac00-\ud7a3]/.test(JSON.parse(window.deepdeck.command('get CardTitle')).text || ''),
      { timeout: PATIENCE, polling: 50 });
    await shot(page, 'web-card-ko.png');
  });
  await step('the sound stops while the tab is hidden and goes on when it shows again', async () => {
    const state = () => page.evaluate(() => { const a = window.Module.SDL2 && window.Module.SDL2.audioContext; return a ? a.state : 'none'; });
    await page.waitForFunction(() => { const a = window.Module.SDL2 && window.Module.SDL2.audioContext; return a && a.state === 'running'; },
      { timeout: PATIENCE, polling: 50 });
    const show = (visibility) => page.evaluate((v) => {
      Object.defineProperty(document, 'visibilityState', { get: () => v, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, visibility);
    await show('hidden');
    await page.waitForFunction(() => window.Module.SDL2.audioContext.state === 'suspended', { timeout: PATIENCE, polling: 50 })
      .catch(async () => { throw new Error('the hidden tab still sounds: ' + await state()); });
    await show('visible');
    await page.waitForFunction(() => window.Module.SDL2.audioContext.state === 'running', { timeout: PATIENCE, polling: 50 })
      .catch(async () => { throw new Error('the sound did not come back: ' + await state()); });
  });
  await step('a second finger on the screen neither drops nor steals the card the first is swiping', async () => {
    await settled(page);
    await twoFingerSwipe(page, 'MainOpenCard', 'MenuBar/ItemBtn');
    // The Red Dragon's card went: its battle begins, and the item box the second finger touched stays shut.
    await until(page, 'SecondPagePanel', { shown: true });
    await until(page, 'ItemBox', { shown: false });
    await until(page, 'MainOpenCard', { shown: false });
  });
} finally {
  await korean.close();
  rmSync(korean.profile, { recursive: true, force: true });
}
// On a phone, in both languages: the browser's Back closes what is open (and leaves the page once
// nothing is), and the game vibrates at a blow taken and a record filed, unless the player turned
// it off. navigator.vibrate is stubbed to count its calls.
const DEFEAT = ['store set killCount int 3', 'store set playerHp int 1', 'store set playerArmor int 0', 'rolls 4 5 0 0'];
for (const lang of ['en-US', 'ko-KR']) {
  const short = lang.slice(0, 2);
  const browser = await launch(lang);
  try {
    const page = await open(browser, lang === 'ko-KR' ? 'ko-KR,ko' : lang, { width: 360, height: 640, deviceScaleFactor: 3 });
    await page.evaluateOnNewDocument(() => {
      window.vibrations = [];
      Object.defineProperty(navigator, 'vibrate', { configurable: true,
        value: (pattern) => { window.vibrations.push([].concat(pattern)); return true; } });
    });
    const entry = (want) => page.waitForFunction((w) => window.deepdeck.back.entry === w && !window.deepdeck.back.leaving,
      { timeout: PATIENCE, polling: 50 }, want);
    await step(`in ${short} the browser's Back closes the open box, the exit question, then the settings box`, async () => {
      await page.goto('about:blank');
      await load(page);
      await tap(page, 'NewGameBtn');
      await faceDownCard(page);
      await page.evaluate(() => { window.samePage = true; });
      await tap(page, 'MenuBar/ItemBtn');
      await until(page, 'ItemBox', { shown: true });
      await entry(true);
      await page.goBack({ timeout: PATIENCE });
      await until(page, 'ItemBox', { shown: false });
      await tap(page, 'MenuBar/SettingBtn');
      await until(page, 'SetBox', { shown: true });
      await tap(page, 'SetBox/ExitBtn');
      await until(page, 'ExitConfirm', { shown: true });
      await entry(true);
      await page.goBack({ timeout: PATIENCE });
      await until(page, 'ExitConfirm', { shown: false });
      await until(page, 'SetBox', { shown: true });
      await entry(true);  // the settings box is still open: the page keeps an entry for it again
      await page.goBack({ timeout: PATIENCE });
      await until(page, 'SetBox', { shown: false });
      await until(page, 'MainPagePanel', { shown: true });
      if (!(await page.evaluate(() => window.samePage === true && window.deepdeck.ready))) throw new Error('Back left the page');
    });
    await step(`in ${short} a box closed by its own button leaves no entry behind: Back then leaves the page`, async () => {
      await tap(page, 'MenuBar/SkillBtn');
      await until(page, 'SkillBox', { shown: true });
      await entry(true);
      await tap(page, 'MenuBar/SkillBtn');
      await until(page, 'SkillBox', { shown: false });
      await entry(false);
      await page.goBack({ timeout: PATIENCE });
      await page.waitForFunction(() => location.href === 'about:blank', { timeout: PATIENCE, polling: 50 });
    });
    await step(`in ${short} a blow taken and a record filed vibrate, and nothing does with Vibration off`, async () => {
      await load(page);
      await tap(page, 'NewGameBtn');
      await faceDownCard(page);
      const defeat = async () => {
        for (const line of DEFEAT) await command(page, line);
        await tap(page, 'BackCard');
        await until(page, 'MainOpenCard', { shown: true });
        await settled(page);
        await command(page, 'rolls 1 5 1 2 1 1');
        await swipe(page, 'MainOpenCard', 'right');
        await until(page, 'SecondPagePanel/SecondCardPanel', { shown: true });
        await settled(page);
      };
      await defeat();
      const felt = await page.evaluate(() => window.vibrations);
      if (JSON.stringify(felt) !== JSON.stringify([[25], [60, 80, 60, 80, 120]])) {
        throw new Error('the motor was asked for ' + JSON.stringify(felt));
      }
      await tap(page, 'MenuBar/SettingBtn');
      await until(page, 'SetBox', { shown: true });
      await until(page, 'SetBox/HapticsLabel', { text: short === 'ko' ? '진동' : 'Vibration' });
      await tap(page, 'SetBox/HapticsOffBtn');
      await tap(page, 'MenuBar/SettingBtn');
      await until(page, 'SetBox', { shown: false });
      const stored = JSON.parse(await command(page, 'store get option.haptics'));
      if (stored.value !== 0) throw new Error('option.haptics is ' + JSON.stringify(stored));
      await swipe(page, 'SecondPagePanel/SecondCardPanel', 'right');  // the lost run gives way to a new one
      await faceDownCard(page);
      await defeat();
      const after = await page.evaluate(() => window.vibrations.length);
      if (after !== 2) throw new Error(`with Vibration off the motor was asked ${after - 2} more times`);
    });
    if (short === 'en') {
      await step('where the browser cannot vibrate the settings box says so', async () => {
        await page.close();  // its lock on the save would keep the next page waiting
        const bare = await open(browser, lang, { width: 360, height: 640, deviceScaleFactor: 3 });
        try {
          await bare.evaluateOnNewDocument(() => { delete Navigator.prototype.vibrate; });
          await load(bare);
          await tap(bare, 'NewGameBtn');
          await faceDownCard(bare);
          await tap(bare, 'MenuBar/SettingBtn');
          await until(bare, 'SetBox/HapticsLabel', { text: 'Vibration: not on this device' });
        } finally {
          await bare.close();
        }
      });
    }
  } finally {
    await browser.close();
    rmSync(browser.profile, { recursive: true, force: true });
  }
}

// Two tabs of one save, in both languages: the second waits without a loading bar and offers Play
// here; the first then saves (a change no frame has committed yet included), stops writing, and
// says why, with Play here to take the game back; the second plays the very same save. Then the
// first takes it back the same way.
for (const lang of ['en-US', 'ko-KR']) {
  const short = lang.slice(0, 2);
  const accept = lang === 'ko-KR' ? 'ko-KR,ko' : lang;
  const said = short === 'ko' ? /[\uac00-\ud7a3]/ : /another tab/;
  const browser = await launch(lang);
  try {
    const screen = { width: 360, height: 640, deviceScaleFactor: 3 };
    const first = await open(browser, accept, screen);
    const second = await open(browser, accept, screen);
    const cover = (page, id) => page.evaluate((i) => {
      const el = document.getElementById(i);
      const button = el.querySelector('button:not([hidden])');
      const r = button ? button.getBoundingClientRect() : null;
      return { shown: !el.hidden && getComputedStyle(el).display !== 'none', text: el.innerText,
        button: r && { width: r.width, height: r.height, font: parseFloat(getComputedStyle(button).fontSize), text: button.textContent } };
    }, id);
    const tapButton = async (page, id) => { await page.bringToFront(); await (await page.$('#' + id)).tap(); };
    const fingerSizedButton = (what, b) => {
      if (!b) throw new Error(what + ' has no button');
      if (b.width < 44 || b.height < 44 || b.font < 12) throw new Error(`${what}'s button is ${b.width} x ${b.height} CSS px, text ${b.font} px`);
      if (b.text !== (short === 'ko' ? '여기서 플레이' : 'Play here')) throw new Error(`${what}'s button says ${b.text}`);
    };
    await step(`in ${short} a second tab offers Play here, and the game moves to it with every change`, async () => {
      await first.bringToFront();
      await load(first);
      await tap(first, 'NewGameBtn');
      await faceDownCard(first);
      await command(first, 'rolls 1 1 0');
      await tap(first, 'BackCard');
      await until(first, 'MainOpenCard', { shown: true });
      await saved(first);
      const gold = await command(first, 'store get gold');
      await second.bringToFront();
      await second.goto(url);
      await second.waitForFunction(() => window.deepdeck && window.deepdeck.waitingForTab, { timeout: PATIENCE });
      const waiting = await cover(second, 'loading');
      const bar = await second.evaluate(() => getComputedStyle(document.getElementById('bar')).display);
      if (bar !== 'none') throw new Error('the waiting page shows a loading bar');
      if (!said.test(waiting.text)) throw new Error('the waiting page says: ' + waiting.text);
      fingerSizedButton('the waiting page', waiting.button);
      await second.screenshot({ path: join(shots, `web-second-tab-${short}.png`) });
      // A change made by a command, which no frame has committed (the first tab is in the background).
      await command(first, 'store set killCount int 7');
      await tapButton(second, 'play-here');
      await second.waitForFunction(() => window.deepdeck.ready || window.deepdeck.failure, { timeout: PATIENCE });
      await first.waitForFunction(() => window.deepdeck.tab.state === 'moved', { timeout: PATIENCE });
      const moved = await cover(first, 'moved');
      if (!moved.shown || !said.test(moved.text)) throw new Error('the first tab says: ' + JSON.stringify(moved));
      fingerSizedButton('the page that stepped aside', moved.button);
      const kills = JSON.parse(await command(second, 'store get killCount'));
      if (kills.value !== 7) throw new Error('the second tab reads killCount ' + JSON.stringify(kills));
      if (await command(second, 'store get gold') !== gold) throw new Error('the second tab reads another gold');
      // The first tab writes nothing more: not when hidden, not when closed, not by a command.
      const asked = await first.evaluate(() => window.Module.deepdeckSave.asked);
      await first.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { get: () => 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
        window.dispatchEvent(new Event('pagehide'));
      });
      const answer = await command(first, 'store set killCount int 99');
      if (!answer.startsWith('error')) throw new Error('the first tab still takes commands: ' + answer);
      if (await first.evaluate(() => window.Module.deepdeckSave.asked) !== asked) throw new Error('the first tab wrote the save again');
      await first.screenshot({ path: join(shots, `web-moved-tab-${short}.png`) });
    });
    await step(`in ${short} the tab that stepped aside takes the game back with its Play here`, async () => {
      await command(second, 'store set killCount int 8');
      await tapButton(first, 'moved-play');
      await first.waitForFunction(() => window.deepdeck && (window.deepdeck.ready || window.deepdeck.failure), { timeout: PATIENCE });
      await second.waitForFunction(() => window.deepdeck.tab.state === 'moved', { timeout: PATIENCE });
      const kills = JSON.parse(await command(first, 'store get killCount'));
      if (kills.value !== 8) throw new Error('the first tab reads killCount ' + JSON.stringify(kills));
    });
  } finally {
    await browser.close();
    rmSync(browser.profile, { recursive: true, force: true });
  }
}

// A phone: 360 x 640 CSS pixels at DPR 3 (1080 x 1920 device pixels), touch only, the CPU four
// times slower, a notch and a home bar, and a 40 Mbit/s line, so that the loading bar has bytes to
// follow.
const INSETS = { top: 32, bottom: 24, left: 0, right: 0 };
const phone = await launch('en-US');
try {
  const page = await open(phone, 'en-US', { width: 360, height: 640, deviceScaleFactor: 3 });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: INSETS });
  await page.emulateCPUThrottling(4);
  await page.emulateNetworkConditions({ download: 5e6, upload: 1e6, latency: 20 });
  await step('a phone starts the game, its loading bar growing over the bytes of the program and data', async () => {
    const started = await load(page);
    console.log(`     phone: first frame ${started.firstFrame} ms after navigation`);
    const bar = started.progress;
    for (let i = 1; i < bar.length; i++) {
      if (!(bar[i] > bar[i - 1])) throw new Error('the bar went from ' + bar[i - 1] + ' to ' + bar[i]);
    }
    // Over a throttled line the bytes come in many parts: the bar moves in steps, not in one jump.
    if (bar.filter((f) => f < 0.9).length < 5) throw new Error('the bar followed no download: ' + JSON.stringify(bar));
    if (bar[bar.length - 1] !== 1) throw new Error('the bar ended at ' + bar[bar.length - 1]);
    const sizes = { wasm: statSync(join(site, 'deepdeck-web.wasm')).size, data: statSync(join(site, 'deepdeck-web.data')).size };
    if (JSON.stringify(started.bytes) !== JSON.stringify(sizes)) {
      throw new Error(`the bar counted ${JSON.stringify(started.bytes)} of ${JSON.stringify(sizes)} bytes`);
    }
    await page.emulateNetworkConditions(null);
  });
  await step('the canvas fills the screen inside its safe areas, one canvas pixel per device pixel', async () => {
    await until(page, 'IntroPagePanel', { shown: true });
    const fit = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: c.width, height: c.height,
        innerWidth, innerHeight, dpr: devicePixelRatio };
    });
    const want = { left: INSETS.left, top: INSETS.top, right: fit.innerWidth - INSETS.right, bottom: fit.innerHeight - INSETS.bottom };
    for (const side of Object.keys(want)) {
      if (Math.abs(fit[side] - want[side]) > 0.5) throw new Error(`the canvas's ${side} is at ${fit[side]}, the safe area's at ${want[side]}`);
    }
    const across = Math.round((fit.right - fit.left) * fit.dpr);
    const down = Math.round((fit.bottom - fit.top) * fit.dpr);
    if (fit.width !== across || fit.height !== down) {
      throw new Error(`the canvas draws ${fit.width} x ${fit.height} pixels on ${across} x ${down} device pixels (blurred)`);
    }
  });
  await step('on the phone a tap opens a card and a swipe sends it away', async () => {
    await tap(page, 'NewGameBtn');
    await faceDownCard(page);
    await command(page, 'rolls 1 1 0');
    await tap(page, 'BackCard');
    await until(page, 'CardTitle', { text: 'Gold' });
    await shot(page, 'web-phone.png');
    await swipe(page, 'MainOpenCard', 'right');
    await faceDownCard(page);
    const still = await page.evaluate(() => ({ scroll: document.scrollingElement.scrollTop,
      zoom: window.visualViewport ? window.visualViewport.scale : 1 }));
    if (still.scroll !== 0 || still.zoom !== 1) throw new Error('the swipe moved the page: ' + JSON.stringify(still));
    // A won battle, which is what makes a run one to continue.
    await command(page, 'rolls 4 5 0 0 0 1 1 0 0');
    await tap(page, 'BackCard');
    await until(page, 'CardTitle', { text: 'Red Dragon' });
    await command(page, 'store set monsterHp int 1');
    await swipe(page, 'MainOpenCard', 'right');
    await until(page, 'SecondCardPanel/GreyCardTitle', { text: 'win' });
  });
  await step('on the phone the save survives a reload', async () => {
    await saved(page);
    await load(page, 'reload');
    await until(page, 'LoadBtn', { interactable: true });
    await tap(page, 'LoadBtn');
    await until(page, 'SecondCardPanel', { shown: true });
    await until(page, 'KillCountDisplay', { text: 'Kill Count 1' });
    await until(page, 'GoldDisplay', { text: '[ 2/6 ]  Gold' });
    await command(page, 'rolls 1 1 3');
    await swipe(page, 'SecondCardPanel', 'right');
    await until(page, 'ThirdGreyCardPanel', { shown: true });
    await swipe(page, 'ThirdGreyCardPanel', 'right');
    await until(page, 'MainPagePanel', { shown: true });
  });
  await step('on the phone a battle shows the monster\'s hit-point bar and each blow\'s damage', async () => {
    // The Red Dragon at full health this time, so that the battle lasts a few blows; the hero's
    // first action hits (battle music 0, a = 1, b = 1, RandomHit 0).
    await faceDownCard(page);
    await command(page, 'rolls 4 5 0 0 0 1 1 0');
    await tap(page, 'BackCard');
    await until(page, 'CardTitle', { text: 'Red Dragon' });
    await settled(page);
    await swipe(page, 'MainOpenCard', 'right');
    // The first blow that lands: the label has dropped below full and its number floats on the card.
    try {
      await page.waitForFunction(() => {
        const get = (p) => JSON.parse(window.deepdeck.command('get ' + p));
        const label = /^(\d+) \/ (\d+) HP$/.exec(get('MonsterHpText').text || '');
        return label && Number(label[1]) < Number(label[2]) && get('DamageNumberLayer').children > 1;
      }, { timeout: PATIENCE, polling: 20 });
    } catch (e) {
      throw new Error('no blow landed: ' + await command(page, 'get MonsterHpText'));
    }
    // Taken while the number is up (it fades within a second), so not on a settled page.
    await page.screenshot({ path: join(shots, 'web-phone-battle.png') });
    const [label, bar] = [await node(page, 'MonsterHpText'), await node(page, 'MonsterHpSlider')];
    const hp = Number(/^(\d+) \//.exec(label.text)[1]);
    if (!bar.shown || bar.value > hp + 1e-3) throw new Error(`the bar shows ${JSON.stringify(bar)} beside "${label.text}"`);
  });
} finally {
  await phone.close();
  rmSync(phone.profile, { recursive: true, force: true });
}

// Reloads at random moments of play: during a battle, on a card, on a result card. The store a
// reload continues from must be the one of the last frame the page ran before it: the page's
// frames go on until it unloads, so the store is read as the page hides (no frame runs after that)
// and kept in sessionStorage across the reload. Seeded, so a failure replays.
const reloads = await launch('en-US');
try {
  const page = await open(reloads, 'en-US');
  let seed = Number(process.env.RELOAD_SEED || 20270103);
  const random = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
  const storeNow = async () => JSON.parse(await command(page, 'dump')).store;
  // The store as the last frame left it, then a reload in the same task.
  async function captureAndReload() {
    const navigated = page.waitForNavigation({ timeout: PATIENCE });
    await page.evaluate(() => {
      addEventListener('pagehide', () => {
        sessionStorage.setItem('deepdeck.test.lastStore', JSON.stringify(JSON.parse(window.deepdeck.command('dump')).store));
      });
      location.reload();
    });
    await navigated;
    await page.waitForFunction(() => window.deepdeck && (window.deepdeck.ready || window.deepdeck.failure), { timeout: PATIENCE });
    return page.evaluate(() => JSON.parse(sessionStorage.getItem('deepdeck.test.lastStore')));
  }
  function sameStore(before, after, when) {
    const a = JSON.stringify(before);
    const b = JSON.stringify(after);
    if (a !== b) {
      const keys = new Set([...Object.keys(before), ...Object.keys(after)]);
      const diff = [...keys].filter((k) => JSON.stringify(before[k]) !== JSON.stringify(after[k]))
        .map((k) => `${k}: ${JSON.stringify(before[k])} -> ${JSON.stringify(after[k])}`);
      throw new Error(`${when}: the reload lost or changed ${diff.join('; ')}`);
    }
  }
  async function continueRun() {
    if ((await node(page, 'LoadBtn')).interactable) await tap(page, 'LoadBtn'); else await tap(page, 'NewGameBtn');
    await page.waitForFunction(() => !JSON.parse(window.deepdeck.command('get IntroPagePanel')).shown, { timeout: PATIENCE });
  }
  // What a player sees, by the node's own flag and its pages': a card left shown on a hidden page
  // is not there to a finger.
  const visibleNow = async (path) => (await node(page, path)).visible;
  const CARDS = ['AdsRewardPanel', 'MainOpenCard', 'LevelUpCardPanel', 'SecondCardPanel', 'ThirdCardPanel', 'ThirdGreyCardPanel'];
  // Every page and card that shows, for a failure's message.
  async function screenNow() {
    const shown = [];
    for (const path of ['IntroPagePanel', 'MainPagePanel', 'SecondPagePanel', 'ThirdPagePanel', 'BackCard', 'LoadSecondCardPanel',
      'GoldChargePanel', ...CARDS]) {
      const n = await node(page, path);
      if (n.visible) shown.push(path + (n.animator && n.animator.playing ? ' (animating)' : ''));
    }
    return 'the page shows ' + (shown.join(', ') || 'nothing');
  }
  // One move of a player on whatever shows, once the page has settled: every animation over, the
  // last swipe handed over, the next card dealt. A battle settles when it has ended.
  async function play() {
    await settled(page);
    for (const card of CARDS) {
      if (await visibleNow(card)) {
        if (card === 'AdsRewardPanel') await tap(page, 'AdsRewardCloseBtn'); else await swipe(page, card, 'right');
        return card;
      }
    }
    if (await visibleNow('BackCard')) { await tap(page, 'BackCard'); return 'BackCard'; }
    return 'battle';
  }
  // Plays on until the main page has settled on its face-down card with nothing over it.
  async function toFaceDownCard() {
    for (let i = 0; i < 60; i++) {
      await settled(page);
      if (await visibleNow('BackCard') && !(await visibleNow('MainOpenCard')) && !(await visibleNow('AdsRewardPanel'))) return;
      await play();
    }
    throw new Error('the main page never offered its card: ' + await screenNow());
  }
  // Opens the face-down card (the page has settled on it) and waits until a finger can swipe the
  // opened card: it shows and its flip is over. The title alone proves nothing: the last card's
  // stays on the hidden card.
  async function openCard() {
    await tap(page, 'BackCard');
    try {
      await page.waitForFunction(() => {
        const card = JSON.parse(window.deepdeck.command('get MainOpenCard'));
        return card.visible && !(card.animator && card.animator.playing);
      }, { timeout: PATIENCE, polling: 20 });
    } catch (e) {
      // A scripted draw that did not fit comes back as an error answer and ends the wait.
      throw new Error(`the tap on the face-down card opened nothing (${e.message.split('\n')[0]}): ${await screenNow()}`);
    }
  }
  // A swipe of the opened card that must lead to the page shown by `next`.
  async function swipeInto(next) {
    await swipe(page, 'MainOpenCard', 'right');
    try {
      await until(page, next, { visible: true });
    } catch (e) {
      throw new Error(`the swipe of the opened card did not lead to ${next}: ${await screenNow()}`);
    }
  }
  // A battle started from the face-down card: the Red Dragon (a = 4, b = 5), on 1 HP when short.
  // The monster level is held at 1: from level 2 an elite's two draws come between the monster and
  // its skill, and the scripted draws would no longer mean what they say (after ten kills).
  async function startBattle(short) {
    await toFaceDownCard();
    await command(page, 'store set monsterLevel int 1');
    await command(page, 'rolls 4 5 0 0');
    await openCard();
    await until(page, 'CardTitle', { text: 'Red Dragon' });
    if (short) await command(page, 'store set monsterHp int 1');
    await swipeInto(short ? 'SecondCardPanel' : 'LoadSecondCardPanel');
  }
  const pause = (ms) => page.evaluate((t) => new Promise((ok) => setTimeout(ok, t)), ms);
  await step('30 reloads at random moments of play each continue from the last frame before them', async () => {
    await load(page);
    await tap(page, 'NewGameBtn');
    await until(page, 'BackCard', { shown: true });
    // A kill first, so that every reload has a run to continue.
    await startBattle(true);
    const seen = {};
    for (let i = 0; i < 30; i++) {
      // In turn: a battle under way, an opened card, a result card; each at a random moment.
      const target = ['in a battle', 'on a card', 'on a result card'][i % 3];
      if (target === 'in a battle') {
        await startBattle(false);
        await pause(Math.floor(random() * 900));
      } else if (target === 'on a card') {
        await toFaceDownCard();
        await tap(page, 'BackCard');  // the reload may come before the card opens
        await pause(Math.floor(random() * 400));
      } else {
        await startBattle(true);
        await pause(Math.floor(random() * 600));
      }
      const where = (await visibleNow('LoadSecondCardPanel')) ? 'in a battle'
        : (await visibleNow('SecondCardPanel')) ? 'on a result card'
        : (await visibleNow('MainOpenCard')) || (await visibleNow('LevelUpCardPanel')) ? 'on a card' : 'elsewhere';
      seen[where] = (seen[where] || 0) + 1;
      const before = await captureAndReload();
      sameStore(before, await storeNow(), `reload ${i + 1} (${where})`);
      await continueRun();
    }
    console.log('     reloads: ' + Object.entries(seen).map(([k, v]) => `${v} ${k}`).join(', '));
    for (const must of ['in a battle', 'on a result card', 'on a card']) {
      if (!seen[must]) throw new Error('no reload came ' + must + '; another RELOAD_SEED plays more of the game');
    }
  });
  await step('a reload as the hero falls shows the defeat', async () => {
    if (await visibleNow('IntroPagePanel')) await continueRun();
    // A fresh run with one kill, so that it is one to continue; the hero on 1 HP without armor
    // against the Red Dragon: battle music 0, a miss (a = 5, RandomHitMiss 0), the monster's hit.
    await command(page, 'store set killCount int 1');
    await toFaceDownCard();
    await command(page, 'store set playerHp int 1');
    await command(page, 'store set playerArmor int 0');
    await command(page, 'store set monsterLevel int 1');
    await command(page, 'rolls 4 5 0 0 0 5 1 0 1 1');
    await openCard();
    await until(page, 'CardTitle', { text: 'Red Dragon' });
    await swipeInto('LoadSecondCardPanel');
    try {
      await page.waitForFunction(() => {
        const v = JSON.parse(window.deepdeck.command('store get playerHp'));
        return v && v.value <= 0;
      }, { timeout: PATIENCE, polling: 5 });
    } catch (e) {
      throw new Error(`the hero never fell (playerHp ${await command(page, 'store get playerHp')}): ${await screenNow()}`);
    }
    const before = await captureAndReload();
    if (!(before.playerHp && before.playerHp.value <= 0)) throw new Error('the hero had not fallen: ' + JSON.stringify(before.playerHp));
    sameStore(before, await storeNow(), 'the reload after the last blow');
    await until(page, 'LoadBtn', { interactable: true });
    await tap(page, 'LoadBtn');
    await until(page, 'SecondCardPanel/GreyCardTitle', { text: 'Lose' });
    await until(page, 'SecondCardPanel', { shown: true });
  });
  // A journal the page cannot read, in both copies, left while no page of the game runs: the page
  // writes its last frame into the journal as it closes, so the damage is done from a document of
  // the same origin that is not the game (its manifest; an error page may not use the storage) and
  // the game then started again.
  await step('a damaged journal is set aside and logged, and the game starts from the saved store', async () => {
    await saved(page);
    const saved1 = await storeNow();
    await page.evaluate(() => addEventListener('pagehide', () => {
      sessionStorage.setItem('deepdeck.test.lastStore', JSON.stringify(JSON.parse(window.deepdeck.command('dump')).store));
    }));
    await page.goto(url + 'manifest.webmanifest');
    const closing = await page.evaluate(() => JSON.parse(sessionStorage.getItem('deepdeck.test.lastStore')));
    const local = '{"version": 1, "entries": {"gold": [1, "i"';
    const idb = '{"version": 1, "entries": {"gold": [1, "q", 5]}}';
    await page.evaluate((a, b) => {
      localStorage.setItem('deepdeck.journal', a);
      return new Promise((ok, fail) => {
        const opening = indexedDB.open('deepdeck-journal', 1);
        opening.onupgradeneeded = () => opening.result.createObjectStore('journal');
        opening.onerror = () => fail(opening.error);
        opening.onsuccess = () => {
          const tx = opening.result.transaction('journal', 'readwrite');
          tx.objectStore('journal').put(b, 'journal');
          tx.oncomplete = () => { opening.result.close(); ok(); };
          tx.onerror = () => fail(tx.error);
        };
      });
    }, local, idb);
    const logged = [];
    const listen = (m) => logged.push(m.text());
    page.on('console', listen);
    try {
      await load(page);
    } finally {
      page.off('console', listen);
    }
    // Everything the save held is there; what the closing page wrote after it (its last frame, in
    // the journal alone) may be either way, since both copies of that journal were damaged.
    const after = await storeNow();
    for (const key of new Set([...Object.keys(saved1), ...Object.keys(after)])) {
      const [a, b, c] = [saved1[key], after[key], closing[key]].map((v) => JSON.stringify(v));
      if (b !== a && b !== c) throw new Error(`the start after a damaged journal has ${key}: ${b}; the save held ${a}`);
    }
    const kept = await page.evaluate(() => new Promise((ok) => {
      const local = localStorage.getItem('deepdeck.journal.damaged');
      const opening = indexedDB.open('deepdeck-journal', 1);
      opening.onsuccess = () => {
        const get = opening.result.transaction('journal', 'readonly').objectStore('journal').get('journal.damaged');
        get.onsuccess = () => { opening.result.close(); ok({ local, idb: get.result }); };
        get.onerror = () => ok({ local, idb: null });
      };
      opening.onerror = () => ok({ local, idb: null });
    }));
    if (kept.local !== local) throw new Error('the damaged journal in localStorage was not kept: ' + kept.local);
    if (kept.idb !== idb) throw new Error('the damaged journal in IndexedDB was not kept: ' + kept.idb);
    for (const copy of ['localStorage', 'IndexedDB']) {
      if (!logged.some((t) => new RegExp(`journal .* ${copy} is damaged .*kept it as deepdeck.journal.damaged`).test(t))) {
        throw new Error(`nothing said the copy in ${copy} was damaged: ${logged.join(' | ')}`);
      }
    }
    // The page goes on from there: a new journal, read back by the next start.
    await until(page, 'IntroPagePanel', { shown: true });
  });
  // localStorage full, then a frame larger than the journal may keep there (a fifth of the quota):
  // each time the frame is in the journal's IndexedDB copy, the save is written at once, the page
  // says so, and a reload at once loses nothing.
  await step('a full localStorage, or a frame too large for it, is logged and loses nothing on a reload', async () => {
    const logged = [];
    const listen = (m) => logged.push(m.text());
    page.on('console', listen);
    try {
      await continueRun();
      await toFaceDownCard();
      await saved(page);
      // All but a few units of the quota taken by another key of the site.
      await page.evaluate(() => {
        let lo = 0;
        let hi = 16 * 1024 * 1024;
        while (lo < hi) {
          const mid = Math.ceil((lo + hi) / 2);
          try { localStorage.setItem('deepdeck.test.filler', 'f'.repeat(mid)); lo = mid; } catch (e) { hi = mid - 1; }
        }
        localStorage.setItem('deepdeck.test.filler', 'f'.repeat(lo));
      });
      await command(page, 'rolls 1 1');
      await tap(page, 'BackCard');
      await until(page, 'MainOpenCard', { visible: true });
      const before = await captureAndReload();
      if (!before.gold) throw new Error('no gold before the reload');
      sameStore(before, await storeNow(), 'the reload with localStorage full');
      await page.evaluate(() => localStorage.removeItem('deepdeck.test.filler'));
      // A value longer than the journal may keep in localStorage.
      await continueRun();
      const big = 'b'.repeat(1100 * 1024);
      const answer = await command(page, 'store set deepdeck.test.big string ' + big);
      if (answer.startsWith('error')) throw new Error('store set: ' + answer);
      await page.waitForFunction(() => window.Module.deepdeckJournal.largest > 1024 * 1024, { timeout: PATIENCE, polling: 20 });
      const local = await page.evaluate(() => (localStorage.getItem('deepdeck.journal') || '').length);
      if (local > 1024 * 1024) throw new Error(`the journal in localStorage is ${local} units`);
      const again = await captureAndReload();
      sameStore(again, await storeNow(), 'the reload after a frame too large for localStorage');
      if ((await storeNow())['deepdeck.test.big'].value !== big) throw new Error('the large value was lost');
      await command(page, 'store del deepdeck.test.big');
    } finally {
      page.off('console', listen);
      await page.evaluate(() => localStorage.removeItem('deepdeck.test.filler')).catch(() => {});
    }
    if (!logged.some((t) => /local storage did not take the journal/.test(t))) {
      throw new Error('the page did not say so: ' + logged.join(' | '));
    }
  });
  await step('a killed browser keeps the last frame before the kill', async () => {
    await continueRun();
    await toFaceDownCard();
    await command(page, 'rolls 1 1');
    await tap(page, 'BackCard');
    await until(page, 'CardTitle', { text: 'Gold' });
    const before = await storeNow();
    // At once, with IndexedDB's write a second away: the whole browser, as a crash or the system.
    const gone = new Promise((ok) => reloads.process().once('exit', ok));
    reloads.process().kill('SIGKILL');
    await gone;
    const again = await launch('en-US', reloads.profile);
    try {
      const second = await open(again, 'en-US');
      await load(second);
      const after = JSON.parse(await command(second, 'dump')).store;
      sameStore(before, after, 'the start after the kill');
    } finally {
      await again.close();
    }
  });
} finally {
  await reloads.close().catch(() => {});
  rmSync(reloads.profile, { recursive: true, force: true });
}

// The phone matrix: three portrait phones and one held sideways, in English and in Korean. Every
// screen a new player meets is shot into SCREENSHOT_DIR (phone-SIZE-LANG-SCREEN.png, one image pixel
// per CSS pixel), and on every portrait phone the layout is shown at half a CSS pixel a unit or
// more, which is what keeps the controls 44 CSS px to a finger and the text 12 CSS px and up, and
// fills the screen from top to bottom.
const PHONES = [
  { name: '360x640', width: 360, height: 640, deviceScaleFactor: 3 },
  { name: '390x844', width: 390, height: 844, deviceScaleFactor: 2 },
  { name: '412x915', width: 412, height: 915, deviceScaleFactor: 2.6 }
];
const SIDEWAYS = { name: '844x390', width: 844, height: 390, deviceScaleFactor: 2 };
// A screenshot at one image pixel per CSS pixel: the phones' full resolution would make the folder
// several times larger for nothing a reader can see.
async function phoneShot(page, name) {
  await settled(page);
  const cdp = await page.createCDPSession();
  const size = await page.evaluate(() => ({ width: innerWidth, height: innerHeight, dpr: devicePixelRatio }));
  const { data } = await cdp.send('Page.captureScreenshot', { format: 'png',
    clip: { x: 0, y: 0, width: size.width, height: size.height, scale: 1 / size.dpr } });
  await cdp.detach();
  writeFileSync(join(shots, name), Buffer.from(data, 'base64'));
}
// The layout fills the canvas from edge to edge: a tall phone stretches it, the header band
// reaching the top and the menu band the bottom, with no band of another colour above or below.
async function expectNoBand(page) {
  const fit = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const dump = JSON.parse(window.deepdeck.command('dump'));
    const at = (path) => JSON.parse(window.deepdeck.command('get ' + path)).screen;
    return { width: c.width, height: c.height, layout: dump.layout, stretch: dump.stretch,
      header: at('HeaderPanel/HeaderBand'), menu: at('MenuBar/MenuBand') };
  });
  const shown = fit.layout[1] + 2 * fit.stretch;
  const canvas = fit.layout[0] * fit.height / fit.width;
  if (canvas <= fit.layout[1] * 20 / 16 && Math.abs(shown - canvas) > 1) {
    throw new Error(`the layout shows ${shown} units of the canvas's ${canvas}: bands of ${(canvas - shown) / 2} units`);
  }
  // The bands are 232 and 130 units tall about their centres.
  if (fit.header[1] + 116 < fit.layout[1] + fit.stretch) throw new Error(`the header band ends below the top: ${JSON.stringify(fit)}`);
  if (fit.menu[1] - 65 > -fit.stretch) throw new Error(`the menu band ends above the bottom: ${JSON.stringify(fit)}`);
}
async function layoutScale(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return Math.min(r.width / 720, r.height / 1280);
  });
}
for (const lang of ['en-US', 'ko-KR']) {
  const short = lang.slice(0, 2);
  const browser = await launch(lang);
  try {
    for (const phone of PHONES) {
      await step(`${phone.name} in ${short}: every screen, the layout at half a CSS pixel a unit or more`, async () => {
        const page = await open(browser, lang === 'ko-KR' ? 'ko-KR,ko' : lang, phone);
        const name = (screen) => `phone-${phone.name}-${short}-${screen}.png`;
        try {
          await load(page);
          await until(page, 'IntroPagePanel', { shown: true });
          const scale = await layoutScale(page);
          if (scale < 0.5 - 1e-6) throw new Error(`the layout is shown at ${scale} CSS px a unit`);
          await phoneShot(page, name('title'));
          await tap(page, 'SoundBtn');
          await until(page, 'SoundPanel', { shown: true });
          await phoneShot(page, name('sound'));
          await tap(page, 'SoundBtn');
          await until(page, 'SoundPanel', { shown: false });
          await tap(page, 'NewGameBtn');
          await faceDownCard(page);
          // The first-run hint shows once per save: on the first phone of the browser.
          if (phone === PHONES[0]) await until(page, 'HintPanel', { shown: true });
          await expectNoBand(page);
          await phoneShot(page, name('hint'));
          await command(page, 'rolls 4 5 0 0 0 1 1 0 0');
          await tap(page, 'BackCard');
          await until(page, 'MainOpenCard', { shown: true });
          await phoneShot(page, name('monster-card'));
          await tap(page, 'LegendBtn');
          await until(page, 'LegendBox', { shown: true });
          await phoneShot(page, name('legend'));
          await tap(page, 'LegendCloseBtn');
          await until(page, 'LegendBox', { shown: false });
          await command(page, 'store set monsterHp int 1');
          await swipe(page, 'MainOpenCard', 'right');
          await until(page, 'SecondCardPanel', { shown: true });
          await phoneShot(page, name('result'));
          await tap(page, 'LogButton');
          await until(page, 'BattleLogPanel', { shown: true });
          await phoneShot(page, name('battle-log'));
          await tap(page, 'LogButton');
          for (const [button, box] of [['SkillBtn', 'SkillBox'], ['ItemBtn', 'ItemBox'], ['RecordBtn', 'RecordGridBox'],
            ['HeroBtn', 'HeroBox'], ['SettingBtn', 'SetBox']]) {
            await tap(page, button);
            await until(page, box, { shown: true });
            await phoneShot(page, name(box.replace(/Box$|GridBox$/, '').toLowerCase()));
          }
          await tap(page, 'ExitBtn');
          await until(page, 'ExitConfirm', { shown: true });
          await phoneShot(page, name('exit-question'));
          await tap(page, 'ExitStayBtn');
          await until(page, 'ExitConfirm', { shown: false });
        } finally {
          await page.close();
        }
      });
    }
    await step(`a phone held sideways in ${short} is asked to turn upright`, async () => {
      const page = await open(browser, lang === 'ko-KR' ? 'ko-KR,ko' : lang, SIDEWAYS);
      try {
        await load(page);
        const turn = await page.evaluate(() => ({ shown: getComputedStyle(document.getElementById('turn')).display !== 'none',
          text: document.getElementById('turn-text').textContent }));
        if (!turn.shown) throw new Error('the page shows the game squeezed into a sideways screen');
        if (short === 'ko' ? !/[\uac00-\ud7a3]/.test(turn.text) : !/Turn/.test(turn.text)) {
          throw new Error('the turn screen says: ' + turn.text);
        }
        await phoneShot(page, `phone-${SIDEWAYS.name}-${short}-turn.png`);
      } finally {
        await page.close();
      }
    });
  } finally {
    await browser.close();
    rmSync(browser.profile, { recursive: true, force: true });
  }
}

// What a player sees instead of a blank canvas when the page cannot start: each case, in a fresh
// browser, must end on the page that says why.
const broken = await launch('en-US');
try {
  const cases = [
    { name: 'a browser without WebGL is told so', want: /WebGL is not available/,
      setup: (page) => page.evaluateOnNewDocument(() => { delete window.WebGLRenderingContext; }) },
    { name: 'a browser whose WebAssembly has no exceptions is told so',
      want: /cannot run the game's WebAssembly program/,
      setup: async (page) => {
        // As a browser of 2021 answers the page's probe, a module with a try block.
        await page.evaluateOnNewDocument(() => { WebAssembly.validate = () => false; });
      } },
    { name: 'a data file that does not arrive is named', want: /could not start: .*deepdeck-web\.data: 404/,
      setup: async (page) => {
        await page.setRequestInterception(true);
        page.on('request', (r) => (r.url().endsWith('.data') ? r.respond({ status: 404, body: '' }) : r.continue()));
      } }
  ];
  for (const c of cases) {
    await step(c.name, async () => {
      const page = await open(broken, 'en-US');
      await c.setup(page);
      await page.goto(url);
      await page.waitForFunction(() => window.deepdeck && window.deepdeck.failure, { timeout: PATIENCE });
      const seen = await page.evaluate(() => ({ text: document.getElementById('missing-text').textContent,
        shown: getComputedStyle(document.getElementById('missing')).display !== 'none',
        loading: !document.getElementById('loading').hidden }));
      if (!seen.shown || seen.loading) throw new Error('the failure page is not what is on screen');
      if (!c.want.test(seen.text)) throw new Error('the page says: ' + seen.text);
      await page.close();
    });
  }
} finally {
  await broken.close();
  rmSync(broken.profile, { recursive: true, force: true });
}

// Replays on the page. The desktop build plays the same files (`deepdeck --headless --replay FILE`
// prints the end state as the page's `watch` reports it): given as the third argument, it checks
// that a file goes from the page to the desktop and back, byte for byte the same end.
const native = nativeArg && existsSync(nativeArg) ? resolve(nativeArg) : null;
const replayDir = mkdtempSync(join(tmpdir(), 'deepdeck-replays-'));
const watchState = async (page) => JSON.parse(await command(page, 'watch'));
async function untilWatch(page, test, what) {
  try {
    await page.waitForFunction((t) => {
      const s = JSON.parse(window.deepdeck.command('watch'));
      return new Function('s', 'return ' + t)(s);
    }, { timeout: PATIENCE, polling: 50 }, test);
  } catch (e) {
    throw new Error(`no ${what}: the watch is ${await command(page, 'watch')}`);
  }
  return watchState(page);
}
// A point of the layout (720 x 1280 units, y up) in page pixels, and a length in CSS pixels.
async function toPage(page, [x, y]) {
  return page.evaluate((px, py) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const s = Math.min(r.width / 720, r.height / 1280);
    return { x: r.left + (r.width - 720 * s) / 2 + px * s, y: r.top + (r.height - 1280 * s) / 2 + (1280 - py) * s, s };
  }, x, y);
}
async function tapBar(page, name) {
  const button = (await watchState(page)).buttons[name];
  if (!button || !button.shown) throw new Error(`the bar has no ${name}: ${JSON.stringify(button)}`);
  const p = await toPage(page, button.screen);
  await page.touchscreen.tap(p.x, p.y);
}
// Every control a finger needs here is at least 44 CSS pixels each way.
async function fingerSized(page, what, size) {
  const { s } = await toPage(page, [0, 0]);
  const [w, h] = [size[0] * s, size[1] * s];
  if (w < 44 || h < 44) throw new Error(`${what} is ${w.toFixed(1)} x ${h.toFixed(1)} CSS px, under 44`);
}
function nativeEnd(file) {
  const out = execFileSync(native, ['--headless', '--replay', file], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  return JSON.parse(out);
}
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const PHONE = { width: 360, height: 640, deviceScaleFactor: 2 };
let exported = null;
let webEnd = null;
const recorder = await launch('en-US');
try {
  const page = await open(recorder, 'en-US', PHONE);
  const cdp = await page.createCDPSession();
  await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: replayDir });
  await step('a run on the page to a defeat keeps its replay, and its row offers Watch', async () => {
    await load(page);
    await tap(page, 'NewGameBtn');
    await faceDownCard(page);
    // The defeat of the records scenario: the Red Dragon against a hero on his last hit point.
    await command(page, 'store set killCount int 3');
    await command(page, 'store set playerHp int 1');
    await command(page, 'store set playerArmor int 0');
    await command(page, 'rolls 4 5 0 0');
    await tap(page, 'BackCard');
    await until(page, 'CardTitle', { text: 'Red Dragon' });
    await settled(page);
    await command(page, 'rolls 1 5 1 2 1 1');
    await swipe(page, 'MainOpenCard', 'right');
    await until(page, 'SecondCardPanel/GreyCardTitle', { text: 'Lose' });
    await tap(page, 'MenuBar/RecordBtn');
    await until(page, 'RecordGridBox/RecordGrid/1/WatchBtn', { shown: true });
    await until(page, 'RecordGridBox/RecordGrid/1/WatchBtn/Text', { text: 'Watch' });
    await until(page, 'RecordGridBox/OpenReplayBtn', { shown: true });
    const controls = (await watchState(page)).controls;
    await fingerSized(page, 'Watch', controls['RecordGridBox/RecordGrid/1/WatchBtn']);
    await fingerSized(page, 'Open replay', controls['RecordGridBox/OpenReplayBtn']);
    await shot(page, 'web-records-watch.png');
  });
  await step('Watch plays the record at 1x, 2x and 4x to its defeat, and Export downloads it', async () => {
    const started = Date.now();
    await tap(page, 'RecordGridBox/RecordGrid/1/WatchBtn');
    let state = await untilWatch(page, 's.watching && !s.checking && s.frames > 0', 'replay shown after its check');
    console.log(`     web: the check played the run's ${state.frames} frames out of sight in ${Date.now() - started} ms`);
    for (const name of ['SpeedBtn', 'ExportBtn', 'BackBtn']) await fingerSized(page, name, state.buttons[name].size);
    for (const speed of [2, 4]) {
      await tapBar(page, 'SpeedBtn');
      await untilWatch(page, `s.speed === ${speed}`, `speed ${speed}x`);
    }
    state = await untilWatch(page, 's.end !== null', 'end of the replay');
    webEnd = state.end;
    if (webEnd.store.killCount.value !== 3) throw new Error('the replay ends with ' + JSON.stringify(webEnd.store.killCount));
    if (!webEnd.nodes['SecondPagePanel/SecondCardPanel'].shown) throw new Error('the replay does not end on the defeat\'s card');
    await tapBar(page, 'ExportBtn');
    const deadline = Date.now() + PATIENCE;
    let files = [];
    while (Date.now() < deadline) {
      files = readdirSync(replayDir).filter((f) => f.endsWith('.ddr'));
      if (files.length) break;
      await new Promise((ok) => setTimeout(ok, 50));
    }
    if (!files.length) throw new Error('no download: ' + JSON.stringify(readdirSync(replayDir)));
    if (!/^replay-3-\d{8}-\d{6}\.ddr$/.test(files[0])) throw new Error('the download is named ' + files[0]);
    exported = join(replayDir, files[0]);
    const status = (await watchState(page)).status;
    if (status !== 'Exported as ' + files[0]) throw new Error('the bar says ' + status);
    await untilWatch(page, '!s.watching', 'return to the game after the end');
    await until(page, 'RecordGridBox', { shown: true });
  });
  await step('the page\'s replay plays on the desktop to the same end', async () => {
    if (!native) { console.log('     (no desktop build given: skipped)'); return; }
    const end = nativeEnd(exported);
    if (!same(end, webEnd)) throw new Error('the desktop ends elsewhere: ' + JSON.stringify(end).slice(0, 300));
  });
} finally {
  await recorder.close();
  rmSync(recorder.profile, { recursive: true, force: true });
}

const viewer = await launch('en-US');
try {
  const page = await open(viewer, 'en-US', PHONE);
  await step('in a fresh profile the exported file, opened with the records box\'s picker, plays to the same end', async () => {
    await load(page);
    await tap(page, 'NewGameBtn');
    await faceDownCard(page);
    await tap(page, 'MenuBar/RecordBtn');
    await until(page, 'RecordGridBox/OpenReplayBtn', { visible: true });
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: PATIENCE }), tap(page, 'RecordGridBox/OpenReplayBtn')]);
    await chooser.accept([exported]);
    const state = await untilWatch(page, 's.watching && s.atEnd', 'end of the opened file');
    if (!same(state.end, webEnd)) throw new Error('the file ends elsewhere: ' + JSON.stringify(state.end).slice(0, 300));
    if (state.status !== 'The replay has ended') throw new Error('the bar says ' + state.status);
    if (!state.buttons.AgainBtn.shown || state.buttons.BackBtn.text !== 'Close') {
      throw new Error('no Close and Watch again: ' + JSON.stringify(state.buttons));
    }
    for (const name of ['AgainBtn', 'BackBtn']) await fingerSized(page, name, state.buttons[name].size);
    await shot(page, 'web-replay-end.png');
    await tapBar(page, 'BackBtn');
    await untilWatch(page, '!s.watching', 'return to the game after Close');
  });
  await step('a replay made by the desktop build, dropped on the page, plays to the desktop\'s end', async () => {
    if (!native) { console.log('     (no desktop build given: skipped)'); return; }
    const script = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../scenarios/defeat-and-records.script'), 'utf8')
      .split('\n').filter((l) => !l.startsWith('=>') && !l.startsWith('exit ') && l !== 'dump');
    const desktop = join(replayDir, 'desktop.ddr');
    execFileSync(native, ['--headless', '--record', '--seed', '5', '--lang', 'en'],
      { input: script.concat(['replay record 0 ' + desktop]).join('\n') + '\n', stdio: ['pipe', 'ignore', 'ignore'] });
    const want = nativeEnd(desktop);
    const bytes = readFileSync(desktop).toString('base64');
    await page.evaluate((b64) => {
      const raw = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const data = new DataTransfer();
      data.items.add(new File([raw], 'desktop.ddr'));
      document.getElementById('canvas').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, bytes);
    const state = await untilWatch(page, 's.watching && s.atEnd', 'end of the dropped file');
    if (!same(state.end, want)) throw new Error('the page ends elsewhere: ' + JSON.stringify(state.end).slice(0, 300));
    await tapBar(page, 'BackBtn');
    await untilWatch(page, '!s.watching', 'return to the game');
  });
  await step('the page checks a long replay out of sight, then plays it at 4x in real time', async () => {
    if (!native) { console.log('     (no desktop build given: skipped)'); return; }
    // The whole-run scenario and a minute more: about 4,000 frames.
    const script = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../scenarios/whole-run.script'), 'utf8')
      .split('\n').filter((l) => !l.startsWith('=>') && !l.startsWith('exit ') && l !== 'dump');
    const long = join(replayDir, 'long.ddr');
    execFileSync(native, ['--headless', '--record', '--seed', '1', '--lang', 'en'],
      { input: script.concat(['advance 60', 'replay save ' + long]).join('\n') + '\n', stdio: ['pipe', 'ignore', 'ignore'] });
    const bytes = readFileSync(long).toString('base64');
    const dropped = Date.now();
    await page.evaluate((b64) => {
      const raw = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const data = new DataTransfer();
      data.items.add(new File([raw], 'long.ddr'));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, bytes);
    let state = await untilWatch(page, 's.watching && !s.checking && s.frames > 0', 'replay shown after its check');
    const checked = Date.now() - dropped;
    console.log(`     web: a replay of ${state.frames} frames (${statSync(long).size} bytes) checked out of sight in ` +
      `${checked} ms: ${Math.round(state.frames / checked * 1000)} frames a second`);
    for (const speed of [2, 4]) {
      await tapBar(page, 'SpeedBtn');
      state = await untilWatch(page, `s.speed === ${speed}`, `speed ${speed}x`);
    }
    const [t0, f0] = [Date.now(), state.played];
    await new Promise((ok) => setTimeout(ok, 2000));  // the span measured, not a wait for a state
    state = await watchState(page);
    const rate = (state.played - f0) / ((Date.now() - t0) / 1000);
    console.log(`     web: at 4x ${Math.round(rate)} frames a second (60 a second at 1x)`);
    if (rate < 200 || rate > 260) throw new Error(`4x plays ${rate.toFixed(0)} frames a second, not 240`);
    await tapBar(page, 'BackBtn');
    await untilWatch(page, '!s.watching', 'return to the game');
  });
  await step('a file cut short is refused as incomplete, with its message', async () => {
    const whole = readFileSync(exported);
    const cut = join(replayDir, 'cut.ddr');
    writeFileSync(cut, whole.subarray(0, Math.floor(whole.length / 2)));
    await until(page, 'RecordGridBox/OpenReplayBtn', { visible: true });
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: PATIENCE }), tap(page, 'RecordGridBox/OpenReplayBtn')]);
    await chooser.accept([cut]);
    const state = await untilWatch(page, 's.watching && s.failure !== ""', 'refusal');
    if (!/it is incomplete/.test(state.failure)) throw new Error('the refusal says ' + state.failure);
    if (!state.status.startsWith('This replay cannot be played: ')) throw new Error('the bar says ' + state.status);
    await tapBar(page, 'BackBtn');
    await untilWatch(page, '!s.watching', 'return to the game');
  });
} finally {
  await viewer.close();
  rmSync(viewer.profile, { recursive: true, force: true });
}

const koreanViewer = await launch('ko-KR');
try {
  const page = await open(koreanViewer, 'ko-KR,ko', PHONE);
  await step('in Korean the records box and the replay\'s bar speak Korean', async () => {
    await load(page);
    await tap(page, 'NewGameBtn');
    await faceDownCard(page);
    await tap(page, 'MenuBar/RecordBtn');
    await until(page, 'RecordGridBox/OpenReplayBtn', { visible: true });
    await until(page, 'RecordGridBox/OpenReplayBtn/Text', { text: '리플레이 열기' });
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: PATIENCE }), tap(page, 'RecordGridBox/OpenReplayBtn')]);
    await chooser.accept([exported]);
    const state = await untilWatch(page, 's.watching && s.atEnd', 'end of the opened file');
    const words = [state.status, state.buttons.AgainBtn.text, state.buttons.BackBtn.text];
    if (!same(words, ['리플레이가 끝났습니다', '한 번 더 보기', '닫기'])) throw new Error('the bar says ' + JSON.stringify(words));
    await shot(page, 'web-replay-end-ko.png');
  });
} finally {
  await koreanViewer.close();
  rmSync(koreanViewer.profile, { recursive: true, force: true });
  rmSync(replayDir, { recursive: true, force: true });
}

server.close();
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
