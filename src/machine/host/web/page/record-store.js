// The page's files (the record VORTEL.TOP and a player's own VORTEL.DAT),
// kept in the browser's IndexedDB for the page, in the form the page has
// always kept them (a database "/vortel" of records { timestamp, mode,
// contents } under "/vortel/NAME"), so a record saved before is read as it
// stands. Every tab of the page shares them: a save holds the page's one
// lock on its files (navigator.locks) from before the game re-reads the
// record until its write is done, so two tabs take turns and the higher
// score stays. Every failure comes back as a reason, never as a wait that
// does not end. Without storage (no IndexedDB, site data blocked) the files
// are kept in memory for as long as the page is open.
"use strict";

(function () {
  const DATABASE = "/vortel";
  const VERSION = 21;
  const FILES = "FILE_DATA";
  const FOLDER = "/vortel/";
  const LOCK = "vortel-files";
  const FILE_MODE = 0o100644; // a regular file, rw-r--r--
  // A lock another tab keeps this long is another game stuck in its save.
  const HOLD_SECONDS = 10;
  // A transaction the browser neither completes nor aborts in this time is
  // given up (and aborted, so that it cannot land later).
  const TRANSACTION_SECONDS = 10;

  function reasonOf(error, fallback) {
    if (error && error.name) {
      return error.message ? `${error.name}: ${error.message}` : error.name;
    }
    return error ? String(error) : fallback;
  }

  function bytesOf(value) {
    if (value && value.contents instanceof Uint8Array &&
        (value.mode === undefined || (value.mode & 0o170000) === 0o100000)) {
      return value.contents;
    }
    return null;
  }

  function openDatabase() {
    return new Promise((resolve, reject) => {
      let request;
      try {
        if (!window.indexedDB) {
          reject(new Error("this browser has no IndexedDB"));
          return;
        }
        request = window.indexedDB.open(DATABASE, VERSION);
      } catch (e) {
        reject(e); // site data blocked: SecurityError
        return;
      }
      request.onupgradeneeded = () => {
        const db = request.result;
        const store = db.objectStoreNames.contains(FILES)
          ? request.transaction.objectStore(FILES) : db.createObjectStore(FILES);
        if (!store.indexNames.contains("timestamp")) {
          store.createIndex("timestamp", "timestamp", { unique: false });
        }
      };
      request.onsuccess = () => {
        const db = request.result;
        // A newer page in another tab wants the database: let it have it.
        db.onversionchange = () => db.close();
        resolve(db);
      };
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error("another tab keeps an older form of the storage open"));
    });
  }

  // One transaction over the files: `work(store, finish)` makes its
  // requests; the promise settles when the browser completes it (with what
  // `finish` was given) or refuses it.
  function transact(db, mode, work) {
    return new Promise((resolve, reject) => {
      let result;
      let transaction;
      let settled = false;
      const settle = (ok, value) => {
        if (!settled) {
          settled = true;
          clearTimeout(timer);
          (ok ? resolve : reject)(value);
        }
      };
      const timer = setTimeout(() => {
        try {
          transaction.abort();
        } catch (e) {
          // Already finished: its own event settles it.
          return;
        }
        settle(false, new Error("the browser's storage did not answer"));
      }, TRANSACTION_SECONDS * 1000);
      try {
        transaction = db.transaction([FILES], mode);
        transaction.oncomplete = () => settle(true, result);
        transaction.onabort = () => settle(false, transaction.error ||
                                                  new Error("the browser aborted the save"));
        transaction.onerror = () => {}; // the abort that follows settles it
        work(transaction.objectStore(FILES), (value) => { result = value; });
      } catch (e) {
        try {
          if (transaction) {
            transaction.abort();
          }
        } catch (ignored) {
          // nothing left to abort
        }
        settle(false, e);
      }
    });
  }

  class Store {
    constructor(db, why) {
      this.db = db; // null: kept in memory
      this.why = why; // why the files are in memory only
      this.memory = new Map();
    }

    get memoryOnly() {
      return this.db === null;
    }

    // { bytes } or { missing: true } or { error: reason }.
    async read(name) {
      if (this.memoryOnly) {
        const value = this.memory.get(name);
        return value === undefined ? { missing: true } : { bytes: value.slice() };
      }
      try {
        const value = await transact(this.db, "readonly", (store, finish) => {
          const request = store.get(FOLDER + name);
          request.onsuccess = () => finish(request.result);
        });
        if (value === undefined) {
          return { missing: true };
        }
        const bytes = bytesOf(value);
        return bytes ? { bytes } : { error: "not a file" };
      } catch (e) {
        return { error: reasonOf(e, "the browser's storage failed") };
      }
    }

    // Stores `bytes` as `name` in one transaction; { aside: NAME } when an
    // unreadable file stood there and was kept under that name. Throws the
    // reason when the browser refuses (the stored file is as it was).
    async write(name, bytes) {
      if (this.memoryOnly) {
        this.memory.set(name, bytes.slice());
        return {};
      }
      try {
        return await transact(this.db, "readwrite", (store, finish) => {
          const key = FOLDER + name;
          const entry = { timestamp: new Date(), mode: FILE_MODE, contents: bytes };
          const old = store.get(key);
          old.onsuccess = () => {
            if (old.result === undefined || bytesOf(old.result)) {
              store.put(entry, key);
              finish({});
              return;
            }
            // Never replaced unread: kept aside under the first free name.
            const keys = store.getAllKeys();
            keys.onsuccess = () => {
              const taken = new Set(keys.result);
              let aside = name + ".unreadable";
              for (let n = 2; taken.has(FOLDER + aside); ++n) {
                aside = `${name}.unreadable.${n}`;
              }
              store.put(old.result, FOLDER + aside);
              store.put(entry, key);
              finish({ aside });
            };
          };
        });
      } catch (e) {
        throw new Error(reasonOf(e, "the browser refused to store it"));
      }
    }

    async remove(name) {
      if (this.memoryOnly) {
        this.memory.delete(name);
        return;
      }
      await transact(this.db, "readwrite", (store) => store.delete(FOLDER + name));
    }

    async has(name) {
      const read = await this.read(name);
      return !read.missing;
    }

    // Resolves to the function that lets the page's files go, once this tab
    // holds them; rejects with the reason when another tab keeps them too
    // long. Without locks (an old browser) every tab holds them at once.
    hold() {
      if (!navigator.locks) {
        return Promise.resolve(() => {});
      }
      return new Promise((granted, refused) => {
        const giveUp = new AbortController();
        const timer = setTimeout(() => giveUp.abort(), HOLD_SECONDS * 1000);
        navigator.locks.request(LOCK, { signal: giveUp.signal }, () => {
          clearTimeout(timer);
          return new Promise((release) => granted(release));
        }).catch((e) => {
          clearTimeout(timer);
          refused(e && e.name === "AbortError"
            ? "another game kept it locked while saving its record"
            : reasonOf(e, "the lock could not be had"));
        });
      });
    }
  }

  // The store for this page: IndexedDB's when the browser gives the page
  // storage, else one in memory that says why.
  async function openStore() {
    try {
      return new Store(await openDatabase(), null);
    } catch (e) {
      return new Store(null, reasonOf(e, "no storage"));
    }
  }

  // The calls the program's files make on the page (web_platform.cpp).
  function programCalls(store) {
    let readBytes = null;
    let text = "";
    const holds = new Map();
    let nextHold = 1;
    let given = false; // the run was given up: its calls never answer
    let writing = false;
    const letAllGo = () => {
      for (const release of holds.values()) {
        release();
      }
      holds.clear();
    };
    const never = () => new Promise(() => {});
    return {
      async readFile(name) {
        if (given) {
          return never();
        }
        const read = await store.read(name);
        if (read.missing) {
          return -1;
        }
        if (read.error) {
          text = read.error;
          return -2;
        }
        readBytes = read.bytes;
        return readBytes.length;
      },
      takeRead(heap, address) {
        heap.set(readBytes, address);
        readBytes = null;
      },
      async writeFile(name, bytes) {
        if (given) {
          return never();
        }
        writing = true;
        try {
          const written = await store.write(name, bytes);
          if (written.aside) {
            text = written.aside;
            return 1;
          }
          return 0;
        } catch (e) {
          text = e.message;
          return -1;
        } finally {
          writing = false;
          if (given) {
            letAllGo(); // held until the write given up with its run had landed
          }
        }
      },
      async holdFiles() {
        if (given) {
          return never();
        }
        try {
          const release = await store.hold();
          if (given) {
            release();
            return never();
          }
          const number = nextHold++;
          holds.set(number, release);
          return number;
        } catch (reason) {
          text = String(reason);
          return 0;
        }
      },
      releaseFiles(number) {
        const release = holds.get(number);
        holds.delete(number);
        if (release) {
          release();
        }
      },
      // The last reason, or the name a file was kept aside as.
      storedText() {
        return text;
      },
      // The run was given up (mid-save, maybe): its holds are let go and
      // nothing more of it reaches the storage.
      releaseAll() {
        given = true;
        if (!writing) {
          letAllGo();
        }
      },
    };
  }

  window.VortelStore = { openStore, programCalls };
})();
