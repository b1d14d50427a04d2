// The page's front end for PQ-35: draws the program's 80 x 25 screen, hands it the keys typed
// on the page (keyboard, the touch controls, pastes) and offers its files as downloads once
// written. The program runs in a worker of its own (src/web/worker.js), which keeps the files in
// the page's storage (IndexedDB).
(function () {
  'use strict';

  const Columns = 80;
  const Rows = 25;
  // Both go out as plain bytes: a browser would add ".txt" to a text file's name.
  const Files = [
    {name: 'pq35', link: 'report-file'},
    {name: 'pq-35.doc', link: 'manual-file'},
  ];

  // Function and cursor keys as the PC's scan codes. F11 and F12 stay with the browser (full
  // screen, developer tools).
  const ScanCodes = {
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
    Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79, ArrowDown: 80,
    PageDown: 81, Insert: 82, Delete: 83,
  };
  const Enter = 13;
  const Escape = 27;
  const Backspace = 8;
  const Tab = 9;

  const element = (id) => document.getElementById(id);
  const screenElement = element('screen');
  const display = element('display');
  const controls = element('controls');
  const line = element('line');

  // ---- keys ----------------------------------------------------------------------------------
  // A key is a Unicode character (Enter, Escape, Backspace and Tab among them) or minus the scan
  // code of a function or cursor key, and whether Shift was held. Keys go to the program's
  // worker at once and wait there, in order, until the program reads them.
  let worker = null;
  let posted = 0;  // keys posted to the worker in this run
  let running = false;

  function pushKey(value, shift = false) {
    if (!running) {
      return;
    }
    worker.postMessage({type: 'key', value, shift});
    posted += 1;
    screenElement.removeAttribute('data-waiting');
  }

  function typeText(text) {
    for (let i = 0; i < text.length;) {
      const character = text.codePointAt(i);
      i += character > 0xffff ? 2 : 1;
      if (character === 13 && text.codePointAt(i) === 10) {
        i += 1;  // CR LF is one Enter
      }
      pushKey(character === 10 ? Enter : character);
    }
  }

  function keyOf(event) {
    if (event.isComposing || event.keyCode === 229) {
      return null;  // a soft keyboard's composition: the input line's text brings it
    }
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if ((event.ctrlKey || event.altKey || event.metaKey) && !altGraph) {
      return null;  // the browser's and the system's shortcuts
    }
    switch (event.key) {
      case 'Enter': return Enter;
      case 'Escape': return Escape;
      case 'Backspace': return Backspace;
      case 'Tab': return Tab;
      default: break;
    }
    if (Object.prototype.hasOwnProperty.call(ScanCodes, event.key)) {
      return -ScanCodes[event.key];
    }
    if ([...event.key].length === 1) {
      return event.key.codePointAt(0);
    }
    return null;
  }

  document.addEventListener('keydown', (event) => {
    if (!running || controlKeepsKey(event)) {
      return;
    }
    const value = keyOf(event);
    if (value === null) {
      return;
    }
    // Taken here, the key goes nowhere else: not into the input line, not to a button.
    event.preventDefault();
    pushKey(value, event.shiftKey);
  });

  document.addEventListener('paste', (event) => {
    if (!running) {
      return;
    }
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    event.preventDefault();
    typeText(text);
  });

  // What a soft keyboard puts into the input line is typed at once; the line stays empty.
  line.addEventListener('input', () => {
    const text = line.value;
    line.value = '';
    typeText(text);
  });

  function keyButton(id, value) {
    const button = element(id);
    // The buttons take no focus, so the soft keyboard stays where it is.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      pushKey(value);
    });
  }
  keyButton('key-enter', Enter);
  keyButton('key-escape', Escape);
  keyButton('key-backspace', Backspace);

  const touch = window.matchMedia('(pointer: coarse)').matches || 'ontouchstart' in window;
  controls.hidden = !touch;
  display.addEventListener('click', () => {
    if (!controls.hidden && running) {
      line.focus();
    }
  });

  // ---- the screen ----------------------------------------------------------------------------
  let pending = null;  // the latest screen not drawn yet
  let frameRequested = false;

  function escapeHtml(character) {
    switch (character) {
      case '&': return '&amp;';
      case '<': return '&lt;';
      case '>': return '&gt;';
      default: return character;
    }
  }

  function render() {
    if (!pending) {
      return;
    }
    const {text, attributes, cursorColumn, cursorRow} = pending;
    pending = null;
    const rows = text.split('\n');
    drawnScreen = {rows, cursorRow};
    const html = [];
    for (let row = 0; row < Rows; ++row) {
      html.push(rowStart(rows[row] || ''));
      const cells = [...(rows[row] || '')];
      let colour = -1;
      for (let column = 0; column < Columns; ++column) {
        const attribute = attributes[row * Columns + column] & 15;
        const atCursor = row === cursorRow - 1 && column === cursorColumn - 1;
        if (attribute !== colour || atCursor) {
          if (colour >= 0) {
            html.push('</span>');
          }
          colour = attribute;
          html.push(atCursor ? `<span class="c${colour} cursor">` : `<span class="c${colour}">`);
        }
        const character = cells[column] || ' ';
        // Characters beyond ASCII (box drawing and the like) may come from another font than
        // the rest: each is held to one cell's width, so the columns stay in line.
        const code = character.codePointAt(0);
        if (code > 126) {
          // Lines and blocks reach the cell's edges, so that they join their neighbours.
          const joined = code >= 0x2500 && code <= 0x259f;
          const lines = boxLines(code);
          const classes = lines ? `g bx ${lines}` : joined ? 'g b' : 'g';
          const run =
              atCursor ? 1 : lineRun(cells, attributes, row, column, cursorRow, cursorColumn);
          if (run > 1) {
            const characters = character.repeat(run);
            html.push(`<span class="${classes}" data-cells="${run}">${characters}</span>`);
            column += run - 1;
          } else {
            html.push(`<span class="${classes}">${character}</span>`);
          }
        } else {
          html.push(escapeHtml(character));
        }
        if (atCursor) {
          html.push('</span>');
          colour = -1;
        }
      }
      if (colour >= 0) {
        html.push('</span>');
      }
      // The line feed between rows stays out of the accessibility tree too.
      html.push(row < Rows - 1 ? `\n${RowEnd}` : RowEnd);
    }
    screenElement.innerHTML = html.join('');
    widenRuns();
  }

  function fit() {
    screenElement.style.transform = 'none';
    const {width, height} = screenElement.getBoundingClientRect();
    const available = display.getBoundingClientRect();
    if (!width || !height || !available.width || !available.height) {
      return;
    }
    let scaleX = available.width / width;
    let scaleY = available.height / height;
    // The screen fills the window; its characters are stretched at most to twice their shape
    // either way, so that they stay readable on a tall phone or a wide window.
    scaleX = Math.min(scaleX, scaleY * 2);
    scaleY = Math.min(scaleY, scaleX * 2);
    const left = (available.width - width * scaleX) / 2;
    const top = (available.height - height * scaleY) / 2;
    screenElement.style.transform =
        `translate(${left}px, ${top}px) scale(${scaleX}, ${scaleY})`;
  }
  window.addEventListener('resize', fit);
  if (window.ResizeObserver) {
    new ResizeObserver(fit).observe(display);
  }
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', fit);
  }

  // ---- the screen for a screen reader --------------------------------------------------------
  // Each row is a list item named by its text; the colour spans inside are hidden from the
  // accessibility tree, so a row reads as one piece. At each key wait the rows that changed
  // since the last wait go to a polite live region, but for the echo of the line being typed.
  const spoken = element('spoken');
  const RowEnd = '</span></span>';
  let drawnScreen = null;  // the rows last drawn and the cursor's row (1-based)
  let spokenRows = [];  // the rows as they stood at the last key wait
  let spokenLineRow = 0;  // the cursor's row at the last wait, when it waited for a typed line

  const BoxDrawing = /[\u2500-\u257f]/g;
  // A row's text as it is read: blanks run together (as a browser reads a name anyway).
  const rowName = (row) => row.replace(/\u00a0/g, ' ').replace(/ +/g, ' ').trim();

  function escapeAttribute(text) {
    return text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');
  }

  function rowStart(row) {
    return `<span class="row" role="listitem" aria-label="${escapeAttribute(rowName(row))}">` +
        '<span aria-hidden="true">';
  }

  function speakChanges(lineInput, closing = '') {
    if (!drawnScreen) {
      return;
    }
    const {rows, cursorRow} = drawnScreen;
    // While a line is typed the cursor stays on its row: that row is the echo.
    const echoRow = lineInput && spokenLineRow === cursorRow ? cursorRow : 0;
    const said = [];
    rows.forEach((row, index) => {
      const text = rowName(row);
      // Read without its frame: box lines read out one by one are noise.
      const content = text.replace(BoxDrawing, ' ').replace(/ +/g, ' ').trim();
      if (text !== (spokenRows[index] || '') && index + 1 !== echoRow && content !== '') {
        said.push(content);
      }
    });
    spokenRows = rows.map(rowName);
    spokenLineRow = lineInput ? cursorRow : 0;
    if (closing) {
      said.push(closing);
    }
    if (said.length > 0) {
      spoken.textContent = said.join('\n');
    }
  }

  // ---- box lines -----------------------------------------------------------------------------
  // The light box-drawing characters are drawn as lines from the cell's centre to its edges (the
  // character itself stays, unseen, for the text), so that a frame has no gaps whatever the font.
  const BoxArms = {
    0x2500: 'h-lr', 0x2502: 'v-ud', 0x250c: 'h-r v-d', 0x2510: 'h-l v-d', 0x2514: 'h-r v-u',
    0x2518: 'h-l v-u', 0x251c: 'h-r v-ud', 0x2524: 'h-l v-ud', 0x252c: 'h-lr v-d',
    0x2534: 'h-lr v-u', 0x253c: 'h-lr v-ud',
  };

  function boxLines(code) {
    return BoxArms[code] || null;
  }

  // A horizontal line is drawn whole, as long as its characters run in one colour: cells each
  // as wide as a character would put the end of a long line a fraction of a pixel off the
  // characters of the row below.
  function lineRun(cells, attributes, row, column, cursorRow, cursorColumn) {
    if (cells[column] !== '\u2500') {
      return 1;
    }
    const at = row * Columns + column;
    let run = 1;
    while (column + run < Columns && cells[column + run] === '\u2500' &&
           attributes[at + run] === attributes[at] &&
           !(row === cursorRow - 1 && column + run === cursorColumn - 1)) {
      ++run;
    }
    return run;
  }

  function widenRuns() {
    for (const run of screenElement.querySelectorAll('[data-cells]')) {
      run.style.width = `${run.dataset.cells}ch`;
    }
  }

  // ---- the keyboard and the page's controls --------------------------------------------------
  // While the program runs, its keys (Tab and Shift+Tab too) go to it. The browser's access key
  // with L focuses the bar of links and buttons below the screen; there, while one of them has
  // the keyboard's focus, Tab, Shift+Tab, Enter and Space work as usual, and any other key goes
  // to the program with the focus back on the page.
  const afterBar = element('after');

  function controlKeepsKey(event) {
    const target = event.target;
    if (!(target instanceof Element) || !afterBar.contains(target) ||
        !target.matches(':focus-visible')) {
      return false;
    }
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    if (plain && (event.key === 'Tab' || event.key === 'Enter' || event.key === ' ')) {
      return true;
    }
    if (keyOf(event) !== null) {
      target.blur();
    }
    return false;
  }

  // The touch input line's keyboard: for the job's numbers digits, "." and a blank. The decimal
  // keypad has a blank key on most touch systems but not on Apple's, where the text keyboard
  // (whose numbers page has all three) stays.
  const appleTouch = /iPad|iPhone|iPod/.test(navigator.userAgent) ||
      (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);

  function offerKeyboard(lineInput) {
    const mode = lineInput && !appleTouch ? 'decimal' : 'text';
    if (line.inputMode !== mode) {
      line.inputMode = mode;
    }
  }

  // ---- offline -------------------------------------------------------------------------------
  // Served over https, or over http from this machine, the page keeps itself and its manifest
  // and icons for offline use with the service worker built beside it (sw.js), and can be
  // installed as an app. Opened from disk, or served alone, it runs as it is.
  function offerOffline() {
    if (!window.isSecureContext || !navigator.serviceWorker ||
        !/^https?:$/.test(location.protocol)) {
      return;
    }
    navigator.serviceWorker.register('sw.js').then(() => {
      for (const [rel, href] of [['manifest', 'pq35.webmanifest'],
                                 ['apple-touch-icon', 'pq35-icon-192.png']]) {
        const link = document.createElement('link');
        link.rel = rel;
        link.href = href;
        document.head.appendChild(link);
      }
    }, () => {
      // no service worker beside the page: it runs without
    });
  }

  // ---- files ---------------------------------------------------------------------------------
  const shown = {};  // file name -> {bytes, timestamp} of the file its link carries
  const newest = {};  // file name -> the timestamp of the newest one another tab has stored

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) {
      return false;
    }
    for (let i = 0; i < a.length; ++i) {
      if (a[i] !== b[i]) {
        return false;
      }
    }
    return true;
  }

  // Points each file's link at the file as the program's directory now holds it.
  function showFiles(files) {
    for (const {name, bytes, timestamp} of files) {
      const file = Files.find((f) => f.name === name);
      if (!file) {
        continue;
      }
      const before = shown[name];
      shown[name] = {bytes, timestamp};
      if (!before || !sameBytes(bytes, before.bytes)) {
        const link = element(file.link);
        if (link.href) {
          URL.revokeObjectURL(link.href);
        }
        link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
        link.hidden = false;
        if (name === 'pq35') {
          element('report-text').textContent = new TextDecoder('latin1').decode(bytes);
          element('print-report').hidden = false;
        }
      }
    }
    showNewerNotes();
  }

  // A link offers this tab's own file; where another tab has stored a newer one since, a note
  // beside the link says so.
  function showNewerNotes() {
    for (const file of Files) {
      const note = element(`${file.link}-newer`);
      const own = shown[file.name];
      const newer = newest[file.name] !== undefined &&
          (!own || newest[file.name] > own.timestamp);
      note.hidden = !newer;
      note.textContent = newer ?
          `Another tab has since kept a newer ${file.name}: a new run or a reload shows it.` : '';
    }
  }

  function storedElsewhere(name, timestamp) {
    if (newest[name] === undefined || timestamp > newest[name]) {
      newest[name] = timestamp;
    }
    showNewerNotes();
  }

  // Tabs of the page announce each file they store.
  if (typeof BroadcastChannel === 'function') {
    new BroadcastChannel('pq35-files').onmessage = (event) => {
      storedElsewhere(event.data.name, event.data.timestamp);
    };
  }

  element('print-report').addEventListener('click', () => {
    const report = element('report-text');
    const wasHidden = report.hidden;
    report.hidden = false;
    const frame = document.createElement('iframe');
    frame.style.display = 'none';
    document.body.appendChild(frame);
    const page = frame.contentDocument;
    page.open();
    page.write('<pre></pre>');
    page.close();
    const text = page.querySelector('pre');
    text.style.font = '11pt monospace';
    text.textContent = report.textContent;
    report.hidden = wasHidden;
    frame.contentWindow.print();
    setTimeout(() => frame.remove(), 1000);
  });

  // ---- the run -------------------------------------------------------------------------------
  function draw(text, attributes, cursorColumn, cursorRow) {
    pending = {text, attributes, cursorColumn, cursorRow};
    if (!frameRequested) {
      frameRequested = true;
      requestAnimationFrame(() => {
        frameRequested = false;
        render();
      });
    }
  }

  function beep() {
    try {
      const audio = new (window.AudioContext || window.webkitAudioContext)();
      const tone = audio.createOscillator();
      tone.frequency.value = 800;
      tone.connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.1);
      tone.onended = () => audio.close();
    } catch (error) {
      // no sound here
    }
  }

  function ended(status) {
    running = false;
    worker.terminate();
    worker = null;
    screenElement.removeAttribute('data-waiting');
    render();
    element('exit-status').textContent = String(status);
    element('exit-line').hidden = false;
    element('report-text').hidden = !shown.pq35;
    element('restart').hidden = false;
    element('restart').focus();
    speakChanges(false, element('exit-line').textContent);
    controls.hidden = true;
  }

  // What the program's worker posts.
  function onWorkerMessage(event) {
    const message = event.data;
    switch (message.type) {
      case 'draw':
        draw(message.text, message.attributes, message.cursorColumn, message.cursorRow);
        break;
      case 'waiting':
        // The program waits for a key: the screen it shows is drawn now, for whoever reads it,
        // and its changes are read out; the touch keyboard suits what the key goes to.
        render();
        speakChanges(message.lineInput);
        offerKeyboard(message.lineInput);
        if (!screenElement.hasAttribute('data-ready')) {
          screenElement.setAttribute('data-ready', '');
        }
        // Scripts can tell that the program waits for a key and has none left to read.
        if (message.idle && message.received === posted) {
          screenElement.setAttribute('data-waiting', '');
        }
        break;
      case 'drop':
        // The totals are drawn: they appear now, and every key posted so far is dropped. The
        // answer follows those keys.
        render();
        worker.postMessage({type: 'dropped'});
        break;
      case 'files':
        showFiles(message.files);
        break;
      case 'stored':
        storedElsewhere(message.name, message.timestamp);
        break;
      case 'note':
        element('note').textContent = message.text;
        break;
      case 'beep':
        beep();
        break;
      case 'exit':
        if (message.note) {
          element('note').textContent = message.note;
        }
        ended(message.status);
        break;
      default:
        break;
    }
  }

  // The worker's script: the program and src/web/worker.js, held in the page as text.
  const workerUrl = URL.createObjectURL(
      new Blob([element('pq35-worker').textContent], {type: 'text/javascript'}));

  function start() {
    posted = 0;
    running = true;
    controls.hidden = !touch;
    spokenRows = [];
    spokenLineRow = 0;
    screenElement.removeAttribute('data-ready');
    element('exit-status').textContent = '';
    element('exit-line').hidden = true;
    element('restart').hidden = true;
    element('report-text').hidden = true;
    worker = new Worker(workerUrl);
    worker.onmessage = onWorkerMessage;
    worker.onerror = (event) => {
      event.preventDefault();
      if (running) {
        element('note').textContent = 'The program stopped on an error.';
        ended(70);
      }
    };
  }

  element('restart').addEventListener('click', start);
  offerOffline();

  // The screen's text, all blanks, sizes the screen before the program draws on it.
  pending = {text: Array(Rows).fill(' '.repeat(Columns)).join('\n'),
             attributes: new Uint8Array(Columns * Rows).fill(7), cursorColumn: 1, cursorRow: 1};
  render();
  fit();
  if (document.fonts && document.fonts.ready) {
    document.fonts.ready.then(fit);
  }
  start();
})();
