// The page pq35.html in headless Chromium where people use a page as an app: long plans that
// must not freeze the page, two tabs of the page sharing its storage, Shift with the program's
// keys, and a whole run under the page's Content-Security-Policy.
//
// Environment: PQ35_PAGE (default build/web/pq35.html), PQ35_LINUX_PROGRAM (default
// build/debug/pq35), PQ35_CHROMIUM (default /usr/bin/chromium).
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {pathToFileURL} from 'node:url';

import {closeContext, exitStatus, expectBuilt, linkBytes as linkBytesOf, linuxRun, LinuxRun,
        newContext, pagePath, pressKey, programWaits, screenRows, serve, startBrowser, trimmed}
  from './support.mjs';

// Jobs as the dialog takes them: the standard length, then "length count" lines, "0 0" last.
const typicalJob = ['10', '3 4', '2 5', '0 0'];
const otherJob = ['12', '5 3', '4 2', '0 0'];
// The planner bench's slowest job (every count binds on a bar of two million units), and seven
// lengths whose counts all bind on a bar of 2063907.60, whose first plan line takes the
// planner half a second in WebAssembly.
const heavyJobs = [
  {name: 'the bench\'s binding bar 1999573.1',
   lines: ['1999573.1', '153812.31 13', '86956.92 22', '80006.30 24', '71425.56 27',
           '64501.51 31', '62530.52 31', '51251.16 39', '0 0']},
  {name: 'counts that all bind on a bar of 2063907.60',
   lines: ['2063907.60', '5914.91 128', '7224.93 37', '7678.59 40', '7853.45 97',
           '7219.19 24', '7537.81 41', '6876.99 79', '0 0']},
  // Its second line is one that no method bounds within the memory cap, and the slowest plan
  // that the planner's searches found: some 40 ms natively, when most plans take under one.
  {name: 'seven lengths of 337 to 343 with up to 6,273 pieces on a bar of 2144585.65',
   lines: ['2144585.65', '339.68 3831', '339.42 422', '337.21 1764', '339.16 1386',
           '339.81 512', '343.36 308', '340.33 6273', '0 0']},
];

let browser;
let server;

before(async () => {
  expectBuilt();
  // The page and the files built beside it, as they go on a server: the page registers its
  // service worker and links its manifest under its own policy.
  server = await serve();
  browser = await startBrowser();
});

after(async () => {
  if (browser) {
    await browser.close();
  }
  if (server) {
    await server.stop();
  }
});

// ---- helpers -------------------------------------------------------------------------------

// A page of `shared` (a context and its downloads) opened at the server; `beforeLoad` runs in
// the page before its own scripts.
async function openPage(shared, {beforeLoad} = {}) {
  const page = await shared.context.newPage();
  await page.setViewport({width: 1280, height: 800});
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  if (beforeLoad) {
    await page.evaluateOnNewDocument(beforeLoad);
  }
  await page.goto(server.url);
  await page.waitForSelector('#screen[data-ready]', {timeout: 30000, polling: 100});
  return {page, errors, downloads: shared.downloads};
}

// Types a job's lines as one paste (type-ahead, each line ended with Enter).
async function pasteLines(page, lines, after = '') {
  await page.$eval('#screen', (screen, text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    screen.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true}));
  }, lines.join('\r\n') + '\r\n' + after);
}

async function totalsShown(page, timeout = 30000) {
  await page.waitForFunction(
      () => document.getElementById('screen').textContent.includes('Total waste'),
      {timeout, polling: 100});
  await programWaits(page);
}

// A whole run of `lines` on the page, ended with Enter at the report and at the closing screen.
async function wholeRun(page, lines) {
  await page.bringToFront();
  await pressKey(page, 'x');
  await pasteLines(page, lines);
  await totalsShown(page);
  await pressKey(page, 'Enter');
  await page.keyboard.press('Enter');
  return exitStatus(page);
}

// The bytes a link carries, as a download saves them; null where the link shows no file.
const linkBytes = (opened, linkId) => linkBytesOf(opened, linkId, {front: true});

// The file `name` as the page's storage holds it (read in the page), or null.
async function storedFile(page, name) {
  const bytes = await page.evaluate((name) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/pq35');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const database = request.result;
      if (!database.objectStoreNames.contains('FILE_DATA')) {
        database.close();
        resolve(null);
        return;
      }
      const get = database.transaction('FILE_DATA').objectStore('FILE_DATA').get(`/pq35/${name}`);
      get.onsuccess = () => {
        database.close();
        resolve(get.result ? Array.from(get.result.contents) : null);
      };
      get.onerror = () => reject(get.error);
    };
  }), name);
  return bytes && Buffer.from(bytes);
}

