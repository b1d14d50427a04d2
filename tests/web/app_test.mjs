// The page pq35.html as an app people keep, in headless Chromium: served from 127.0.0.1 with
// the files built beside it, it keeps working when the server is gone and takes a new build when
// the server is back; a screen reader finds the screen's rows and hears what changed; a keyboard
// user reaches the links and buttons; a phone held sideways and wide windows show the screen
// readable, its frame without gaps.
//
// Environment: PQ35_PAGE (default build/web/pq35.html, the files beside it are served with it),
// PQ35_LINUX_PROGRAM (default build/debug/pq35), PQ35_WEB_ARTEFACTS (default build/web-tests:
// the screenshots), PQ35_CHROMIUM (default /usr/bin/chromium).
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {artefacts, buildDirectory, closePage, exitStatus, expectBuilt, linkBytes, linuxRun,
        openPage, openServedPage, pagePath, pressKey, programWaits, screenRows, serve,
        ServedFiles, shownLink, startBrowser} from './support.mjs';

const typical = ['10', '3 4', '2 5', '0 0'];

let browser;

before(async () => {
  expectBuilt();
  browser = await startBrowser();
});

after(async () => {
  if (browser) {
    await browser.close();
  }
});

async function typeLine(page, text) {
  for (const character of text) {
    await pressKey(page, character === ' ' ? 'Space' : character);
  }
  await pressKey(page, 'Enter');
}

// The report the Linux build writes for the same keys in a pipe.
function linuxReport(input) {
  const run = linuxRun(input);
  assert.equal(run.status, input.charCodeAt(input.length - 1));
  return run.report;
}

// Until `condition` (a function run in the page) holds, or the time is up.
async function until(page, condition, ...args) {
  await page.waitForFunction(condition, {timeout: 30000, polling: 100}, ...args);
}

// ---- offline ---------------------------------------------------------------------------------

test('served from 127.0.0.1 the page installs, works with the server gone, and takes a new build',
     async () => {
       const first = await serve(buildDirectory);
       let server = first;
       const opened = await openPage(first.url);
       const {page} = opened;
       const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'pq35-build-'));
       try {
         // The service worker takes the page over and keeps this build's files.
         await until(page, () => navigator.serviceWorker.controller !== null);
         const kept = await page.evaluate(async () => {
           const names = await caches.keys();
           const cache = await caches.open(names[0]);
           const files = (await cache.keys()).map((request) => new URL(request.url).pathname);
           return {names, files};
         });
         assert.equal(kept.names.length, 1);
         assert.match(kept.names[0], /^pq35-[0-9a-f]{16}$/);
         assert.deepEqual(kept.files.sort(), Object.keys(ServedFiles)
             .filter((name) => name !== 'sw.js').map((name) => `/${name}`).sort());
         // A browser can install it: a manifest with its icon, nothing missing.
         const session = await page.createCDPSession();
         await until(page, () => document.querySelector('link[rel="manifest"]') !== null);
         const manifest = await session.send('Page.getAppManifest');
         assert.deepEqual(manifest.errors, []);
         assert.equal(JSON.parse(manifest.data).short_name, 'PQ-35');
         // A test's browser context is a private one, where no browser installs anything.
         const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
         assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
         // The icon is inside the page: no request for an icon fails.
         assert.ok(!first.asked.includes('favicon.ico'), `asked: ${first.asked.join(', ')}`);
         assert.match(await page.$eval('link[rel="icon"]', (link) => link.href),
                      /^data:image\/svg\+xml,/);

         // The server goes away: the page opens again and a run goes on.
         await first.stop();
         await page.reload();
         await page.waitForSelector('#screen[data-ready]', {timeout: 30000});
         await programWaits(page);
         await pressKey(page, 'x');
         assert.ok((await screenRows(page)).some((row) => row.includes('Standard length ?')));
         assert.ok(await page.evaluate(async () => (await fetch('pq35.webmanifest')).ok),
                   'the manifest offline');

         // A new build on the same address: the page takes it while the server answers, and
         // the new build's files replace the old ones in the cache.
         for (const name of Object.keys(ServedFiles)) {
           fs.copyFileSync(path.join(buildDirectory, name), path.join(copy, name));
         }
         fs.appendFileSync(path.join(copy, 'pq35.html'), '<!-- the next build -->\n');
         const worker = fs.readFileSync(path.join(copy, 'sw.js'), 'utf8');
         const renamed = worker.replace(/pq35-[0-9a-f]{16}/, 'pq35-0123456789abcdef');
         assert.notEqual(renamed, worker);
         fs.writeFileSync(path.join(copy, 'sw.js'), renamed);
         server = await serve(copy, first.port);
         await page.reload();
         await page.waitForSelector('#screen[data-ready]', {timeout: 30000});
         assert.ok((await page.content()).includes('the next build'), 'the new page is shown');
         await until(page, async () => {
           const names = await caches.keys();
           return names.length === 1 && names[0] === 'pq35-0123456789abcdef';
         });
         const page2 = await page.evaluate(async () => {
           const cache = await caches.open('pq35-0123456789abcdef');
           return (await cache.match('pq35.html')).text();
         });
         assert.ok(page2.includes('the next build'), 'the new build is kept');
         assert.deepEqual(opened.errors, []);
       } finally {
         await closePage(opened);
         await server.stop();
         fs.rmSync(copy, {recursive: true, force: true});
       }
     });

