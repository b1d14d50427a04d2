// The page's program in its own thread (a Web Worker the page makes from its own text, so it
// needs no file beside the page): the program's script (createPq35) stands before this one in
// the worker's source. The page posts the keys typed; this side runs the program, posts each
// screen to draw, keeps the program's files in the browser's storage (IndexedDB) and posts them
// for the page's links. However long a plan line takes, the page's own thread stays free.
(function () {
  'use strict';

  // The program's script would fetch its WebAssembly from its own data: URL, which the page's
  // policy refuses (connect-src); without fetch it decodes it in place. Nothing here needs the
  // network.
  self.fetch = undefined;

  const Directory = '/pq35';  // the program's current directory
  const FileNames = ['pq35', 'pq-35.doc'];
  // The layout of emscripten's IDBFS, so that the files an earlier page kept are found: one
  // database named for the directory, one record per path.
  const StorageVersion = 21;
  const StorageStore = 'FILE_DATA';
  const Announcements = 'pq35-files';  // BroadcastChannel: a tab has stored a file

  const post = (message, transfer) => self.postMessage(message, transfer || []);
  let module = null;

  // ---- keys ----------------------------------------------------------------------------------
  // Each key as the page posted it: {value, shift}. `received` counts every key that arrived,
  // read or dropped, so that the page can tell whether the program has read all it sent.
  let keys = [];
  let received = 0;
  let keyWaiter = null;
  let lastShift = false;
  // Set while the type-ahead is dropped: from the program's call (just before the totals appear)
  // until the page answers. The program asks the page once it waits for a key, the totals drawn;
  // the page answers once it shows them, after every key it posted before, so those arrive first
  // and are dropped too: none of them can arrive after the drop.
  let dropping = false;
  let dropAnswer = null;  // resolves when the page's answer arrives
  let answerDrop = null;

  function takeKey(key) {
    lastShift = key.shift;
    return key.value;
  }

  function onKey(key) {
    received += 1;
    if (dropping) {
      return;
    }
    if (keyWaiter) {
      const resolve = keyWaiter;
      keyWaiter = null;
      resolve(takeKey(key));
    } else {
      keys.push(key);
    }
  }

  // ---- storage -------------------------------------------------------------------------------
  // A tab writes only the whole files its own run has just replaced, each in a transaction of its
  // own, and never over a newer file of the same name that another tab stored since: the newest
  // whole file of each name wins. Nothing is ever deleted from storage.
  let storage = null;
  // name -> {node, timestamp} of the file as last loaded or stored: the run replaced it when its
  // directory entry is another node, or the node was written since.
  const kept = {};
  const sent = {};  // name -> {node, timestamp} of the file last posted to the page
  const announcements = typeof BroadcastChannel === 'function' ?
      new BroadcastChannel(Announcements) : null;

  const pathOf = (name) => `${Directory}/${name}`;

  function requestResult(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  async function openStorage() {
    try {
      const request = indexedDB.open(Directory, StorageVersion);
      request.onupgradeneeded = () => {
        const database = request.result;
        const store = database.objectStoreNames.contains(StorageStore) ?
            request.transaction.objectStore(StorageStore) :
            database.createObjectStore(StorageStore);
        if (!store.indexNames.contains('timestamp')) {
          store.createIndex('timestamp', 'timestamp', {unique: false});
        }
      };
      return await requestResult(request);
    } catch (error) {
      post({type: 'note', text: 'The files cannot be kept in this browser\'s storage.'});
      return null;
    }
  }

  function fileNow(name) {
    try {
      const lookup = module.FS.lookupPath(pathOf(name));
      if (!module.FS.isFile(lookup.node.mode)) {
        return null;
      }
      return {node: lookup.node, timestamp: module.FS.stat(pathOf(name)).mtime.getTime()};
    } catch (error) {
      return null;
    }
  }

  // The file `name` as the directory now holds it, where it is not the one `seen` (name ->
  // {node, timestamp}) has for it; `seen` has it from now on. Null when unchanged or missing.
  function changedSince(seen, name) {
    const now = fileNow(name);
    const before = seen[name];
    if (!now || (before && before.node === now.node && before.timestamp === now.timestamp)) {
      return null;
    }
    seen[name] = now;
    return now;
  }

  // Puts the stored files into the program's directory before it starts.
  async function loadFiles() {
    storage = await openStorage();
    if (!storage) {
      return;
    }
    const FS = module.FS;
    for (const name of FileNames) {
      let entry;
      try {
        entry = await requestResult(
            storage.transaction(StorageStore).objectStore(StorageStore).get(pathOf(name)));
      } catch (error) {
        continue;
      }
      if (!entry || !entry.contents || !FS.isFile(entry.mode)) {
        continue;
      }
      const time = entry.timestamp.getTime();
      FS.writeFile(pathOf(name), entry.contents, {canOwn: true});
      FS.chmod(pathOf(name), entry.mode);
      FS.utime(pathOf(name), time, time);
      kept[name] = fileNow(name);
    }
  }

  // Stores one file the run replaced; resolves once its transaction is done.
  function storeFile(name, now) {
    const FS = module.FS;
    const record = {
      timestamp: new Date(now.timestamp),
      mode: FS.stat(pathOf(name)).mode,
      contents: FS.readFile(pathOf(name)),
    };
    return new Promise((resolve) => {
      let newer = null;
      let transaction;
      try {
        transaction = storage.transaction(StorageStore, 'readwrite');
      } catch (error) {
        resolve();
        return;
      }
      const store = transaction.objectStore(StorageStore);
      const get = store.get(pathOf(name));
      get.onsuccess = () => {
        const stored = get.result;
        if (stored && stored.timestamp && stored.timestamp.getTime() > now.timestamp) {
          newer = stored.timestamp.getTime();  // another tab's, written since: it stays
        } else {
          store.put(record, pathOf(name));
        }
      };
      transaction.oncomplete = () => {
        if (newer !== null) {
          post({type: 'stored', name, timestamp: newer});
        } else if (announcements) {
          announcements.postMessage({name, timestamp: now.timestamp});
        }
        resolve();
      };
      transaction.onerror = transaction.onabort = () => resolve();
    });
  }

  // Stores the files the run has replaced since they were loaded or last stored; called where
  // the files are whole: while the program waits for a key, and at its end.
  async function storeFiles() {
    if (!storage) {
      return;
    }
    for (const name of FileNames) {
      const now = changedSince(kept, name);
      if (now) {
        await storeFile(name, now);
      }
    }
  }

  // Posts the program's files as they now stand, where they changed since last posted.
  function sendFiles() {
    const files = [];
    for (const name of FileNames) {
      const now = changedSince(sent, name);
      if (now) {
        files.push({name, timestamp: now.timestamp, bytes: module.FS.readFile(pathOf(name))});
      }
    }
    if (files.length > 0) {
      post({type: 'files', files}, files.map((file) => file.bytes.buffer));
    }
  }

  // ---- the program ---------------------------------------------------------------------------
  const frontEnd = {
    draw(text, attributes, cursorColumn, cursorRow) {
      post({type: 'draw', text, attributes, cursorColumn, cursorRow}, [attributes.buffer]);
    },
    // `lineInput`: whether the key goes to the line input (the job's numbers are typed).
    async nextKey(lineInput) {
      if (dropping && !dropAnswer) {
        dropAnswer = new Promise((resolve) => {
          answerDrop = resolve;
        });
        post({type: 'drop'});
      }
      // Whole files only are ever at rest while a key is awaited: they are kept now.
      await storeFiles();
      sendFiles();
      if (dropAnswer) {
        await dropAnswer;
      }
      // Every key wait is the page's to tell: it reads out what changed on the screen since the
      // last one and offers the keyboard for it; `idle` when no key is left to read.
      post({type: 'waiting', received, lineInput, idle: keys.length === 0});
      if (keys.length > 0) {
        return takeKey(keys.shift());
      }
      return new Promise((resolve) => {
        keyWaiter = resolve;
      });
    },
    keyShifted() {
      return lastShift;
    },
    dropTypeAhead() {
      keys = [];
      dropping = true;
    },
    beep() {
      post({type: 'beep'});
    },
  };

  let exited = false;
  async function exit(status, note) {
    if (exited) {
      return;
    }
    exited = true;
    keyWaiter = null;
    if (module) {
      await storeFiles();
      sendFiles();
    }
    post({type: 'exit', status, note});
  }

  self.onmessage = (event) => {
    const message = event.data;
    switch (message.type) {
      case 'key':
        onKey(message);
        break;
      case 'dropped':
        if (dropAnswer) {
          dropping = false;
          dropAnswer = null;
          answerDrop();
        }
        break;
      default:
        break;
    }
  };

  const settings = {
    pq35Page: frontEnd,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    preRun: [(instance) => {
      module = instance;
      const FS = instance.FS;
      try {
        FS.mkdir(Directory);
      } catch (error) {
        // there already
      }
      FS.chdir(Directory);
      instance.addRunDependency('storage');
      loadFiles().then(() => {
        sendFiles();
        instance.removeRunDependency('storage');
      });
    }],
    onAbort: () => exit(70, 'The program stopped on an error.'),
  };
  createPq35(settings)
      .then((instance) => instance.ccall('main', 'number', [], [], {async: true}))
      .then((status) => exit(status), () => {
        // The page's program catches no exceptions: one that ends the run (memory that ran
        // out) ends it as the Linux build does, with status 70.
        exit(70, 'The run stopped: memory ran out.');
      });
})();
