// The page pq35.html in headless Chromium, as a user meets it: opened from disk and from a static
// web server on 127.0.0.1, jobs typed key by key, pasted, and typed on a phone's touch controls.
// Every screen's text and colours are compared with the Linux build's in an 80 x 25 tmux window,
// the downloaded files byte for byte with the files the Linux build wrote.
//
// Environment: PQ35_PAGE (default build/web/pq35.html), PQ35_LINUX_PROGRAM (default
// build/debug/pq35), PQ35_WEB_ARTEFACTS (default build/web-tests: the phone's screenshot),
// PQ35_CHROMIUM (default /usr/bin/chromium). With PQ35_BROWSER=firefox the worked examples and
// the exit statuses run in Firefox (PQ35_FIREFOX, default /usr/bin/firefox-esr) over WebDriver
// BiDi instead; the tests of Chromium's own behaviour are skipped there.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {artefacts, closePage, downloaded, exitStatus, expectBuilt, linkBytes, linuxProgram,
        LinuxRun, masked, openPage, pagePath, programWaits, serve, shownLink, startBrowser,
        trimmed} from './support.mjs';

const firefox = process.env.PQ35_BROWSER === 'firefox';
const chromiumOnly = firefox ? {skip: 'run in Chromium'} : {};

// The worked examples: the dialog's lines, typed key by key, Enter after each.
const examples = [
  {name: 'whole lengths', lines: ['10', '3 4', '2 5', '0 0']},
  {name: 'lengths with decimals', lines: ['10', '2.5 3', '2 2', '0 0']},
  {name: 'standard length with a fraction', lines: ['100.5', '10 10', '0 0']},
];
const typical = examples[0];

// The closing screen's print advice names the page's print control, not a command (row 11,
// columns 18 to 69, inside the frame).
const AdviceRow = 10;
const AdviceCells = {row: AdviceRow, first: 17, end: 69};
const PageAdvice = 'Use "Print the report" below to print the file.';

// The PC's colours as the page shows them, by attribute.
const Palette = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500',
                 '#aaaaaa', '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff',
                 '#ffff55', '#ffffff'];

let browser;
let server;

before(async () => {
  expectBuilt();
  server = await serve();
  browser = await startBrowser({firefox});
});

after(async () => {
  if (browser) {
    await browser.close();
  }
  if (server) {
    await server.stop();
  }
});

// Where the page is opened from; the server's address is known once it listens.
const sources = [
  {name: 'from disk', url: () => pathToFileURL(pagePath).href},
  {name: 'from a web server', url: () => server.url},
];

// ---- the page ------------------------------------------------------------------------------

// The screen as the user sees it: 25 rows of text, and each cell's colour as an attribute
// (from the colour the browser draws it in).
async function pageScreen(page) {
  return page.$eval('#screen', (screen, palette) => {
    const text = screen.textContent;
    const colours = [[]];
    const walker = document.createTreeWalker(screen, NodeFilter.SHOW_TEXT);
    const toHex = (rgb) => '#' + rgb.match(/\d+/g).slice(0, 3)
        .map((n) => Number(n).toString(16).padStart(2, '0')).join('');
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const colour = palette.indexOf(toHex(getComputedStyle(node.parentElement).color));
      for (const character of node.data) {
        if (character === '\n') {
          colours.push([]);
        } else {
          colours[colours.length - 1].push(colour);
        }
      }
    }
    return {rows: text.split('\n'), colours};
  }, Palette);
}

async function pressKey(page, key) {
  await page.keyboard.press(key);
  await programWaits(page).catch(() => {});
}

// Types `text` key by key, each key once the program waits for it.
async function typeKeys(page, text) {
  for (const character of text) {
    // WebDriver BiDi knows the blank as ' ' only.
    await page.keyboard.press(character === ' ' && !firefox ? 'Space' : character);
    await programWaits(page);
  }
}

// Types the typical run on the page key by key up to its last key: the title's key, the
// dialog, the report's key.
async function typeTypicalRun(page) {
  await pressKey(page, 'x');
  for (const line of typical.lines) {
    await typeKeys(page, line);
    await pressKey(page, 'Enter');
  }
  await pressKey(page, 'Enter');
}

// The bytes the link carries, the file named `name`.
async function downloadedAs(opened, linkId, name) {
  assert.equal(await shownLink(opened.page, linkId), name);
  return downloaded(opened, linkId, name);
}

// ---- the Linux build in tmux ---------------------------------------------------------------

// The page's screen against the Linux build's: the same text, and every character that shows
// in the same colour (a blank's colour cannot be seen).
async function expectSameScreen(page, linux, what, skip = null) {
  const shown = await pageScreen(page);
  assert.equal(shown.rows.length, 25, `${what}: 25 rows`);
  for (const row of shown.rows) {
    assert.equal([...row].length, 80, `${what}: 80 columns in "${row}"`);
  }
  const terminal = await linux.waitForRows(shown.rows, skip);
  const rows = masked(shown.rows, skip);
  for (let row = 0; row < 25; ++row) {
    const characters = [...rows[row]];
    characters.forEach((character, column) => {
      if (character !== ' ' && character !== '\u00a0') {
        assert.equal(shown.colours[row][column], terminal.colours[row][column],
                     `${what}: the colour of "${character}" in row ${row + 1}, ` +
                     `column ${column + 1}`);
      }
    });
  }
  return shown;
}

