// What the tests of the page share: where the builds are, a static server of the files built
// beside the page, the browser, pages in contexts of their own with their downloads, the keys
// and screens of a run, the bytes a link carries, and the Linux build to compare with, in a pipe
// and in an 80 x 25 tmux window.
//
// Environment: PQ35_PAGE (default build/web/pq35.html, the files beside it are served with it),
// PQ35_LINUX_PROGRAM (default build/debug/pq35), PQ35_WEB_ARTEFACTS (default build/web-tests:
// the screenshots), PQ35_CHROMIUM (default /usr/bin/chromium), PQ35_FIREFOX (default
// /usr/bin/firefox-esr).
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const pagePath =
    path.resolve(process.env.PQ35_PAGE || path.join(root, 'build/web/pq35.html'));
export const buildDirectory = path.dirname(pagePath);
export const linuxProgram =
    path.resolve(process.env.PQ35_LINUX_PROGRAM || path.join(root, 'build/debug/pq35'));
export const artefacts =
    path.resolve(process.env.PQ35_WEB_ARTEFACTS || path.join(root, 'build/web-tests'));
const chromium = process.env.PQ35_CHROMIUM || '/usr/bin/chromium';
const firefoxProgram = process.env.PQ35_FIREFOX || '/usr/bin/firefox-esr';

// What goes on a web server, as docs/web.md lists it.
export const ServedFiles = {
  'pq35.html': 'text/html',
  'sw.js': 'text/javascript',
  'pq35.webmanifest': 'application/manifest+json',
  'pq35-icon.svg': 'image/svg+xml',
  'pq35-icon-192.png': 'image/png',
  'pq35-icon-512.png': 'image/png',
};

// ---- the builds, the server and the browser ------------------------------------------------

// Fails unless the page and the Linux build are built; makes the directory for screenshots.
export function expectBuilt() {
  assert.ok(fs.existsSync(pagePath), `${pagePath} is not built (cmake --build --preset web)`);
  assert.ok(fs.existsSync(linuxProgram), `${linuxProgram} is not built`);
  fs.mkdirSync(artefacts, {recursive: true});
}

// A static server that knows nothing of the page: it sends `directory`'s files of ServedFiles
// as they are, on 127.0.0.1 (on `port`, or any free one), and notes every path asked for (without
// its leading '/'). stop() ends it and every connection it holds.
export async function serve(directory = buildDirectory, port = 0) {
  const asked = [];
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname.slice(1);
    asked.push(name);
    const file = path.join(directory, name);
    if (Object.hasOwn(ServedFiles, name) && fs.existsSync(file)) {
      response.writeHead(200, {'Content-Type': ServedFiles[name]});
      response.end(fs.readFileSync(file));
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  const address = `http://127.0.0.1:${server.address().port}/`;
  return {
    asked,
    port: server.address().port,
    url: `${address}pq35.html`,
    stop: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

let browser;

// Starts headless Chromium, or with `firefox` headless Firefox over WebDriver BiDi; the pages
// below open in it.
export async function startBrowser({firefox = false} = {}) {
  if (firefox) {
    browser = await puppeteer.launch(
        {browser: 'firefox', executablePath: firefoxProgram, headless: true});
  } else {
    const args = ['--no-first-run', '--no-default-browser-check'];
    if (process.getuid && process.getuid() === 0) {
      args.push('--no-sandbox');  // Chromium's sandbox refuses to run as root
    }
    browser = await puppeteer.launch({executablePath: chromium, headless: true, args});
  }
  return browser;
}

// ---- pages ----------------------------------------------------------------------------------

// A fresh browser context (its own storage) whose downloads go into a temporary directory.
export async function newContext() {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'pq35-downloads-'));
  const context = await browser.createBrowserContext(
      {downloadBehavior: {policy: 'allow', downloadPath: downloads}});
  return {context, downloads};
}

export async function closeContext({context, downloads}) {
  await context.close();
  fs.rmSync(downloads, {recursive: true, force: true});
}

// A page in a fresh context opened at `url`, once the program is ready; `errors` gathers the
// page's errors and the errors it logs.
export async function openPage(url, {viewport = {width: 1280, height: 800}} = {}) {
  const {context, downloads} = await newContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') {
      errors.push(message.text());
    }
  });
  await page.goto(url);
  await page.waitForSelector('#screen[data-ready]', {timeout: 30000});
  return {page, context, downloads, errors};
}