async function newerNote(page, linkId) {
  return page.$eval(`#${linkId}-newer`, (note) => note.hidden ? '' : note.textContent);
}

// ---- the tests -----------------------------------------------------------------------------

// Watches the page's own thread from the start: every long task (over 50 ms) and the lateness
// of a 10 ms timer, with the times data-ready appeared and the run ended.
function watchMainThread() {
  const watch = {tasks: [], lateness: [], ready: null, ended: null};
  window.pq35Watch = watch;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      watch.tasks.push({start: entry.startTime, duration: entry.duration});
    }
  }).observe({type: 'longtask', buffered: true});
  let last = performance.now();
  setInterval(() => {
    const now = performance.now();
    watch.lateness.push({at: now, late: now - last - 10});
    last = now;
  }, 10);
  new MutationObserver(() => {
    const screen = document.getElementById('screen');
    const status = document.getElementById('exit-status');
    if (watch.ready === null && screen && screen.hasAttribute('data-ready')) {
      watch.ready = performance.now();
    }
    if (watch.ended === null && status && status.textContent !== '') {
      watch.ended = performance.now();
    }
  }).observe(document, {subtree: true, childList: true, attributes: true, characterData: true});
}

test('the page\'s own thread has no task over 50 ms while heavy jobs are planned', async () => {
  for (const job of heavyJobs) {
    const shared = await newContext();
    try {
      const opened = await openPage(shared, {beforeLoad: watchMainThread});
      const page = opened.page;
      const started = Date.now();
      const status = await wholeRun(page, job.lines);
      const took = Date.now() - started;
      assert.equal(status, 13, job.name);
      // The plan is the Linux build's.
      const linux = linuxRun(['x', ...job.lines, '', ''].join('\n'));
      const planRows = linux.screens.slice(50, 75).map(trimmed);
      assert.ok(planRows.some((row) => row.includes('Total waste')), 'the Linux plan screen');
      assert.ok((await linkBytes(opened, 'report-file')).equals(linux.report), job.name);
      await page.waitForFunction(() => window.pq35Watch.ended !== null);
      // The long-task observer reports tasks at their end: give it a moment.
      await new Promise((resolve) => setTimeout(resolve, 200));
      const watch = await page.evaluate(() => window.pq35Watch);
      const during = (at) => at >= watch.ready && at <= watch.ended;
      const longest = Math.max(0, ...watch.tasks.filter((t) => during(t.start))
          .map((t) => t.duration));
      const latest = Math.max(0, ...watch.lateness.filter((l) => during(l.at)).map((l) => l.late));
      console.log(`${job.name}: run ${took} ms, longest main-thread task ` +
                  `${longest.toFixed(0)} ms (0: none over 50 ms), a 10 ms timer at most ` +
                  `${latest.toFixed(0)} ms late`);
      assert.ok(longest <= 50, `${job.name}: a main-thread task of ${longest} ms`);
      assert.deepEqual(opened.errors, []);
    } finally {
      await closeContext(shared);
    }
  }
});

test('keys not read when the totals appear are dropped, typed before the plan or during it',
     async () => {
  const shared = await newContext();
  try {
    const opened = await openPage(shared);
    const page = opened.page;
    // Before the plan: the paste's last keys are no part of the job.
    await pressKey(page, 'x');
    await pasteLines(page, typicalJob, 'aa');
    await totalsShown(page);
    assert.ok((await screenRows(page)).join('\n').includes('Total waste'), 'the plan stays');
    await pressKey(page, 'Enter');
    await page.keyboard.press('Enter');
    assert.equal(await exitStatus(page), 13);

    // During a plan that takes the planner a while: keys typed while it works, up to the
    // moment the totals appear, are all dropped, none read after.
    await page.click('#restart');
    await page.waitForSelector('#screen[data-ready]');
    await pressKey(page, 'x');
    await pasteLines(page, heavyJobs[2].lines);
    let typed = 0;
    const planning = () => page.$eval('#screen', (screen) =>
      !screen.textContent.includes('Total waste') &&
      document.getElementById('exit-status').textContent === '');
    while (await planning() && typed < 1000) {
      await page.keyboard.press('a');
      typed += 1;
    }
    await programWaits(page);
    console.log(`${typed} keys typed during the plan`);
    assert.ok(typed > 0);
    assert.ok((await screenRows(page)).join('\n').includes('Total waste'),
              `the plan stays after ${typed} keys typed during it`);
    await pressKey(page, 'Enter');
    await page.keyboard.press('Escape');
    assert.equal(await exitStatus(page), 27);
    assert.deepEqual(opened.errors, []);
  } finally {
    await closeContext(shared);
  }
});