// Types the same keys on the page and on the Linux build, comparing the screen at every wait
// that follows a line or a key of its own: the title, the dialog after each line (with
// `everyKey`, after each key typed), the plan, the closing screen. Ends with Enter.
async function runBoth(page, linux, lines, {everyKey = false} = {}) {
  await expectSameScreen(page, linux, 'the title screen');
  await pressKey(page, 'x');
  linux.type('x');
  await expectSameScreen(page, linux, 'the dialog');
  for (const text of lines) {
    if (everyKey) {
      for (const [at, character] of [...text].entries()) {
        await typeKeys(page, character);
        linux.type(character);
        await expectSameScreen(page, linux, `the dialog after typing "${text.slice(0, at + 1)}"`);
      }
    } else {
      await typeKeys(page, text);
      linux.type(text);
    }
    await pressKey(page, 'Enter');
    linux.key('Enter');
    await expectSameScreen(page, linux, `the screen after "${text}"`);
  }
  await pressKey(page, 'Enter');
  linux.key('Enter');
  const closing = await expectSameScreen(page, linux, 'the closing screen', AdviceCells);
  assert.equal([...closing.rows[AdviceRow]].slice(17, 17 + PageAdvice.length).join(''),
               PageAdvice);
  assert.ok(closing.colours[AdviceRow].slice(17, 17 + PageAdvice.length).every((c) => c === 10),
            'the print advice is light green');
  await page.keyboard.press('Enter');
  linux.key('Enter');
  return {page: await exitStatus(page), linux: await linux.waitForStatus()};
}

// ---- the tests -----------------------------------------------------------------------------

for (const source of sources) {
  test(`worked examples typed key by key ${source.name} show the Linux build's screens and ` +
       'files (the typical run\'s screen after every key)', async () => {
    for (const example of examples) {
      const opened = await openPage(source.url());
      const linux = new LinuxRun();
      try {
        const status = await runBoth(opened.page, linux, example.lines,
                                     {everyKey: example === typical});
        assert.deepEqual(status, {page: 13, linux: 13}, example.name);
        for (const [link, name] of [['report-file', 'pq35'], ['manual-file', 'pq-35.doc']]) {
          assert.ok((await downloadedAs(opened, link, name)).equals(linux.file(name)),
                    `${example.name}: ${name} as the Linux build wrote it`);
        }
        // The report is shown as text too, as the file holds it.
        const shownReport = await opened.page.$eval('#report-text', (e) => e.textContent);
        assert.equal(shownReport, linux.file('pq35').toString('latin1'));
        assert.deepEqual(opened.errors, []);
      } finally {
        linux.close();
        await closePage(opened);
      }
    }
    // The page's icon is inside it: no browser asks the server for one.
    assert.ok(!server.asked.includes('favicon.ico'), `asked: ${server.asked.join(', ')}`);
  });
}

test('the last key gives the exit status: Enter 13, Escape 27, a 97, F1 0', async () => {
  const cases = [{key: 'Enter', status: 13}, {key: 'Escape', status: 27}, {key: 'a', status: 97},
                 {key: 'F1', status: 0}];
  for (const {key, status} of cases) {
    const opened = await openPage(server.url);
    try {
      await typeTypicalRun(opened.page);
      await opened.page.keyboard.press(key);
      assert.equal(await exitStatus(opened.page), status, key);
      // Another run starts on the same page.
      await opened.page.click('#restart');
      await opened.page.waitForSelector('#screen[data-ready]');
      assert.equal(await opened.page.$eval('#exit-status', (e) => e.textContent), '');
    } finally {
      await closePage(opened);
    }
  }
});

test('keys typed before the program waits, and pasted text, are type-ahead',
     chromiumOnly, async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    // The page is loaded but the program not started: keys go into the type-ahead at once.
    await page.goto(server.url, {waitUntil: 'domcontentloaded'});
    await page.keyboard.press('x');
    await page.waitForSelector('#screen[data-ready]');
    await page.$eval('#screen', (screen, text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      screen.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true}));
    }, typical.lines.join('\r\n') + '\r\n');
    await page.waitForFunction(
        () => document.getElementById('screen').textContent.includes('Total waste'));
    const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'pq35-pipe-'));
    const linux = spawnSync(linuxProgram, [], {
      input: 'x' + typical.lines.join('\n') + '\n',
      cwd: directory,
    });
    fs.rmSync(directory, {recursive: true, force: true});
    const screens = linux.stdout.toString('utf8').split('\n');
    // The screens in the pipe: the title, the dialog, the plan, the closing screen.
    const planScreen = screens.slice(50, 75);
    await programWaits(page);
    const shown = await pageScreen(page);
    assert.deepEqual(shown.rows.map(trimmed), planScreen.map(trimmed));
  } finally {
    await context.close();
  }
});