export const closePage = closeContext;

// A page opened from a server of its own of the files built beside it (`opened.server`);
// close() closes the page and stops the server.
export async function openServedPage(options) {
  const server = await serve();
  const opened = await openPage(server.url, options);
  return {
    ...opened,
    server,
    close: async () => {
      await closePage(opened);
      await server.stop();
    },
  };
}

// Waits until the program waits for a key with none left to read.
export async function programWaits(page) {
  await page.waitForSelector('#screen[data-waiting]', {timeout: 60000});
}

// Presses `key`, then waits until the program waits for the next.
export async function pressKey(page, key) {
  await page.keyboard.press(key);
  await programWaits(page);
}

export async function screenRows(page) {
  return (await page.$eval('#screen', (screen) => screen.textContent)).split('\n');
}

// The status the program ended with, once the page shows it.
export async function exitStatus(page) {
  await page.waitForFunction(
      () => document.getElementById('exit-status').textContent !== '',
      {timeout: 30000, polling: 100});
  return Number(await page.$eval('#exit-status', (e) => e.textContent));
}

// ---- downloads ------------------------------------------------------------------------------

// The bytes the link `linkId` carries as a download saves them under `name`: clicks it and reads
// the saved file once its size stays put (the page's policy lets no script of the page read a
// blob: URL).
export async function downloaded(opened, linkId, name) {
  const file = path.join(opened.downloads, name);
  fs.rmSync(file, {force: true});
  await opened.page.click(`#${linkId}`);
  const deadline = Date.now() + 30000;
  while (!fs.existsSync(file) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  let size = -1;
  while (fs.existsSync(file) && fs.statSync(file).size !== size && Date.now() < deadline) {
    size = fs.statSync(file).size;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.ok(fs.existsSync(file),
            `${name} was not downloaded (found: ${fs.readdirSync(opened.downloads).join(', ')})`);
  return fs.readFileSync(file);
}

// Waits until the link `linkId` shows a file to download; returns the name it downloads it under.
export async function shownLink(page, linkId) {
  await page.waitForSelector(`#${linkId}[href]:not([hidden])`, {timeout: 30000});
  return page.$eval(`#${linkId}`, (link) => link.getAttribute('download'));
}

// The bytes a link carries, or null where it shows no file; with `front` its tab comes to the
// front first (a click waits for the page to draw).
export async function linkBytes(opened, linkId, {front = false} = {}) {
  const name = await opened.page.$eval(`#${linkId}`,
                                       (link) => link.href && !link.hidden ? link.download : null);
  if (!name) {
    return null;
  }
  if (front) {
    await opened.page.bringToFront();
  }
  return downloaded(opened, linkId, name);
}

// ---- the Linux build ------------------------------------------------------------------------

// What the Linux build does with `input` in a pipe: its status, its screens and its report.
export function linuxRun(input) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'pq35-pipe-'));
  try {
    const run = spawnSync(linuxProgram, [], {input, cwd: directory});
    return {status: run.status, screens: run.stdout.toString('utf8').split('\n'),
            report: fs.readFileSync(path.join(directory, 'pq35'))};
  } finally {
    fs.rmSync(directory, {recursive: true, force: true});
  }
}

export const trimmed = (row) => row.replace(/ +$/, '');

// `rows` with the cells of `skip` (a row and its columns first to end - 1) blanked.
export function masked(rows, skip) {
  return rows.map((text, row) => {
    if (!skip || row !== skip.row) {
      return text;
    }
    const cells = [...text.padEnd(80, ' ')];
    cells.fill(' ', skip.first, skip.end);
    return cells.join('');
  });
}

// Whether the 25 rows are the same but for trailing blanks and the cells of `skip`.
export function sameRows(linuxRows, pageRows, skip) {
  const linux = masked(linuxRows, skip);
  const page = masked(pageRows, skip);
  for (let row = 0; row < 25; ++row) {
    if (trimmed(linux[row] || '') !== trimmed(page[row] || '')) {
      return false;
    }
  }
  return true;
}