test('no tab loses another tab\'s report, whichever tab ends first', async () => {
  for (const order of [['A', 'B'], ['B', 'A']]) {
    const shared = await newContext();
    try {
      const tabs = {A: await openPage(shared), B: await openPage(shared)};
      const first = tabs[order[0]];
      const second = tabs[order[1]];
      const what = `${order[0]} ends first`;

      assert.equal(await wholeRun(first.page, typicalJob), 13, what);
      const firstReport = await linkBytes(first, 'report-file');
      assert.ok(firstReport && firstReport.length > 0);
      assert.ok((await storedFile(first.page, 'pq35')).equals(firstReport), what);

      // The other tab, opened before, waits for keys and ends a run cut short of a report: the
      // first tab's report stays in storage, and the other tab says that storage holds a newer
      // one than it offers.
      await second.page.waitForFunction(
          () => !document.getElementById('report-file-newer').hidden,
          {timeout: 10000, polling: 100});
      assert.match(await newerNote(second.page, 'report-file'), /newer pq35/);
      await second.page.bringToFront();
      await pressKey(second.page, 'x');
      await pressKey(second.page, '2');
      assert.ok((await storedFile(second.page, 'pq35')).equals(firstReport),
                `${what}: after the other tab's key waits`);
      await second.page.reload();
      await second.page.waitForSelector('#screen[data-ready]');
      await programWaits(second.page);
      assert.ok((await linkBytes(second, 'report-file')).equals(firstReport),
                `${what}: a reload offers the first tab's report`);
      assert.equal(await newerNote(second.page, 'report-file'), '');
      assert.ok((await storedFile(second.page, 'pq35')).equals(firstReport),
                `${what}: after the other tab's reload`);

      // The other tab's own run replaces the report, as every run does; the first tab keeps
      // offering its own and says a newer one is stored.
      assert.equal(await wholeRun(second.page, otherJob), 13, what);
      const secondReport = await linkBytes(second, 'report-file');
      assert.ok(!secondReport.equals(firstReport));
      assert.ok((await storedFile(second.page, 'pq35')).equals(secondReport), what);
      await first.page.waitForFunction(
          () => !document.getElementById('report-file-newer').hidden,
          {timeout: 10000, polling: 100});
      assert.ok((await linkBytes(first, 'report-file')).equals(firstReport), what);

      // The first tab's next run starts from the newest report, and its key waits write
      // nothing over it.
      await first.page.bringToFront();
      await first.page.click('#restart');
      await first.page.waitForSelector('#screen[data-ready]');
      await programWaits(first.page);
      assert.ok((await linkBytes(first, 'report-file')).equals(secondReport), what);
      await pressKey(first.page, 'x');
      assert.ok((await storedFile(first.page, 'pq35')).equals(secondReport), what);
      for (const tab of Object.values(tabs)) {
        assert.deepEqual(tab.errors, []);
      }
    } finally {
      await closeContext(shared);
    }
  }
});

test('Shift with Tab, function and cursor keys gives what it gives on a terminal', async () => {
  // Each key: as puppeteer presses it (Shift held where named) and as tmux sends it.
  const shifted = (key) => ({page: key, shift: true});
  const plain = (key) => ({page: key, shift: false});
  const tmuxName = {Tab: 'Tab', Enter: 'Enter', F1: 'F1', F5: 'F5', F10: 'F10', ArrowLeft: 'Left',
                    ArrowUp: 'Up', Home: 'Home', End: 'End', Delete: 'DC', Insert: 'IC',
                    PageUp: 'PPage', Space: 'Space'};
  const lines = [
    // Shift-Tab is no blank (code 0, scan code 15), Tab is one.
    ['1', shifted('Tab'), '0', plain('Enter')],
    ['3', plain('Tab'), '4', shifted('F1'), shifted('F5'), shifted('F10'), shifted('ArrowLeft'),
     shifted('ArrowUp'), shifted('Home'), plain('Enter')],
    ['2', shifted('End'), shifted('Delete'), shifted('Insert'), shifted('PageUp'), plain('Space'),
     '5', plain('Enter')],
    ['0', plain('Space'), '0', plain('Enter')],
  ];
  for (const last of [{key: shifted('Tab'), status: 0}, {key: plain('Tab'), status: 9},
                      {key: shifted('F1'), status: 0}]) {
    const shared = await newContext();
    const linux = new LinuxRun();
    try {
      const opened = await openPage(shared);
      const page = opened.page;
      const press = async (key) => {
        const {page: name, shift} = typeof key === 'string' ? {page: key, shift: false} : key;
        if (shift) {
          await page.keyboard.down('Shift');
        }
        await page.keyboard.press(name);
        if (shift) {
          await page.keyboard.up('Shift');
        }
        if (typeof key === 'string') {
          linux.key(key);
        } else {
          linux.key(name === 'Tab' && shift ? 'BTab' : (shift ? 'S-' : '') + tmuxName[name]);
        }
      };
      await press('x');
      await programWaits(page);
      for (const line of lines) {
        for (const key of line) {
          await press(key);
          await programWaits(page);
        }
        await linux.waitForRows(await screenRows(page));
      }
      await press(plain('Enter'));
      await programWaits(page);
      await press(last.key);
      assert.equal(await exitStatus(page), last.status, JSON.stringify(last.key));
      assert.equal(await linux.waitForStatus(), last.status);
      assert.deepEqual(opened.errors, []);
    } finally {
      linux.close();
      await closeContext(shared);
    }
  }
});