test('pq35.html alone on a server runs as it is, without offline use', async () => {
  const alone = fs.mkdtempSync(path.join(os.tmpdir(), 'pq35-alone-'));
  fs.copyFileSync(pagePath, path.join(alone, 'pq35.html'));
  const server = await serve(alone);
  const opened = await openPage(server.url);
  try {
    const {page} = opened;
    await programWaits(page);
    await pressKey(page, 'x');
    await typeLine(page, '10');
    assert.ok((await screenRows(page)).some((row) => /Enter L1 +and +N1 =/.test(row)),
              (await screenRows(page)).join('\n'));
    // It asked for its service worker once; finding none it offers no manifest either.
    assert.deepEqual(server.asked.filter((name) => name !== 'pq35.html'), ['sw.js']);
    assert.equal(await page.$('link[rel="manifest"]'), null);
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null);
    // Chromium notes the missing file in the console, and that is all.
    assert.ok(opened.errors.every((error) => /\(404\)|404 \(Not Found\)/.test(error)),
              opened.errors.join('\n'));
  } finally {
    await closePage(opened);
    await server.stop();
    fs.rmSync(alone, {recursive: true, force: true});
  }
});

// ---- a screen reader -------------------------------------------------------------------------

// The node of the accessibility tree with `role` and `name`, anywhere below `node`.
function findNode(node, role, name) {
  if (node.role === role && (name === undefined || node.name === name)) {
    return node;
  }
  for (const child of node.children || []) {
    const found = findNode(child, role, name);
    if (found) {
      return found;
    }
  }
  return null;
}

function nodesOf(node, role, found = []) {
  if (node.role === role) {
    found.push(node);
  }
  for (const child of node.children || []) {
    nodesOf(child, role, found);
  }
  return found;
}

// A row as its accessible name reads: blanks run together, none at either end.
const spokenRow = (row) => row.replace(/\u00a0/g, ' ').replace(/ +/g, ' ').trim();

