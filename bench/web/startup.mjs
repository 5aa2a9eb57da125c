// Start-up of the web build, measured in Debian's headless chromium beside a baseline in the same
// run, so a busy machine slows both alike:
//
//   node bench/web/startup.mjs [--runs N] [--cpu RATE] NAME=SITE_DIR [NAME=SITE_DIR ...]
//
// Each run loads every site once, in turn, in a fresh browser context (nothing cached, no service
// worker, empty storage), as a first visit; then once more in the same context once its offline copy
// is installed (a repeat visit). The first frame is the animation frame after the first draw: the
// draw's commands are composited by then, so it is what the player sees. Prints, per site, the median,
// best and worst time from navigation to the first frame, the durations of the two frames after it,
// the bytes a first visit downloads, gzipped, the browser's long tasks (50 ms or more: its own
// "longtask" entries) in the 2 s after the first frame, where work a page puts off until it is idle
// shows, and the median of every mark the page and the program set on the performance timeline
// ("deepdeck:*": boot, wasm-fetched, main, first-draw, first-frame...).
//
// The output, two or three lines a site, stable for scripts that read it:
//   NAME first frame: median M ms, best B ms, worst W ms[ (Rx the bare page's median)][; repeat visit median M ms, worst W ms]
//        frame 2: median.., best.., worst..; frame 3: median.., best.., worst..; download X.XX MB gzipped;
//        long tasks after the first frame: N in all, the longest L ms
//        MARK AT, MARK AT, ... (medians, ms after navigation)
// A site is the game's (window.deepdeck) or the bare page's (window.bare, bench/web/BarePage.c).
// --cpu throttles the page's CPU by RATE, as a phone would be.
import { createServer } from 'node:http';
import { readFileSync, readdirSync, existsSync, statSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { join, extname, resolve, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const { default: puppeteer } = await import(pathToFileURL(
  resolve(here, '../../tests/web/node_modules/puppeteer-core/lib/puppeteer/puppeteer-core.js')).href);

const args = process.argv.slice(2);
let runs = 7;
let cpu = 1;
const sites = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--runs') runs = Number(args[++i]);
  else if (args[i] === '--cpu') cpu = Number(args[++i]);
  else {
    const [name, dir] = args[i].split('=');
    if (!dir || !existsSync(join(dir, 'index.html'))) {
      console.error(`startup: ${args[i]} is not NAME=SITE_DIR with an index.html (make web builds build/web)`);
      process.exit(2);
    }
    sites.push({ name, dir: resolve(dir), first: [], again: [], second: [], third: [], long: [], marks: {} });
  }
}
if (!sites.length || !(runs > 0) || !(cpu >= 1)) {
  console.error('usage: node bench/web/startup.mjs [--runs N] [--cpu RATE] NAME=SITE_DIR ...');
  process.exit(2);
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
for (const site of sites) {
  site.server = createServer((req, res) => {
    const path = new URL(req.url, 'http://x').pathname;
    const file = join(site.dir, path === '/' ? 'index.html' : path);
    if (!file.startsWith(site.dir) || !existsSync(file) || !statSync(file).isFile()) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    res.end(readFileSync(file));
  });
  await new Promise((ok) => site.server.listen(0, '127.0.0.1', ok));
  site.url = `http://127.0.0.1:${site.server.address().port}/`;
}

const chromium = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
const browserArgs = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) browserArgs.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: false, args: browserArgs });

// The first frame's time after navigation, in ms, once the page has one; the page's failure throws.
const firstFrame = () => {
  const d = window.deepdeck || window.bare;
  if (!d) return 0;
  if (d.failure) return 'failed: ' + d.failure;
  return d.firstFrameMs && d.frameMs.length >= 2 ? { first: d.firstFrameMs, frames: d.frameMs } : 0;
};
async function visit(page, site, how) {
  if (how === 'reload') await page.reload({ waitUntil: 'domcontentloaded' });
  else await page.goto(site.url, { waitUntil: 'domcontentloaded' });
  const handle = await page.waitForFunction(firstFrame, { timeout: 60000, polling: 20 });
  const seen = await handle.jsonValue();
  if (typeof seen === 'string') throw new Error(`${site.name}: ${seen}`);
  return seen;
}

