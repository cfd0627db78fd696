// The page side of LocalStorageStore (local_storage_store.cpp), linked in as an emscripten library.
//
// Keys and values cross between the module's memory and JavaScript as (pointer, length) pairs of UTF-8
// bytes, decoded and encoded by the browser's TextDecoder and TextEncoder: emscripten's own string
// helpers stop at a NUL byte and replace invalid bytes without a word.
//
// A read hands its bytes over in two steps: the first call encodes the text, keeps it in
// $roadsiegeStore.pending and returns its length (-1 when absent, -2 on an error); the second copies it
// into a buffer of that length made by the caller. The last error is kept as "Name: message".
mergeInto(LibraryManager.library, {
  $roadsiegeStore: {
    pending: null,
    error: "",
    aside: null,
    fail: function (e) {
      roadsiegeStore.error = (e && e.name ? e.name + ": " : "") + (e && e.message ? e.message : String(e));
    },
    text: function (pointer, length, fatal) {
      return new TextDecoder("utf-8", {fatal: fatal}).decode(HEAPU8.subarray(pointer, pointer + length));
    },
    hold: function (text) {
      roadsiegeStore.pending = new TextEncoder().encode(text);
      return roadsiegeStore.pending.length;
    },
  },

  roadsiege_store_probe__deps: ["$roadsiegeStore"],
  roadsiege_store_probe: function () {
    try {
      // Reading is enough to find a storage the browser refuses (it throws on the first touch).
      var storage = window.localStorage;
      if (!storage) throw new Error("the page has no local storage");
      void storage.length;
      return 1;
    } catch (e) {
      roadsiegeStore.fail(e);
      return 0;
    }
  },

  roadsiege_store_read__deps: ["$roadsiegeStore"],
  roadsiege_store_read: function (key, keyLength) {
    roadsiegeStore.pending = null;
    try {
      var value = window.localStorage.getItem(roadsiegeStore.text(key, keyLength, false));
      return value === null ? -1 : roadsiegeStore.hold(value);
    } catch (e) {
      roadsiegeStore.fail(e);
      return -2;
    }
  },

  roadsiege_store_take__deps: ["$roadsiegeStore"],
  roadsiege_store_take: function (out) {
    if (roadsiegeStore.pending) HEAPU8.set(roadsiegeStore.pending, out);
    roadsiegeStore.pending = null;
  },

  // 1 stored; 0 refused by the storage (full, turned off); -1 the key or value is not UTF-8 text.
  roadsiege_store_write__deps: ["$roadsiegeStore"],
  roadsiege_store_write: function (key, keyLength, value, valueLength) {
    var name, text;
    try {
      name = roadsiegeStore.text(key, keyLength, true);
      text = roadsiegeStore.text(value, valueLength, true);
    } catch (e) {
      roadsiegeStore.error = "the key or the value is not UTF-8 text, and the page's storage holds only text";
      return -1;
    }
    try {
      window.localStorage.setItem(name, text);
      return 1;
    } catch (e) {
      roadsiegeStore.fail(e);
      return 0;
    }
  },

  // 1 removed; 0 absent; -2 the storage could not be reached.
  roadsiege_store_remove__deps: ["$roadsiegeStore"],
  roadsiege_store_remove: function (key, keyLength) {
    try {
      var name = roadsiegeStore.text(key, keyLength, false);
      var storage = window.localStorage;
      if (storage.getItem(name) === null) return 0;
      storage.removeItem(name);
      return 1;
    } catch (e) {
      roadsiegeStore.fail(e);
      return -2;
    }
  },

  roadsiege_store_count__deps: ["$roadsiegeStore"],
  roadsiege_store_count: function () {
    try {
      return window.localStorage.length;
    } catch (e) {
      roadsiegeStore.fail(e);
      return -2;
    }
  },

  // The name of entry i, handed over like a read.
  roadsiege_store_key_at__deps: ["$roadsiegeStore"],
  roadsiege_store_key_at: function (index) {
    roadsiegeStore.pending = null;
    try {
      var name = window.localStorage.key(index);
      return name === null ? -1 : roadsiegeStore.hold(name);
    } catch (e) {
      roadsiegeStore.fail(e);
      return -2;
    }
  },

  // Keeps `value` under prefix + "1" in the page's IndexedDB, the values kept there before moved one
  // down (prefix + "2" ... prefix + kept), in one transaction that the browser writes out before it
  // completes. 1 started (roadsiege_store_aside_state follows it), 0 not (the error says why).
  roadsiege_store_keep_aside__deps: ["$roadsiegeStore"],
  roadsiege_store_keep_aside: function (prefix, prefixLength, value, valueLength, kept) {
    var aside = { state: 1, error: "" };
    var fail = function (e) {
      aside.state = 3;
      aside.error = (e && e.name ? e.name + ": " : "") + (e && e.message ? e.message : String(e));
    };
    try {
      var name = roadsiegeStore.text(prefix, prefixLength, false);
      var text = roadsiegeStore.text(value, valueLength, false);
      if (!window.indexedDB) throw new Error("the page has no IndexedDB");
      var open = window.indexedDB.open("roadsiege", 1);
      open.onupgradeneeded = function () {
        open.result.createObjectStore("kept");
      };
      open.onerror = function () {
        fail(open.error);
      };
      open.onsuccess = function () {
        var db = open.result;
        try {
          var tx = db.transaction("kept", "readwrite", { durability: "strict" });
          var store = tx.objectStore("kept");
          // Requests run in the order they are made: each older value is read before the new one
          // replaces it, whenever its move is queued.
          var move = function (n) {
            store.get(name + n).onsuccess = function (event) {
              if (event.target.result !== undefined) store.put(event.target.result, name + (n + 1));
            };
          };
          for (var n = kept - 1; n >= 1; --n) move(n);
          store.put(text, name + "1");
          tx.oncomplete = function () {
            aside.state = 2;
            db.close();
          };
          tx.onabort = function () {
            fail(tx.error || new Error("the transaction was aborted"));
            db.close();
          };
        } catch (e) {
          fail(e);
          db.close();
        }
      };
    } catch (e) {
      roadsiegeStore.fail(e);
      return 0;
    }
    roadsiegeStore.aside = aside;
    return 1;
  },

  // 1 under way, 2 kept, 3 failed (roadsiege_store_aside_error says why), 0 nothing asked.
  roadsiege_store_aside_state__deps: ["$roadsiegeStore"],
  roadsiege_store_aside_state: function () {
    return roadsiegeStore.aside ? roadsiegeStore.aside.state : 0;
  },

  roadsiege_store_aside_error__deps: ["$roadsiegeStore"],
  roadsiege_store_aside_error: function () {
    return roadsiegeStore.hold((roadsiegeStore.aside && roadsiegeStore.aside.error) || "nothing was kept aside");
  },

  // The last error, handed over like a read.
  roadsiege_store_error__deps: ["$roadsiegeStore"],
  roadsiege_store_error: function () {
    return roadsiegeStore.hold(roadsiegeStore.error || "unknown error");
  },
});