test('a screen reader finds the screen as 25 named rows and hears the rows that change',
     async () => {
       const opened = await openServedPage();
       const {page} = opened;
       try {
         await programWaits(page);
         const checkRows = async (what) => {
           const tree = await page.accessibility.snapshot({interestingOnly: false});
           const screen = findNode(tree, 'list', 'PQ-35 screen');
           assert.ok(screen, `${what}: the screen is in the tree with its role and name`);
           const rows = screen.children.filter((child) => child.role !== 'none');
           assert.equal(rows.length, 25, `${what}: 25 rows`);
           const shown = await screenRows(page);
           assert.equal(shown.length, 25);
           rows.forEach((row, index) => {
             assert.equal(row.role, 'listitem');
             assert.equal(row.name, spokenRow(shown[index]), `${what}: row ${index + 1}`);
             // The colour spans are out of the tree: a row is one piece of text.
             assert.deepEqual(nodesOf(row, 'StaticText'), [], `${what}: row ${index + 1}`);
           });
           return tree;
         };
         const tree = await checkRows('the title screen');
         const live = findNode(tree, 'status');
         assert.ok(live && live.live === 'polite', 'a polite live region');
         const spoken = () => page.$eval('#spoken', (e) => e.textContent);
         assert.match(await spoken(), /C U T T I N G/);
         assert.match(await spoken(), /Press a key to begin entering your job\./);

         await pressKey(page, 'x');
         await checkRows('the dialog');
         assert.match(await spoken(), /Standard length \? =$/);
         assert.doesNotMatch(await spoken(), /C U T T I N G/, 'only the rows that changed');
         // The echo of the line being typed is not read out; the next question is.
         const before = await spoken();
         for (const key of ['1', '0']) {
           await pressKey(page, key);
           assert.equal(await spoken(), before, `after typing ${key}`);
         }
         await pressKey(page, 'Enter');
         assert.match(await spoken(), /Enter L1 and N1 =$/, 'the next question is read');
         for (const line of typical.slice(1)) {
           await typeLine(page, line);
         }
         await checkRows('the plan');
         assert.match(await spoken(), /Total waste/);
       } finally {
         await opened.close();
       }
     });

test('during a run Tab is the program\'s; the access key L reaches the links and buttons',
     async () => {
       const opened = await openServedPage();
       const {page} = opened;
       try {
         await programWaits(page);
         await pressKey(page, 'x');
         await page.evaluate(() => {
           window.prevented = [];
           document.addEventListener('keydown', (event) => {
             window.prevented.push([event.key, event.shiftKey, event.defaultPrevented]);
           });
         });
         // Tab and Shift+Tab go to the program: the focus stays where it was.
         await page.keyboard.press('Tab');
         await page.keyboard.down('Shift');
         await page.keyboard.press('Tab');
         await page.keyboard.up('Shift');
         assert.deepEqual((await page.evaluate(() => window.prevented))
                              .filter(([key]) => key === 'Tab'),
                          [['Tab', false, true], ['Tab', true, true]]);
         assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BODY');

         // The browser's access key with L (Alt+L in Chromium) focuses the bar below the
         // screen; Tab moves through its links and buttons, each with a visible focus.
         await page.waitForSelector('#manual-file:not([hidden])');
         await accessKey(page, 'l');
         assert.equal(await page.evaluate(() => document.activeElement.id), 'after');
         await page.keyboard.press('Tab');
         const focused = await page.evaluate(() => {
           const active = document.activeElement;
           const style = getComputedStyle(active);
           return {id: active.id, outline: style.outlineStyle, width: style.outlineWidth};
         });
         assert.equal(focused.id, 'manual-file');
         assert.notEqual(focused.outline, 'none', 'the focus shows');
         assert.notEqual(focused.width, '0px', 'the focus shows');
         // Enter there downloads the manual, not a key for the program.
         const manual = path.join(opened.downloads, 'pq-35.doc');
         await page.keyboard.press('Enter');
         const deadline = Date.now() + 20000;
         while (!fs.existsSync(manual) && Date.now() < deadline) {
           await new Promise((resolve) => setTimeout(resolve, 100));
         }
         assert.ok(fs.existsSync(manual), 'Enter on the link downloads the manual');
         // A key of the program's goes to it again, and the focus leaves the link.
         await pressKey(page, '7');
         assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BODY');
         assert.ok((await screenRows(page)).some((row) => /Standard length \? = +7 *$/.test(row)),
                   (await screenRows(page)).join('\n'));
       } finally {
         await opened.close();
       }
     });

test('the touch controls and the links have names', async () => {
  const viewport = {width: 390, height: 844, isMobile: true, hasTouch: true};
  const opened = await openServedPage({viewport});
  try {
    const tree = await opened.page.accessibility.snapshot({interestingOnly: false});
    for (const [role, name] of [['button', 'Enter'], ['button', 'Backspace'],
                                ['button', 'Escape'], ['textbox', 'keys for PQ-35'],
                                ['link', 'Download the manual pq-35.doc']]) {
      assert.ok(findNode(tree, role, name), `${role} "${name}"`);
    }
  } finally {
    await opened.close();
  }
});