for (let run = 0; run < runs; run++) {
  // Alternate the order, so neither site always goes first after the other's load.
  const order = run % 2 ? [...sites].reverse() : sites;
  for (const site of order) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36' });
    if (cpu > 1) await page.emulateCPUThrottling(cpu);
    await page.evaluateOnNewDocument(() => {
      window.benchLongTasks = [];
      if (typeof PerformanceObserver === 'function' && (PerformanceObserver.supportedEntryTypes || []).includes('longtask')) {
        new PerformanceObserver((list) => { for (const e of list.getEntries()) window.benchLongTasks.push([e.startTime, e.duration]); })
          .observe({ type: 'longtask' });
      }
    });
    const seen = await visit(page, site, 'goto');
    site.first.push(seen.first);
    site.second.push(seen.frames[0]);
    site.third.push(seen.frames[1]);
    const marks = await page.evaluate(() => performance.getEntriesByType('mark')
      .filter((m) => m.name.startsWith('deepdeck:')).map((m) => [m.name.slice(9), m.startTime]));
    for (const [name, at] of marks) (site.marks[name] ||= []).push(at);
    // The long tasks of the 2 s after the first frame (the sound's set-up, the offline copy...).
    await page.waitForFunction((from) => performance.now() > from + 2000, { timeout: 30000, polling: 100 }, seen.first);
    site.long.push(await page.evaluate((from) => window.benchLongTasks
      .filter(([at, length]) => at + length > from && at < from + 2000).map(([, length]) => length), seen.first));
    // The repeat visit: from the offline copy, once the service worker has it.
    const installed = await page.evaluate(() => new Promise((ok) => {
      if (!('serviceWorker' in navigator) || !window.deepdeck) { ok(false); return; }
      const bound = setTimeout(() => ok(false), 20000);
      navigator.serviceWorker.ready.then(() => { clearTimeout(bound); ok(true); });
    }));
    if (installed) site.again.push((await visit(page, site, 'reload')).first);
    await context.close();
  }
}
await browser.close();
for (const site of sites) site.server.close();

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[(s.length - 1) >> 1] : NaN; };
const ms = (x) => (Number.isFinite(x) ? Math.round(x) + ' ms' : '-');
const spread = (xs) => `median ${ms(median(xs))}, best ${ms(Math.min(...xs))}, worst ${ms(Math.max(...xs))}`;
// What a first visit fetches: every file of the site but the service worker's later copies, gzipped
// as a server would send them.
const gzipped = (dir) => readdirSync(dir).filter((f) => statSync(join(dir, f)).isFile())
  .reduce((sum, f) => sum + gzipSync(readFileSync(join(dir, f)), { level: 9 }).length, 0);
console.log(`web start-up: ${runs} runs, headless chromium, 390x844 at DPR 2${cpu > 1 ? `, CPU slowed ${cpu}x` : ''}`);
const bare = sites.find((site) => site.name === 'bare');
for (const site of sites) {
  const ratio = bare && bare !== site ? ` (${(median(site.first) / median(bare.first)).toFixed(2)}x the bare page's median)` : '';
  console.log(`${site.name.padEnd(10)} first frame: ${spread(site.first)}${ratio}` +
    (site.again.length ? `; repeat visit median ${ms(median(site.again))}, worst ${ms(Math.max(...site.again))}` : ''));
  const long = site.long.flat();
  console.log(`           frame 2: ${spread(site.second)}; frame 3: ${spread(site.third)}; ` +
    `download ${(gzipped(site.dir) / 1e6).toFixed(2)} MB gzipped;\n` +
    `           long tasks after the first frame: ${long.length} in all, the longest ${ms(long.length ? Math.max(...long) : 0)}`);
  const names = Object.keys(site.marks).sort((a, b) => median(site.marks[a]) - median(site.marks[b]));
  if (names.length) console.log('           ' + names.map((n) => `${n} ${Math.round(median(site.marks[n]))}`).join(', '));
}