test('a reload keeps the earlier report and manual; a run cut short leaves them',
     chromiumOnly, async () => {
  const opened = await openPage(server.url);
  try {
    await typeTypicalRun(opened.page);
    await opened.page.keyboard.press('Enter');
    await exitStatus(opened.page);
    const report = await linkBytes(opened, 'report-file');
    const manual = await linkBytes(opened, 'manual-file');
    assert.ok(report && report.length > 0 && manual && manual.length > 0);

    // A new visit finds both files; a run cut short in its dialog (the page reloaded) leaves
    // them as they were.
    await opened.page.reload();
    await opened.page.waitForSelector('#screen[data-ready]');
    assert.ok((await linkBytes(opened, 'report-file')).equals(report));
    await pressKey(opened.page, 'x');
    await typeKeys(opened.page, '20');
    await pressKey(opened.page, 'Enter');
    await opened.page.reload();
    await opened.page.waitForSelector('#screen[data-ready]');
    assert.ok((await linkBytes(opened, 'report-file')).equals(report));
    assert.ok((await linkBytes(opened, 'manual-file')).equals(manual));
  } finally {
    await closePage(opened);
  }
});

test('on a phone the touch controls type a job and the screen fills the width',
     chromiumOnly, async () => {
  const viewport = {width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2};
  const opened = await openPage(server.url, {viewport});
  const linux = new LinuxRun();
  try {
    const page = opened.page;
    assert.equal(await page.$eval('#controls', (e) => e.hidden), false, 'the controls show');
    const box = await page.$eval('#screen', (e) => {
      const r = e.getBoundingClientRect();
      return {left: r.left, right: r.right, top: r.top, bottom: r.bottom};
    });
    assert.ok(box.left >= -0.5 && box.right <= 390.5, 'the screen fits across');
    assert.ok(box.right - box.left > 370, 'the screen fills the width');
    // Rows tall enough to read: at least 12 CSS pixels each.
    assert.ok((box.bottom - box.top) / 25 >= 12, `rows ${(box.bottom - box.top) / 25} px high`);

    await page.tap('#display');
    await page.type('#line', 'x');
    linux.type('x');
    await programWaits(page);
    for (const line of typical.lines) {
      // A soft keyboard puts text into the input line; the Enter button ends the line.
      await page.$eval('#line', (input, text) => {
        input.value = text;
        input.dispatchEvent(new InputEvent('input', {inputType: 'insertText', data: text}));
      }, line);
      await page.tap('#key-enter');
      linux.type(line);
      linux.key('Enter');
      await programWaits(page);
    }
    await expectSameScreen(page, linux, 'the plan on a phone');
    await page.screenshot({path: path.join(artefacts, 'phone-390x844.png')});
    await page.tap('#key-enter');
    linux.key('Enter');
    await programWaits(page);
    await page.tap('#key-escape');
    linux.key('Escape');
    assert.equal(await exitStatus(page), 27);
    assert.equal(await linux.waitForStatus(), 27);
    assert.ok((await linkBytes(opened, 'report-file')).equals(linux.file('pq35')));
  } finally {
    linux.close();
    await closePage(opened);
  }
});

test('browser shortcuts are left to the browser, each program key is taken once',
     chromiumOnly, async () => {
  const opened = await openPage(server.url);
  try {
    const page = opened.page;
    const passed = await page.evaluate(() => {
      const seen = [];
      document.addEventListener('keydown', (event) => seen.push([event.key, event.defaultPrevented]));
      window.seenKeys = seen;
    });
    assert.equal(passed, undefined);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    await page.keyboard.press('F12');
    await pressKey(page, 'x');
    const seen = await page.evaluate(() => window.seenKeys);
    const prevented = Object.fromEntries(seen.map(([key, defaultPrevented]) => [key, defaultPrevented]));
    assert.equal(prevented.c, false, 'Ctrl-C stays with the browser');
    assert.equal(prevented.F12, false, 'F12 stays with the browser');
    assert.equal(prevented.x, true, 'x goes to the program');
    // The title took one key: the dialog waits for the standard length, with the input line
    // focused nothing is typed twice.
    const shown = await pageScreen(page);
    assert.ok(shown.rows.join('\n').includes('Standard length ?'));
    await page.evaluate(() => {
      const line = document.getElementById('line');
      document.getElementById('controls').hidden = false;
      line.focus();
    });
    await typeKeys(page, '12');
    assert.equal(await page.$eval('#line', (e) => e.value), '');
    const dialog = await pageScreen(page);
    assert.match(dialog.rows.join('\n'), /Standard length \? = +12 *\n/);
  } finally {
    await closePage(opened);
  }
});