// The browser's access key for `letter`: Alt with it, as Chromium takes it on Linux. (Puppeteer's
// keyboard sends no text with Alt, and an access key is matched by its text.)
async function accessKey(page, letter) {
  const session = await page.createCDPSession();
  const key = {key: letter, code: `Key${letter.toUpperCase()}`, modifiers: 1,
               windowsVirtualKeyCode: letter.toUpperCase().charCodeAt(0)};
  await session.send('Input.dispatchKeyEvent',
                     {type: 'keyDown', text: letter, unmodifiedText: letter, ...key});
  await session.send('Input.dispatchKeyEvent', {type: 'keyUp', ...key});
  await session.detach();
}

// ---- small and large screens -----------------------------------------------------------------

async function screenBox(page) {
  return page.$eval('#screen', (e) => {
    const r = e.getBoundingClientRect();
    return {left: r.left, right: r.right, top: r.top, bottom: r.bottom, height: r.height};
  });
}

test('on a phone held sideways the rows stay readable, and the dialog keypad types . and a blank',
     async () => {
       const viewport =
           {width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2};
       const opened = await openServedPage({viewport});
       const {page} = opened;
       try {
         await programWaits(page);
         const rowsHigh = async (what) => {
           const box = await screenBox(page);
           assert.ok(box.height / 25 >= 12, `${what}: rows ${box.height / 25} px high`);
           assert.ok(box.left >= -0.5 && box.right <= 844.5, `${what}: the screen fits across`);
           return box;
         };
         await rowsHigh('the title');
         assert.equal(await page.$eval('#controls', (e) => e.hidden), false);
         const inputMode = () => page.$eval('#line', (e) => e.inputMode);
         assert.equal(await inputMode(), 'text', 'a key of any kind at the title');
         await page.tap('#display');
         await page.type('#line', 'x');
         await programWaits(page);
         assert.equal(await inputMode(), 'decimal', 'the job dialog offers a decimal keypad');
         // The keypad's ".", its blank and Enter reach the program.
         const lines = ['10', '2.5 3', '2 2', '0 0'];
         for (const line of lines) {
           await page.$eval('#line', (input, text) => {
             input.value = text;
             input.dispatchEvent(new InputEvent('input', {inputType: 'insertText', data: text}));
           }, line);
           await programWaits(page);
           await page.tap('#key-enter');
           await programWaits(page);
         }
         await rowsHigh('the plan');
         assert.equal(await inputMode(), 'text', 'a key of any kind after the plan');
         await page.tap('#key-enter');
         await programWaits(page);
         await page.tap('#key-enter');
         assert.equal(await exitStatus(page), 13);
         await shownLink(page, 'report-file');
         assert.ok((await linkBytes(opened, 'report-file'))
                       .equals(linuxReport(`x${lines.join('\n')}\n\r\r`)),
                   'the report of "2.5 3" as the Linux build writes it');

         // After the run: the screen keeps its rows' height, the touch controls are gone, the
         // exit status, links, buttons and the report follow below it, within a scroll.
         const box = await rowsHigh('after the run');
         assert.equal(await page.$eval('#controls', (e) => e.hidden), true);
         const below = await page.evaluate(() => ['exit-line', 'report-file', 'print-report',
                                                  'restart', 'report-text'].map((id) => {
           const r = document.getElementById(id).getBoundingClientRect();
           return {id, top: r.top, height: r.height};
         }));
         for (const {id, top, height} of below) {
           assert.ok(height > 0, `${id} shows`);
           assert.ok(top >= box.bottom - 0.5, `${id} below the screen (${top}, ${box.bottom})`);
         }
         assert.ok(await page.evaluate(() => document.scrollingElement.scrollHeight > innerHeight ||
                                             document.body.scrollHeight > innerHeight),
                   'the page scrolls');
         await page.$eval('#report-text', (e) => e.scrollIntoView());
         const report = await page.$eval('#report-text', (e) => {
           const r = e.getBoundingClientRect();
           return {top: r.top, bottom: r.bottom};
         });
         assert.ok(report.top < 390 && report.bottom > 0, 'the report scrolls into view');
         await page.evaluate(() => window.scrollTo(0, 0));
         await page.screenshot({path: path.join(artefacts, 'phone-844x390.png')});
       } finally {
         await opened.close();
       }
     });

