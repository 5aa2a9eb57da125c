// Measures the web page's journal (JournaledStore) over a long session of play by touch, against the
// browser's localStorage quota:
//
//   node tests/web/journal-size.mjs [SITE_DIR] [SECONDS]      (defaults: build/web, 300)
//
// Plays run after run on Debian's chromium as the browser test does (a tap on the face-down card, a
// swipe on whatever card shows, the offer closed), and records the length of every text the page
// writes to localStorage's "deepdeck.journal". Prints the largest (and the largest journal, the
// part past localStorage's bound included), and the quota, found by filling localStorage until it refuses. Lengths are in UTF-16 code units,
// what Chromium counts against the quota.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join, extname, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';

const site = resolve(process.argv[2] || 'build/web');
const seconds = Number(process.argv[3] || 300);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = createServer((req, res) => {
  const path = new URL(req.url, 'http://x').pathname;
  const file = join(site, path === '/' ? 'index.html' : path);
  if (!file.startsWith(site) || !existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/`;
const chromium = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
const profile = mkdtempSync(join(tmpdir(), 'deepdeck-journal-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', `--user-data-dir=${profile}`, '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: false, args });
try {
  const page = await browser.newPage();
  await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36' });
  await page.evaluateOnNewDocument(() => {
    const set = Storage.prototype.setItem;
    window.journalSizes = { largest: 0, writes: 0, total: 0 };
    Storage.prototype.setItem = function (key, value) {
      if (key === 'deepdeck.journal') {
        const j = window.journalSizes;
        j.writes += 1;
        j.total += value.length;
        j.largest = Math.max(j.largest, value.length);
      }
      return set.call(this, key, value);
    };
  });
  await page.goto(url);
  await page.waitForFunction(() => window.deepdeck && window.deepdeck.ready, { timeout: 60000 });
  const command = (line) => page.evaluate((l) => window.deepdeck.command(l), line);
  const node = async (path) => JSON.parse(await command('get ' + path));
  const where = async (path) => {
    const [sx, sy] = (await node(path)).screen;
    return page.evaluate((x, y) => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const s = Math.min(r.width / 720, r.height / 1280);
      return { x: r.left + (r.width - 720 * s) / 2 + x * s, y: r.top + (r.height - 1280 * s) / 2 + (1280 - y) * s };
    }, sx, sy);
  };
  const tap = async (path) => { const p = await where(path); await page.touchscreen.tap(p.x, p.y); };
  const swipe = async (path) => {
    const p = await where(path);
    await page.touchscreen.touchStart(p.x, p.y);
    for (let i = 1; i <= 8; i++) {
      await page.touchscreen.touchMove(p.x + i * 22, p.y);
      await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok())));
    }
    await page.touchscreen.touchEnd();
  };
  const settled = () => page.waitForFunction(() => window.deepdeck.frames().paused, { timeout: 120000, polling: 50 });
  await tap('NewGameBtn');
  const end = Date.now() + seconds * 1000;
  let moves = 0;
  let runs = 0;
  while (Date.now() < end) {
    await settled();
    if ((await node('IntroPagePanel')).visible) { await tap('NewGameBtn'); runs += 1; continue; }
    let moved = false;
    for (const card of ['AdsRewardPanel', 'MainOpenCard', 'LevelUpCardPanel', 'SecondCardPanel', 'ThirdCardPanel', 'ThirdGreyCardPanel']) {
      if ((await node(card)).visible) {
        if (card === 'AdsRewardPanel') await tap('AdsRewardCloseBtn'); else await swipe(card);
        if (card === 'SecondCardPanel' && /Lose/.test((await node('SecondCardPanel/GreyCardTitle')).text || '')) runs += 1;
        moved = true;
        break;
      }
    }
    if (!moved && (await node('BackCard')).visible) { await tap('BackCard'); moved = true; }
    moves += 1;
    if (moves % 20 === 0) {
      const j = await page.evaluate(() => window.journalSizes);
      console.log(`${Math.round((seconds * 1000 - (end - Date.now())) / 1000)} s: ${moves} moves, ${runs} runs ended, ` +
        `journal largest ${j.largest}`);
    }
  }
  const j = await page.evaluate(() => window.journalSizes);
  const journal = await page.evaluate(() => window.Module.deepdeckJournal.largest);
  // The quota: the units localStorage holds before it refuses, with what the page keeps there.
  const quota = await page.evaluate(() => {
    const used = () => { let n = 0; for (let i = 0; i < localStorage.length; i++) { const k = localStorage.key(i); n += k.length + localStorage.getItem(k).length; } return n; };
    const base = used();
    let lo = 0;
    let hi = 64 * 1024 * 1024;
    while (lo < hi) {
      const mid = Math.ceil((lo + hi) / 2);
      try { localStorage.setItem('q', 'a'.repeat(mid)); lo = mid; } catch (e) { hi = mid - 1; }
    }
    localStorage.removeItem('q');
    return base + 1 + lo;
  });
  console.log(`journal-size: ${seconds} s of play, ${moves} moves, ${runs} runs ended; ${j.writes} writes to localStorage, ` +
    `the largest ${j.largest} units (${(100 * j.largest / quota).toFixed(2)} % of the quota), ` +
    `the mean ${Math.round(j.total / Math.max(1, j.writes))}; the largest journal ${journal} units; ` +
    `localStorage quota ${quota} units`);
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
