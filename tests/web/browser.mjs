// The browser test of the web build: Debian's chromium, driven by puppeteer-core, plays the site in
// build/web as a phone would (touch taps and swipes on a portrait screen), and checks through the
// page's driver protocol (window.deepdeck.command) the same state the desktop tests check.
//
//   node browser.mjs SITE_DIR SCREENSHOT_DIR
//
// 1. New game, a gold card, a swipe, a battle won; reload; Continue shows the same run.
// 2. A Korean browser: a monster card in Korean.
// Every wait is on a signal from the page (the first frame, a node shown, a text), bounded.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, existsSync, mkdirSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join, extname, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';

const [siteArg, shotsArg] = process.argv.slice(2);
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

async function launch(lang) {
  const profile = mkdtempSync(join(tmpdir(), 'deepdeck-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, `--lang=${lang}`, `--accept-lang=${lang}`,
    // WebGL on the software rasteriser, as a machine without a GPU has it.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: false, args,
    env: { ...process.env, LANGUAGE: lang.replace('-', '_'), LANG: lang.replace('-', '_') + '.UTF-8' } });
  browser.profile = profile;
  return browser;
}

async function open(browser, lang) {
  const page = await browser.newPage();
  await page.setExtraHTTPHeaders({ 'Accept-Language': lang });
  await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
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
  return page.evaluate(() => ({
    firstFrame: Math.round(window.deepdeck.firstFrameMs),
    marks: performance.getEntriesByType('mark').filter((m) => m.name.startsWith('deepdeck:'))
      .map((m) => `${m.name.slice(9)} ${Math.round(m.startTime)}`).join(', '),
    progress: window.deepdeck.progress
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
  await page.waitForFunction((p, w) => {
    const a = window.deepdeck.command('get ' + p);
    if (a.startsWith('error')) return false;
    const got = JSON.parse(a);
    return Object.entries(w).every(([k, v]) => JSON.stringify(got[k]) === JSON.stringify(v));
  }, { timeout: PATIENCE, polling: 50 }, path, want);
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
async function shot(page, name) {
  await settled(page);
  await page.screenshot({ path: join(shots, name) });
}
async function tap(page, path) {
  const p = await where(page, path);
  await page.touchscreen.tap(p.x, p.y);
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
    await until(page, 'BackCard', { shown: true });
    await command(page, 'rolls 1 1 0');
    await tap(page, 'BackCard');
    await until(page, 'CardTitle', { text: 'Gold' });
    await shot(page, 'web-card.png');
  });
  await step('a swipe takes the card, and a battle is won', async () => {
    await swipe(page, 'MainOpenCard', 'right');
    await until(page, 'BackCard', { shown: true });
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
    await page.waitForFunction(() => window.deepdeck.saves > 0, { timeout: PATIENCE });
    await load(page, 'reload');
    await until(page, 'IntroPagePanel', { shown: true });
    await until(page, 'LoadBtn', { interactable: true });
    await tap(page, 'LoadBtn');
    await until(page, 'MainPagePanel', { shown: true });
    await until(page, 'KillCountDisplay', { text: 'Kill Count 1' });
    await until(page, 'GoldDisplay', { text: '[ 2/6 ]  Gold' });
    await shot(page, 'web-continue.png');
  });
  await step('an idle page draws nothing', async () => {
    await until(page, 'BackCard', { shown: true });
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
    await until(page, 'BackCard', { shown: true });
    await command(page, 'rolls 4 5 0 0');  // the Red Dragon, whose name the text table translates
    await tap(page, 'BackCard');
    await page.waitForFunction(() => /[\uac00-\ud7a3]/.test(JSON.parse(window.deepdeck.command('get CardTitle')).text || ''),
      { timeout: PATIENCE, polling: 50 });
    await shot(page, 'web-card-ko.png');
  });
} finally {
  await korean.close();
  rmSync(korean.profile, { recursive: true, force: true });
}
server.close();
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