test('on an iPhone, whose decimal keypad has no blank, the dialog keeps the text keyboard',
     async () => {
       const server = await serve(buildDirectory);
       const context = await browser.createBrowserContext();
       const page = await context.newPage();
       try {
         await page.setUserAgent('Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) ' +
                                 'AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 ' +
                                 'Mobile/15E148 Safari/604.1');
         await page.setViewport({width: 390, height: 844, isMobile: true, hasTouch: true});
         await page.goto(server.url);
         await page.waitForSelector('#screen[data-ready]', {timeout: 30000});
         await programWaits(page);
         await page.tap('#display');
         await page.type('#line', 'x');
         await programWaits(page);
         assert.ok((await screenRows(page)).some((row) => row.includes('Standard length ?')));
         assert.equal(await page.$eval('#line', (e) => e.inputMode), 'text');
       } finally {
         await context.close();
         await server.stop();
       }
     });

// The screenshot's pixels (RGBA, width x height), decoded in a blank page.
async function decodePng(png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const data = context.getImageData(0, 0, image.width, image.height).data;
      return {width: image.width, height: image.height, data: Array.from(data)};
    }, Buffer.from(png).toString('base64'));
  } finally {
    await page.close();
  }
}

for (const viewport of [{width: 1280, height: 800}, {width: 1920, height: 1080}]) {
  test(`at ${viewport.width} x ${viewport.height}, scale 2, the frame's lines have no gaps`,
       async () => {
         const opened = await openPage(pathToFileURL(pagePath).href,
                                       {viewport: {...viewport, deviceScaleFactor: 2}});
         const {page} = opened;
         try {
           await programWaits(page);
           // The centres of the frame's corners, in CSS pixels, once the screen is laid out for
           // good (the fonts loaded, the bar below the screen filled in).
           const measure = () => page.$eval('#screen', async (screen) => {
             await document.fonts.ready;
             const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
             await frame();
             await frame();
             const centre = (character) => {
               const cell = [...screen.querySelectorAll('.g')]
                   .find((e) => e.textContent === character);
               const r = cell.getBoundingClientRect();
               return {x: r.left + r.width / 2, y: r.top + r.height / 2};
             };
             return {topLeft: centre('\u250c'), topRight: centre('\u2510'),
                     bottomLeft: centre('\u2514'), bottomRight: centre('\u2518')};
           });
           let corners = await measure();
           for (let settled = await measure(); JSON.stringify(settled) !== JSON.stringify(corners);
                settled = await measure()) {
             corners = settled;
           }
           const png = await page.screenshot({path: path.join(
               artefacts, `frame-${viewport.width}x${viewport.height}.png`)});
           assert.deepEqual(await measure(), corners, 'the screen stood still for the screenshot');
           const image = await decodePng(png);
           const scale = image.width / viewport.width;
           const background = (x, y) => {
             const at = (Math.round(y * scale) * image.width + Math.round(x * scale)) * 4;
             return image.data[at] + image.data[at + 1] + image.data[at + 2] < 60;
           };
           const {topLeft, topRight, bottomLeft, bottomRight} = corners;
           const gaps = [];
           const step = 1 / scale;
           for (const [y, from, to] of [[topLeft.y, topLeft.x, topRight.x],
                                        [bottomLeft.y, bottomLeft.x, bottomRight.x]]) {
             for (let x = from; x <= to; x += step) {
               if (background(x, y)) {
                 gaps.push(`(${x.toFixed(1)}, ${y.toFixed(1)})`);
               }
             }
           }
           for (const [x, from, to] of [[topLeft.x, topLeft.y, bottomLeft.y],
                                        [topRight.x, topRight.y, bottomRight.y]]) {
             for (let y = from; y <= to; y += step) {
               if (background(x, y)) {
                 gaps.push(`(${x.toFixed(1)}, ${y.toFixed(1)})`);
               }
             }
           }
           assert.deepEqual(gaps.slice(0, 10), [], `${gaps.length} background pixels on the frame`);
         } finally {
           await closePage(opened);
         }
       });
}
