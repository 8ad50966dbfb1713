// The browser build in headless Chromium, as a player meets it: the page
// loads and boots to the menu, a real tap on Play starts the game, the bot
// plays Stage 1 to a win through the pointer, and after a reload the money
// and the level are still there. Screenshots of the menu and of play must
// show a picture, not a blank or fog-coloured canvas.
//   usage: node browser_test.mjs URL [--shots DIR] [--figures FILE]
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const url = process.argv[2];
const opt = (name) => { const i = process.argv.indexOf(name); return i > 0 ? process.argv[i + 1] : null; };
const shots = opt('--shots');
const figuresFile = opt('--figures');
if (!url) { console.error('usage: node browser_test.mjs URL [--shots DIR] [--figures FILE]'); process.exit(2); }

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM=/path/to/chromium)');
}

let failures = 0;
const fail = (what) => { failures++; console.error('FAIL: ' + what); };
const ok = (what) => console.log('ok: ' + what);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The game's view of itself through the page's hooks.
const query = (page, what) => page.evaluate((w) =>
  typeof Module != 'undefined' && Module.calledRun ? JSON.parse(Module.ccall('trawl_web_query', 'string', ['string'], [w])) : null, what);
const value = async (page, path) => { const r = await query(page, path); return r && 'value' in r ? r.value : undefined; };

async function until(what, seconds, probe) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await probe();
    if (last) return last;
    await sleep(200);
  }
  throw new Error(`${what}: not within ${seconds} s`);
}

// Colour spread of a PNG, measured in a blank page of the same browser: a
// drawn scene has many colours and none covering most of it.
async function pictureStats(browser, png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (b64) => {
      const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
      const bmp = await createImageBitmap(blob);
      const c = new OffscreenCanvas(bmp.width, bmp.height);
      const g = c.getContext('2d');
      g.drawImage(bmp, 0, 0);
      const d = g.getImageData(0, 0, bmp.width, bmp.height).data;
      const counts = new Map();
      for (let i = 0; i < d.length; i += 4) {
        const k = ((d[i] >> 3) << 10) | ((d[i + 1] >> 3) << 5) | (d[i + 2] >> 3);
        counts.set(k, (counts.get(k) || 0) + 1);
      }
      let top = 0, topKey = 0;
      for (const [k, n] of counts) if (n > top) { top = n; topKey = k; }
      return { colours: counts.size, dominant: top / (d.length / 4),
               dominantRgb: [(topKey >> 10) << 3, ((topKey >> 5) & 31) << 3, (topKey & 31) << 3] };
    }, png.toString('base64'));
  } finally {
    await page.close();
  }
}

async function checkPicture(browser, png, name) {
  const s = await pictureStats(browser, png);
  const line = `${name}: ${s.colours} colours, the commonest (rgb ${s.dominantRgb}) covers ${(100 * s.dominant).toFixed(1)} %`;
  if (s.colours < 64 || s.dominant > 0.6) fail(line + ' (a blank or fogged canvas)');
  else ok(line);
  if (shots) writeFileSync(join(shots, name + '.png'), png);
}

const profile = mkdtempSync(join(tmpdir(), 'trawl-chromium-'));
const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
              '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'];