// The Linux build in an 80 x 25 tmux window of its own, in a temporary directory, for the keys
// a pipe cannot carry.
export class LinuxRun {
  constructor() {
    this.directory = fs.mkdtempSync(path.join(os.tmpdir(), 'pq35-linux-'));
    this.socket = `pq35-web-test-${process.pid}-${LinuxRun.count = (LinuxRun.count || 0) + 1}`;
    const type = ['tmux-256color', 'screen-256color', 'xterm-256color']
        .find((name) => spawnSync('infocmp', [name]).status === 0) || 'xterm';
    const line = `TERM=${type} LANG=C.UTF-8 LC_ALL=C.UTF-8; export TERM LANG LC_ALL; ` +
        `'${linuxProgram}'; echo "status=$?"; sleep 60`;
    this.tmux('-f', '/dev/null', '-u', 'new-session', '-d', '-s', 'pq35', '-x', '80', '-y', '25',
              '-c', this.directory, line);
  }

  tmux(...args) {
    const result = spawnSync('tmux', ['-L', this.socket, ...args], {encoding: 'utf8'});
    assert.equal(result.status, 0, `tmux ${args.join(' ')}: ${result.stderr}`);
    return result.stdout;
  }

  type(text) {
    this.tmux('send-keys', '-t', 'pq35', '-l', '--', text);
  }

  key(name) {
    this.tmux('send-keys', '-t', 'pq35', name);
  }

  // The pane's rows (trailing blanks trimmed) and each cell's colour, parsed from its SGR codes.
  screen() {
    const captured = this.tmux('capture-pane', '-p', '-e', '-t', 'pq35');
    const rows = [];
    const colours = [];
    let text = '';
    let cells = [];
    let colour = -1;
    let bold = false;
    const fromAnsi = [0, 4, 2, 6, 1, 5, 3, 7];
    const pcColour = () => {
      if (colour < 0 || colour > 15) {
        return colour < 0 ? 7 : colour;
      }
      let pc = fromAnsi[colour % 8] + (colour >= 8 ? 8 : 0);
      return bold && pc < 8 ? pc + 8 : pc;
    };
    for (let at = 0; at < captured.length;) {
      if (captured.startsWith('\x1b[', at)) {
        const end = captured.slice(at + 2).search(/[A-Za-z]/) + at + 2;
        if (captured[end] === 'm') {
          const values = captured.slice(at + 2, end).split(';').map((v) => Number(v || 0));
          for (let i = 0; i < values.length; ++i) {
            const value = values[i];
            if (value === 0) {
              colour = -1;
              bold = false;
            } else if (value === 1) {
              bold = true;
            } else if (value === 22) {
              bold = false;
            } else if (value >= 30 && value <= 37) {
              colour = value - 30;
            } else if (value >= 90 && value <= 97) {
              colour = value - 90 + 8;
            } else if (value === 39) {
              colour = -1;
            } else if (value === 38 && values[i + 1] === 5) {
              colour = values[i + 2];
              i += 2;
            }
          }
        }
        at = end + 1;
      } else if (captured[at] === '\n') {
        rows.push(text);
        colours.push(cells);
        text = '';
        cells = [];
        at += 1;
      } else {
        const character = String.fromCodePoint(captured.codePointAt(at));
        text += character;
        cells.push(pcColour());
        at += character.length;
      }
    }
    return {rows, colours};
  }

  // Waits until the pane shows `expected` rows (trimmed), but for the cells of `skip`.
  async waitForRows(expected, skip = null) {
    const deadline = Date.now() + 20000;
    let shown;
    while (Date.now() < deadline) {
      shown = this.screen();
      if (sameRows(shown.rows, expected, skip)) {
        return shown;
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.fail(`the Linux build's screen never became the page's:\n` +
                `${shown.rows.join('\n')}\n---- the page's:\n${expected.join('\n')}`);
  }

  async waitForStatus() {
    const deadline = Date.now() + 20000;
    while (Date.now() < deadline) {
      const found = this.tmux('capture-pane', '-p', '-t', 'pq35').match(/status=(\d+)/);
      if (found) {
        return Number(found[1]);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.fail('the Linux build did not end');
  }

  file(name) {
    return fs.readFileSync(path.join(this.directory, name));
  }

  close() {
    spawnSync('tmux', ['-L', this.socket, 'kill-server']);
    fs.rmSync(this.directory, {recursive: true, force: true});
  }
}