for (const source of ['from disk', 'from a web server']) {
  test(`a whole run under the page's security policy ${source} logs no error and no violation`,
       async () => {
    const shared = await newContext();
    const problems = [];
    try {
      const page = await shared.context.newPage();
      await page.setViewport({width: 1280, height: 800});
      page.on('console', (message) => {
        if (message.type() === 'error' || message.type() === 'warn') {
          problems.push(`console ${message.type()}: ${message.text().slice(0, 300)}`);
        }
      });
      page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
      // Violations and errors in the program's worker are the worker's own log entries.
      page.on('workercreated', async (worker) => {
        worker.client.on('Log.entryAdded', ({entry}) => {
          if (entry.level === 'error' || entry.level === 'warning') {
            problems.push(`worker ${entry.level}: ${entry.text.slice(0, 300)}`);
          }
        });
        await worker.client.send('Log.enable').catch(() => {});
      });
      const session = await page.createCDPSession();
      session.on('Log.entryAdded', ({entry}) => {
        if (entry.level === 'error' || entry.level === 'warning') {
          problems.push(`page log ${entry.level}: ${entry.text.slice(0, 300)}`);
        }
      });
      await session.send('Log.enable');
      await page.evaluateOnNewDocument(() => {
        document.addEventListener('securitypolicyviolation', (event) => {
          console.error(`violation: ${event.violatedDirective} ${event.blockedURI}`);
        });
      });
      await page.goto(source === 'from disk' ? pathToFileURL(pagePath).href : server.url);
      await page.waitForSelector('#screen[data-ready]');
      const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]',
                                      (meta) => meta.content);
      for (const directive of ["default-src 'none'", "'wasm-unsafe-eval'", 'img-src data: blob:',
                               'worker-src blob:', "manifest-src 'self'", "connect-src 'self'"]) {
        assert.ok(policy.includes(directive), `the policy holds ${directive}: ${policy}`);
      }
      assert.match(policy, /script-src 'sha256-[A-Za-z0-9+/]{43}='/);
      assert.match(policy, /style-src 'sha256-[A-Za-z0-9+/]{43}='/);
      assert.doesNotMatch(policy, /unsafe-inline|'unsafe-eval'/);
      if (source === 'from a web server') {
        // Served, the page's service worker takes it over and its manifest is linked, read
        // and its icons loaded, all under the policy.
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                                   {timeout: 30000, polling: 100});
        await page.waitForSelector('link[rel="manifest"]');
        const manifest = await session.send('Page.getAppManifest');
        assert.deepEqual(manifest.errors, []);
        const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
      } else {
        assert.equal(await page.$('link[rel="manifest"]'), null);
      }
      const opened = {page, downloads: shared.downloads};
      assert.equal(await wholeRun(page, typicalJob), 13);
      const linux = linuxRun(['x', ...typicalJob, '', ''].join('\n'));
      assert.ok((await linkBytes(opened, 'report-file')).equals(linux.report));
      assert.ok((await linkBytes(opened, 'manual-file')).length > 0);
      await page.click('#print-report');
      await page.click('#restart');
      await page.waitForSelector('#screen[data-ready]');
      await pressKey(page, 'x');
      // Whatever was logged has arrived by now.
      await new Promise((resolve) => setTimeout(resolve, 1500));
      assert.deepEqual(problems, []);
    } finally {
      await closeContext(shared);
    }
  });
}