const context = await chromium.launchPersistentContext(profile, {
  executablePath: findChromium(), headless: true, args,
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
});
const browser = context;
const console_ = [];
const figures = {};
try {
  if (shots) mkdirSync(shots, { recursive: true });
  const page = context.pages()[0] || await context.newPage();
  page.on('console', (m) => console_.push(m.text()));
  page.on('pageerror', (e) => fail('page error: ' + e.message));

  // Loading: the page's own progress bar, then the game's loading screen.
  const t0 = Date.now();
  if (shots) {
    // A slow line, so the page's own progress bar can be seen filling.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: false, latency: 40, downloadThroughput: 1.5e6, uploadThroughput: 1e6 });
    await page.goto(url);
    await until('the download bar', 60, () => page.evaluate(() => {
      const w = parseFloat(document.getElementById('fill').style.width || '0');
      return w > 30 && w < 90;
    }));
    writeFileSync(join(shots, 'phone-loading-page.png'), await page.screenshot());
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  } else {
    await page.goto(url);
  }
  await until('the game starts', 60, () => page.evaluate(() => typeof Module != 'undefined' && !!Module.calledRun));
  if (shots) {
    try {
      await until('the loading screen', 10, async () => (await value(page, 'UIManager.loadingScreen.activeSelf')) === true);
      writeFileSync(join(shots, 'phone-loading-game.png'), await page.screenshot());
    } catch { /* the boot may be past it already */ }
  }
  await until('the menu', 60, async () => (await value(page, 'UIManager.currState')) === 'MENU' &&
                                          (await value(page, 'UIManager.mainMenu.activeSelf')) === true);
  figures.menuSeconds = (Date.now() - t0) / 1000;
  ok(`boots to the menu in ${figures.menuSeconds.toFixed(1)} s`);
  await sleep(1500);  // the menu's entrance animation
  await checkPicture(browser, await page.screenshot(), 'phone-menu');
  const before = JSON.parse(await page.evaluate(() => Module.ccall('trawl_web_query', 'string', ['string'], ['dump'])));

  // A real tap (touch events) on Play.
  const at = await page.evaluate(() => JSON.parse(Module.ccall('trawl_web_client_point', 'string', ['string'], ['UIMenu.play'])));
  if (at.error) throw new Error('no Play button: ' + at.error);
  // A second finger is no pointer: with one finger resting on the water, a
  // second one tapping Play does nothing, and lifting the first taps nothing.
  const cdp = await context.newCDPSession(page);
  const rest = { x: 195, y: 380, id: 1 }, finger2 = { x: at.x, y: at.y, id: 2 };
  const touch = async (type, touchPoints) => { await cdp.send('Input.dispatchTouchEvent', { type, touchPoints }); await sleep(300); };
  await touch('touchStart', [rest]);
  await touch('touchStart', [rest, finger2]);
  await touch('touchMove', [rest]);
  await touch('touchEnd', []);
  await sleep(1000);
  if ((await value(page, 'UIManager.currState')) !== 'MENU') fail('a second finger tapped Play');
  else ok('a second finger on Play, beside a first, does nothing');
  await page.touchscreen.tap(at.x, at.y);
  await until('Play starts the game', 20, async () => (await value(page, 'UIManager.currState')) !== 'MENU');
  ok('a tap on Play leaves the menu (' + (await value(page, 'UIManager.currState')) + ')');

  // The bot plays on through the pointer until Stage 1 is won.
  await page.evaluate(() => Module.ccall('trawl_web_autoplay', 'number', ['number'], [1]));
  await until('play begins', 60, async () => (await value(page, 'GameManager.IsGameplay')) === true &&
                                            (await value(page, 'UIManager.currState')) === 'INGAME');
  await sleep(6000);
  await checkPicture(browser, await page.screenshot(), 'phone-play');
  await query(page, 'frame');  // counts from here to the end of the stage
  const won = await until('a won stage', 420, async () => {
    const line = console_.find((t) => t.startsWith('{"stage"') && t.includes('"WIN"'));
    return line ? JSON.parse(line) : null;
  });
  ok(`the bot won stage ${won.stage} with ${won.fish} fish in ${won.time} s of game time`);
  const frames = await query(page, 'frame');
  figures.stage1FrameMs = frames.mean;
  figures.stage1Frames = frames.frames;
  figures.stage1WallMs = frames.wall;
  ok(`Stage 1 frames cost ${frames.mean.toFixed(2)} ms each (update and draw), one every ` +
     `${frames.wall.toFixed(1)} ms (over ${frames.frames} frames)`);
  const results = console_.filter((t) => t.startsWith('{"stage"'));
  if (results.length > 1) console.log(`   (after ${results.length - 1} lost tries)`);
  // The win is banked on the win screen; the bot then goes back to the menu.
  await until('the menu after the win', 90, async () => {
    const d = JSON.parse(await page.evaluate(() => Module.ccall('trawl_web_query', 'string', ['string'], ['dump'])));
    return d.state === 'MENU' && d.level > before.level && d.money > before.money;
  });
  await page.evaluate(() => Module.ccall('trawl_web_autoplay', 'number', ['number'], [0]));
  await sleep(1000);
  await until('the saves reach IndexedDB', 20, () => page.evaluate(() => !Module.trawlSavesPending()));
  const stores = await page.evaluate(() => Module.trawlStores || 0);
  if (!stores) fail('nothing was ever copied to IndexedDB');
  const after = JSON.parse(await page.evaluate(() => Module.ccall('trawl_web_query', 'string', ['string'], ['dump'])));
  ok(`after the win: money ${before.money} -> ${after.money}, level ${before.level} -> ${after.level}`);

  // A reload finds them.
  await page.reload();
  await until('the menu after a reload', 60, async () => (await value(page, 'UIManager.currState')) === 'MENU' &&
                                                        (await value(page, 'UIManager.mainMenu.activeSelf')) === true);
  const again = JSON.parse(await page.evaluate(() => Module.ccall('trawl_web_query', 'string', ['string'], ['dump'])));
  if (again.money !== after.money || again.level !== after.level) {
    fail(`after a reload: money ${again.money}, level ${again.level}; stored were ${after.money}, ${after.level}`);
  } else {
    ok(`a reload keeps money ${again.money} and level ${again.level}`);
  }
  const label = await value(page, 'UIMenu.level.text');
  if (label !== `LEVEL ${after.level}`) fail(`the menu shows "${label}" after the reload`);
  else ok(`the menu shows "${label}"`);

  // A second tab of the game beside the first, in a landscape window: both
  // say that they share the saves, the second finds the first one's progress
  // whole, and its 9:16 view stands in the middle with blurred sides.
  const wide = await context.newPage();
  await wide.setViewportSize({ width: 1280, height: 720 });
  await wide.goto(url);
  if (shots) {
    try {
      await until('the landscape loading screen', 20, async () => (await value(wide, 'UIManager.loadingScreen.activeSelf')) === true);
      writeFileSync(join(shots, 'landscape-loading-game.png'), await wide.screenshot());
    } catch { /* past it already */ }
  }
  await until('the landscape menu', 60, async () => (await value(wide, 'UIManager.currState')) === 'MENU' &&
                                                  (await value(wide, 'UIManager.mainMenu.activeSelf')) === true);
  for (const [name, p] of [['the first tab', page], ['the second tab', wide]]) {
    const text = await p.evaluate(() => getComputedStyle(document.getElementById('notice')).display !== 'none' &&
                                        document.getElementById('notice').textContent);
    if (!text || !text.includes('another tab')) fail(`${name} does not say that another tab shares the saves`);
  }
  const second = JSON.parse(await wide.evaluate(() => Module.ccall('trawl_web_query', 'string', ['string'], ['dump'])));
  if (second.money !== after.money || second.level !== after.level) {
    fail(`the second tab found money ${second.money}, level ${second.level}; stored were ${after.money}, ${after.level}`);
  } else {
    ok(`a second tab finds money ${second.money} and level ${second.level}, and both tabs say they share the saves`);
  }
  await until('the second tab stores', 20, () => wide.evaluate(() => !Module.trawlSavesPending()));
  const files = await wide.evaluate(() => Module.trawlDataFiles().map((f) => f.name));
  if (files.some((n) => n.includes('corrupt'))) fail('a save was set aside as damaged: ' + files.join(', '));
  await sleep(1500);
  await checkPicture(browser, await wide.screenshot(), 'landscape-menu');
  if (shots) {
    await wide.evaluate(() => Module.ccall('trawl_web_autoplay', 'number', ['number'], [1]));
    await until('landscape play', 60, async () => (await value(wide, 'UIManager.currState')) === 'INGAME');
    await sleep(6000);
    await checkPicture(browser, await wide.screenshot(), 'landscape-play');
  }
  await wide.close();
  // Chromium reports a refused GL call as a GL_INVALID_* line, without the word error.
  const errors = console_.filter((t) => /error|abort|exception|GL_INVALID/i.test(t) && !t.startsWith('{'));
  if (errors.length) fail('the console reported:\n  ' + errors.join('\n  '));
} catch (e) {
  fail(e.message);
  console.error('--- console\n' + console_.slice(-40).join('\n'));
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
if (figuresFile) writeFileSync(figuresFile, JSON.stringify(figures) + '\n');
process.exit(failures ? 1 : 0);
