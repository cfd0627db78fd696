// The browser version in a real browser: build/web/ served on the loopback interface and opened in
// Debian's Chromium (headless, software WebGL) through playwright-core. Touches are real touch events
// sent through the browser's input pipeline (the DevTools protocol), at the places the page's read-only
// hook (window.roadsiege) says the buttons and cells are. Waits are in the game's time, read from the
// hook's report: on a slow machine the game steps slower than the clock, never differently.
//
//   node --test tests/web/page_test.mjs      after scripts/web
//
// CHROMIUM names the browser (default: chromium on PATH); ROADSIEGE_WEB_DIR the page (default build/web);
// screenshots go to ROADSIEGE_WEB_SHOTS (default build/web-test).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

import { decodePng } from "./png.mjs";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = process.env.ROADSIEGE_WEB_DIR || path.join(here, "..", "..", "build", "web");
const shotDir = process.env.ROADSIEGE_WEB_SHOTS || path.join(here, "..", "..", "build", "web-test");
const STORE_KEY = "Brakkenfold";
// A portrait phone: 390 x 844 CSS pixels at three device pixels each.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// The same phone drawn at one device pixel a CSS pixel: software WebGL draws nine times fewer pixels,
// so the game keeps its pace on a small machine. The cases that play use it.
const PHONE_1X = { ...PHONE, deviceScaleFactor: 1 };

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"], { encoding: "utf8" }).trim();
  } catch {
    throw new Error("no chromium on PATH (scripts/setup installs Debian's); or set CHROMIUM to the browser to use");
  }
}

// The desktop game, for playing the page's recordings again (ROADSIEGE_BINARY, or the debug or release
// build's).
function desktopGame() {
  if (process.env.ROADSIEGE_BINARY) return process.env.ROADSIEGE_BINARY;
  const built = ["debug", "release"].map((p) => path.join(here, "..", "..", "build", p, "roadsiege")).filter((f) => fs.existsSync(f));
  assert.ok(built.length > 0, "no desktop build of the game (build/debug/roadsiege): scripts/test web builds it");
  return built.sort((a, b) => fs.statSync(b).mtimeMs - fs.statSync(a).mtimeMs)[0];
}

// A recording played again headless by the desktop game; its report.
function replayOnDesktop(recording, name) {
  fs.mkdirSync(shotDir, { recursive: true });
  const file = path.join(shotDir, `${name}.recording`);
  const report = path.join(shotDir, `${name}.replayed.json`);
  fs.writeFileSync(file, recording);
  execFileSync(desktopGame(), ["--headless", "--replay", file, "--report", report], { stdio: "pipe" });
  return JSON.parse(fs.readFileSync(report, "utf8"));
}

let browser;
let site;

before(async () => {
  assert.ok(fs.existsSync(path.join(webDir, "index.html")), `no page in ${webDir}: build it with scripts/web`);
  site = await serve(webDir, 0);
  const root = typeof process.getuid === "function" && process.getuid() === 0;
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // Chromium's sandbox cannot run as root; everyone else keeps it.
    chromiumSandbox: !root,
    args: [
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      // This machine has no network: keep the browser from trying.
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-quic",
      "--no-first-run",
    ],
  });
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => (site ? site.server.close(resolve) : resolve()));
});

// A fresh browser profile (empty local storage) with the page open, the game on its gameplay screen and
// its picture drawn.
// `setup` runs in the page before any of its scripts, on every load of it.
async function openGame({ device = PHONE_1X, setup, setupArg } = {}) {
  const context = await browser.newContext(device);
  const page = await context.newPage();
  const consoleLines = [];
  page.on("console", (message) => consoleLines.push(`${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => consoleLines.push(`pageerror: ${error.message}`));
  if (setup) await page.addInitScript(setup, setupArg);
  await page.goto(`${site.url}?seed=1`);
  await waitForGameplay(page);
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp, consoleLines };
}

async function waitForGameplay(page) {
  await page.waitForFunction(
    () => {
      const report = window.roadsiege && window.roadsiege.report();
      // The field's buttons show their prices once the level's first frame has run; the picture of
      // that frame is drawn after it.
      return (
        report &&
        report.screens.includes("GamePlayScreen") &&
        report.field !== null &&
        report.field.prices.Car > 0 &&
        report.page.drawnFrames > 0
      );
    },
    null,
    { timeout: 30000, polling: 50 },
  );
}

const report = (page) => page.evaluate(() => window.roadsiege.report());
const stored = (page) => page.evaluate((key) => window.localStorage.getItem(key), STORE_KEY);

// Waits until `probe` (given each new report) answers something true, then returns that answer. The
// wait is counted in the game's time (at most `gameSeconds` of it); the clock only stops a page that no
// longer steps at all.
async function until(page, probe, what, gameSeconds = 10) {
  let last = await report(page);
  const end = last.time + gameSeconds;
  const deadline = Date.now() + 60000 + gameSeconds * 5000;
  for (;;) {
    const answer = await probe(last);
    if (answer) return answer;
    if (last.time > end || Date.now() > deadline) assert.fail(`${what} did not happen; last report: ${JSON.stringify(last)}`);
    await page.waitForTimeout(20);
    last = await report(page);
  }
}

// Waits until the report satisfies `check` (see until), then returns it.
const reportWhen = (page, check, what, gameSeconds = 10) => until(page, (r) => check(r) && r, what, gameSeconds);

// Lets `seconds` of the game's time pass.
async function gameTime(page, seconds) {
  const start = (await report(page)).time;
  return reportWhen(page, (r) => r.time >= start + seconds, `${seconds} s of the game's time`, seconds + 1);
}

// Lets `count` frames of the game pass (at least one step each).
async function frames(page, count) {
  const target = (await report(page)).frame + count;
  await page.waitForFunction((f) => window.roadsiege.report().frame >= f, target, { timeout: 60000, polling: 5 });
}

async function touch(cdp, type, point) {
  const touchPoints = point ? [{ x: point.x, y: point.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] : [];
  await cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
}

// A finger down for `holdFrames` of the game's frames (0: down and up between two frames), then up.
async function tap(page, cdp, point, holdFrames = 2) {
  await touch(cdp, "touchStart", point);
  if (holdFrames > 0) await frames(page, holdFrames);
  await touch(cdp, "touchEnd");
}

// One finger from `from` to `to` in 24 moves a frame apart, held a moment at each end, then lifted.
async function drag(page, cdp, from, to) {
  await touch(cdp, "touchStart", from);
  await frames(page, 6);
  const moves = 24;
  for (let i = 1; i <= moves; ++i) {
    const t = i / moves;
    await touch(cdp, "touchMove", { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
    await frames(page, 1);
  }
  await frames(page, 6);
  await touch(cdp, "touchEnd");
}

// Where a button or cell is, once it shows (a pop-up's button while the pop-up opens, a button the
// tutorial hides until its turn).
const pointWhen = (page, what, ...args) =>
  until(page, () => page.evaluate(([w, a]) => window.roadsiege[w](...a), [what, args]), `${what}(${args.join(", ")}) showing`);

async function point(page, what, ...args) {
  const at = await page.evaluate(([w, a]) => window.roadsiege[w](...a), [what, args]);
  assert.ok(at, `${what}(${args.join(", ")}) is not on the screen`);
  return at;
}

function assertClose(actual, expected, epsilon = 0.01) {
  assert.equal(actual.length, expected.length);
  actual.forEach((v, i) => assert.ok(Math.abs(v - expected[i]) < epsilon, `${JSON.stringify(actual)} is not ${JSON.stringify(expected)}`));
}
// Keeps the page's vibrations (window.vibrations), as the browser is asked for them; run in the page
// before its scripts.
function recordVibrations() {
  window.vibrations = [];
  navigator.vibrate = (pattern) => window.vibrations.push([].concat(pattern)) > 0;
}

// What the page shows, as the browser composed it: a screenshot (kept in build/web-test/), read in CSS
// pixels of the viewport.
async function screenshot(page, name) {
  fs.mkdirSync(shotDir, { recursive: true });
  const picture = decodePng(await page.screenshot({ path: path.join(shotDir, name) }));
  const scale = picture.width / page.viewportSize().width;
  const at = (x, y) => {
    const px = Math.min(picture.width - 1, Math.max(0, Math.floor(x * scale)));
    const py = Math.min(picture.height - 1, Math.max(0, Math.floor(y * scale)));
    const o = (py * picture.width + px) * 4;
    return [picture.rgba[o], picture.rgba[o + 1], picture.rgba[o + 2]];
  };
  return {
    at,
    // The share of a rectangle's pixels (CSS pixels, sampled one in each) that pass the test.
    share(x, y, width, height, test) {
      let hits = 0;
      let all = 0;
      for (let v = y; v < y + height; v += 1)
        for (let u = x; u < x + width; u += 1, ++all) hits += test(at(u, v)) ? 1 : 0;
      return all ? hits / all : 0;
    },
    distinctColours() {
      const seen = new Set();
      for (let i = 0; i < picture.rgba.length; i += 4) seen.add((picture.rgba[i] << 16) | (picture.rgba[i + 1] << 8) | picture.rgba[i + 2]);
      return seen.size;
    },
  };
}

// The colours of the first level as its content paints them: the letterbox (the environment's), grass
// and trees, the buy button, the lanes' asphalt.
const Letterbox = ([r, g, b]) => Math.abs(r - 20) + Math.abs(g - 26) + Math.abs(b - 36) < 16;
const Green = ([r, g, b]) => g > r + 40 && g > b + 40;
const Orange = ([r, g, b]) => r > 200 && g > 110 && b < 110 && r > b + 110;
const Asphalt = ([r, g, b]) => b > r + 20 && b > g + 10 && r >= 70 && r <= 135 && b <= 175;

const car = (mergeIndex, cost) => ({ MergeIndex: mergeIndex, Cost: cost });
// The cars on the field; other contents (a column's posts) show as their node's name and are left out.
const cars = (r) =>
  r.field.cells.flatMap((column, c) => column.map((cell, k) => (cell && typeof cell === "object" ? { c, k, ...cell } : null))).filter(Boolean);

// The field part of a save record written at a level end, in the form the game writes it: `placed`
// maps "column,cell" to a car, every other cell is empty.
function fieldValues(columns, cellsPerColumn, placed) {
  return Array.from({ length: columns }, (_, c) =>
    Array.from({ length: cellsPerColumn }, (_, k) => placed[`${c},${k}`] || { MergeIndex: -1, Cost: 0 }),
  );
}

describe("the game in the browser", () => {
  test("boots on a portrait phone into the first level, drawn on WebGL 2, silent, and stores the new record in local storage", async () => {
    const { context, page, consoleLines } = await openGame({ device: PHONE });
    try {
      const r = await report(page);
      assert.deepEqual(r.level, { index: 0, template: 0, state: "Start" });
      assert.equal(r.money, 500);
      assert.deepEqual(r.screens, ["GamePlayScreen"]);
      assert.deepEqual(r.field.buttons.BuyCarButton, { shown: true, interactable: true });
      // The start-up write, under the record's own key, one entry per key.
      const text = await stored(page);
      assert.ok(text, `no "${STORE_KEY}" entry in local storage`);
      assert.deepEqual(JSON.parse(text), r.save);
      assert.deepEqual(Object.keys(r.store), [STORE_KEY]);
      // The canvas fills the screen, its drawing buffer at two device pixels a CSS pixel of the phone's
      // three (more would cost the drawing without showing more); the game's 720 x 1280 screen is the
      // picture, as wide as the canvas and centred.
      assert.deepEqual(r.page.canvas, { css: [390, 844], pixels: [780, 1688] });
      assert.deepEqual(r.page.screen, [720, 1280]);
      const pictureHeight = (390 * 1280) / 720;
      assertClose(r.page.picture, [0, (844 - pictureHeight) / 2, 390, pictureHeight], 1 / 3);
      // The desktop's renderer on WebGL 2, with the GLSL ES 3.00 header.
      assert.match(r.page.gl, /^OpenGL ES 3\.0 \(WebGL 2\.0/);
      // No sound before the player's first gesture: the device is not even opened.
      assert.deepEqual(r.page.audio, { device: "waiting", context: null, effects: true, loop: true, queuedSeconds: 0 });
      assert.deepEqual(consoleLines.filter((l) => l.startsWith("error") || l.startsWith("pageerror")), []);
    } finally {
      await context.close();
    }
  });

  test("touches buy two cars and merge them; a reload starts again from the record of the last level end, as on the desktop", async () => {
    const { context, page, cdp } = await openGame();
    try {
      const before = await stored(page);
      const buy = await point(page, "buttonPoint", "BuyCarButton");
      await tap(page, cdp, buy);
      let r = await reportWhen(page, (x) => x.money === 300, "the first purchase");
      assert.deepEqual(cars(r), [{ c: 0, k: 0, ...car(0, 200) }]);
      await tap(page, cdp, buy);
      r = await reportWhen(page, (x) => x.money === 50, "the second purchase");
      assert.deepEqual(cars(r), [{ c: 0, k: 0, ...car(0, 200) }, { c: 1, k: 0, ...car(0, 250) }]);
      assert.equal(r.field.prices.Car, 300);

      // At a player's pace, as the runner's script of the same play does: a drag begun the moment the
      // second car lands is not taken as a pick-up.
      await gameTime(page, 1);
      await drag(page, cdp, await point(page, "cellPoint", 1, 0), await point(page, "cellPoint", 0, 0));
      r = await reportWhen(page, (x) => cars(x).length === 1, "the merge");
      assert.deepEqual(cars(r), [{ c: 0, k: 0, ...car(1, 450) }]);
      assert.equal(r.money, 50);

      // Money, cars and prices reach the record only at a level end; what the game writes at once (the
      // highest car level seen) is in local storage already.
      const written = JSON.parse(await stored(page));
      assert.deepEqual(written.Resources, JSON.parse(before).Resources);
      assert.equal(written.GameFieldValues, null);
      assert.equal(written.LastOpenCarIndex, 1);
      const beforeReload = await stored(page);
      await page.reload();
      await waitForGameplay(page);
      r = await report(page);
      assert.equal(r.money, 500);
      assert.deepEqual(cars(r), []);
      assert.equal(r.field.prices.Car, 200);
      // The record read back from local storage is the one last written, and it is written back as read.
      assert.deepEqual(r.save, JSON.parse(beforeReload));
      assert.equal(await stored(page), beforeReload);
    } finally {
      await context.close();
    }
  });

  test("the first level played to its end as the tutorial shows it: won, and its cars and money come back after a reload", async (t) => {
    const { context, page, cdp } = await openGame({ setup: recordVibrations });
    try {
      const buy = await point(page, "buttonPoint", "BuyCarButton");
      await tap(page, cdp, buy);
      await reportWhen(page, (x) => x.money === 300, "the first purchase");
      await tap(page, cdp, buy);
      await reportWhen(page, (x) => x.money === 50, "the second purchase");
      await gameTime(page, 1);
      // The car of column 0 onto the car of column 1, the way the tutorial's pointer glides.
      await drag(page, cdp, await point(page, "cellPoint", 0, 0), await point(page, "cellPoint", 1, 0));
      let r = await reportWhen(page, (x) => cars(x).length === 1, "the merge");
      assert.deepEqual(cars(r), [{ c: 1, k: 0, ...car(1, 450) }]);
      assert.equal(r.money, 50);
      // The first level-1 car opens its pop-up, which holds the game until it is closed.
      await reportWhen(page, (x) => x.popup !== null, "the new car's pop-up");
      await tap(page, cdp, await pointWhen(page, "buttonPoint", "ClosePopUpButton"));
      await reportWhen(page, (x) => x.popup === null, "the pop-up closing");
      const sample = () => page.evaluate(() => ({ r: window.roadsiege.report(), at: performance.now() }));
      await tap(page, cdp, await pointWhen(page, "buttonPoint", "FightButton"));
      const fight = await sample();
      r = await reportWhen(page, (x) => x.screens.includes("WinScreen"), "the win screen", 40);
      const won = await sample();
      // What was played, as the page recorded it, played again by the desktop game: the same game, to
      // the same report at the same frame (the page's own section aside).
      const { recording, played } = await page.evaluate(() => ({ recording: window.roadsiege.replay(), played: window.roadsiege.report() }));
      assert.match(recording, /^recording 1$/m);
      assert.match(recording, /^made-by browser$/m);
      delete played.page;
      assert.deepEqual(replayOnDesktop(recording, "browser"), played);
      const seconds = (won.at - fight.at) / 1000;
      t.diagnostic(
        `the fight: ${(won.r.time - fight.r.time).toFixed(1)} s of the game's time in ${seconds.toFixed(1)} s, ` +
          `${((won.r.page.drawnFrames - fight.r.page.drawnFrames) / seconds).toFixed(1)} drawn frames/s, ` +
          `${((won.r.frame - fight.r.frame) / seconds).toFixed(1)} steps/s`,
      );
      assert.equal(r.level.state, "Finish");
      assert.ok(r.money > 50, `the fight and the win pay: ${r.money}`);
      // The win's two pulses, 35 ms and 60 ms, 100 ms apart.
      assert.deepEqual((await page.evaluate(() => window.vibrations)).at(-1), [35, 65, 60]);

      // A level end writes the record: after a reload the next level starts with its car and money.
      const written = JSON.parse(await stored(page));
      assert.deepEqual(written, r.save);
      assert.equal(written.LevelNumber, 1);
      assert.deepEqual(written.Resources, { Money: r.money });
      await page.reload();
      await waitForGameplay(page);
      const next = await report(page);
      assert.equal(next.level.index, 1);
      assert.equal(next.money, r.money);
      assert.deepEqual(cars(next).map(({ MergeIndex, Cost }) => ({ MergeIndex, Cost })), [car(1, 450)]);
    } finally {
      await context.close();
    }
  });

  test("a record written at a level end comes back from local storage after a reload: one level-1 car worth 450 and 50 money", async () => {
    const { context, page } = await openGame();
    try {
      const r0 = await report(page);
      // The game's own record, as a level end after two purchases and a merge leaves it.
      const record = JSON.parse(await stored(page));
      record.Resources = { Money: 50 };
      record.GameFieldValues = fieldValues(r0.field.cells.length, r0.field.cells[0].length, { "0,0": car(1, 450) });
      record.BuyContentCosts = { Car: 300, Row: 1000 };
      record.LastOpenCarIndex = 1;
      await page.evaluate(([key, text]) => window.localStorage.setItem(key, text), [STORE_KEY, JSON.stringify(record)]);

      await page.reload();
      await waitForGameplay(page);
      const r = await report(page);
      assert.deepEqual(cars(r), [{ c: 0, k: 0, ...car(1, 450) }]);
      assert.equal(r.money, 50);
      assert.deepEqual(r.field.prices, { Car: 300, Row: 1000 });
      assert.deepEqual(r.save.Resources, { Money: 50 });
    } finally {
      await context.close();
    }
  });

  test("an unreadable record is kept aside and replaced by a new one", async () => {
    const { context, page, consoleLines } = await openGame({
      setup: () => {
        if (!sessionStorage.getItem("seeded")) {
          sessionStorage.setItem("seeded", "1");
          localStorage.setItem("Brakkenfold", "{not json");
        }
      },
    });
    try {
      const r = await report(page);
      assert.equal(r.money, 500);
      const text = await stored(page);
      assert.deepEqual(JSON.parse(text), r.save);
      assert.equal(r.save.LevelNumber, 0);
      assert.ok(consoleLines.some((l) => /the save record under "Brakkenfold" is unreadable/.test(l)), consoleLines.join("\n"));
      // The unreadable text is kept beside the new record, in an entry of its own.
      assert.equal(await page.evaluate(() => localStorage.getItem("Brakkenfold.unreadable.1")), "{not json");
    } finally {
      await context.close();
    }
  });

  // Local storage has room for about 5 million characters: an unreadable record of 3 million cannot be
  // copied beside itself. It goes to IndexedDB, the console says so, and saving goes on from there.
  test("an unreadable record too large to copy in local storage is kept in IndexedDB and saving goes on", async () => {
    const big = "{" + "x".repeat(3_000_000);
    const { context, page, consoleLines } = await openGame({
      setup: (text) => {
        if (!sessionStorage.getItem("seeded")) {
          sessionStorage.setItem("seeded", "1");
          localStorage.setItem("Brakkenfold", text);
        }
      },
      setupArg: big,
    });
    try {
      // Saved once IndexedDB has the text: the record in local storage is the game's new one.
      await until(page, async () => {
        const text = await stored(page);
        return text && text.length < 10000 && JSON.parse(text).LevelNumber === 0;
      }, "the new record saved");
      assert.ok(consoleLines.some((l) => /does not fit beside it in the store; it is being kept under "Brakkenfold.unreadable.1" in the page's IndexedDB/.test(l)),
        consoleLines.join("\n"));
      assert.ok(consoleLines.some((l) => /is kept under "Brakkenfold.unreadable.1" in the page's IndexedDB .*; the new record is saved from now on/.test(l)),
        consoleLines.join("\n"));
      const kept = await page.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open("roadsiege", 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const get = open.result.transaction("kept").objectStore("kept").get("Brakkenfold.unreadable.1");
          get.onsuccess = () => resolve(get.result);
          get.onerror = () => reject(get.error);
        };
      }));
      assert.equal(kept, big, "the unreadable text, whole");
      assert.equal(await page.evaluate(() => localStorage.getItem("Brakkenfold.unreadable.1")), null);

      // The next load starts from the saved record, with nothing more to keep.
      consoleLines.length = 0;
      await page.reload();
      await waitForGameplay(page);
      assert.equal((await report(page)).save.LevelNumber, 0);
      assert.ok(!consoleLines.some((l) => /unreadable/.test(l)), consoleLines.join("\n"));
    } finally {
      await context.close();
    }
  });

  // Each case starts from a stored record with 700 money, then the storage fails from the next load on.
  const failures = [
    {
      name: "a full storage",
      setup: () => {
        if (sessionStorage.getItem("fail") !== "1") return;
        const setItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function (key, value) {
          if (this === window.localStorage) throw new DOMException("the quota has been exceeded", "QuotaExceededError");
          return setItem.call(this, key, value);
        };
      },
      console: /could not set "Brakkenfold" in the page's local storage: QuotaExceededError: the quota has been exceeded/,
      // A full storage is still read: the game starts from the stored record.
      startMoney: 700,
    },
    {
      name: "a refused storage",
      setup: () => {
        if (sessionStorage.getItem("fail") !== "1") return;
        Object.defineProperty(window, "testStorage", { value: window.localStorage });
        Object.defineProperty(window, "localStorage", {
          configurable: true,
          get() {
            throw new DOMException("access to storage is denied", "SecurityError");
          },
        });
      },
      console: /local storage cannot be used \(SecurityError: access to storage is denied\)/,
      // A refused storage reads as empty: a new record, kept in memory.
      startMoney: 500,
    },
  ];
  for (const failure of failures) {
    test(`${failure.name} is reported in the console and the game goes on with the record in memory`, async () => {
      const { context, page, cdp, consoleLines } = await openGame({ setup: failure.setup });
      try {
        const record = JSON.parse(await stored(page));
        record.Resources = { Money: 700 };
        const text = JSON.stringify(record);
        await page.evaluate(([key, value]) => localStorage.setItem(key, value), [STORE_KEY, text]);
        await page.evaluate(() => sessionStorage.setItem("fail", "1"));
        consoleLines.length = 0;
        await page.reload();
        await waitForGameplay(page);

        assert.ok(
          consoleLines.some((l) => failure.console.test(l)),
          `the console does not name the failure; it has:\n${consoleLines.join("\n")}`,
        );
        let r = await report(page);
        assert.equal(r.money, failure.startMoney);
        await tap(page, cdp, await point(page, "buttonPoint", "BuyCarButton"));
        r = await reportWhen(page, (x) => cars(x).length === 1, "a purchase");
        assert.equal(r.money, failure.startMoney - 200);
        // What was stored before is untouched.
        const now = await page.evaluate((key) => (window.testStorage || window.localStorage).getItem(key), STORE_KEY);
        assert.equal(now, text);
      } finally {
        await context.close();
      }
    });
  }

  test("the game steps at 60 a second of real time, never faster, draws after its steps, and stops while the page is hidden", async (t) => {
    const { context, page } = await openGame();
    try {
      // The report and the page's clock read at the same moment.
      const sample = () => page.evaluate(() => ({ r: window.roadsiege.report(), at: performance.now() }));
      const a = await sample();
      await page.waitForTimeout(1500);
      const b = await sample();
      const gameSeconds = b.r.time - a.r.time;
      const realSeconds = (b.at - a.at) / 1000;
      // The page's clock runs from one animation frame to the next; on a loaded machine a frame can
      // come late, so a sample taken then finds the game behind the clock by more than a frame, and it
      // catches up after. What must hold is the bookkeeping: every real second between two animation
      // frames is stepped, still owed (less than a step), or dropped, and never stepped twice.
      const clockSeconds = (b.r.page.clockMs - a.r.page.clockMs) / 1000;
      const dropped = b.r.page.droppedSeconds - a.r.page.droppedSeconds;
      const accounted = gameSeconds + (b.r.page.owedSeconds - a.r.page.owedSeconds) + dropped;
      assert.ok(Math.abs(accounted - clockSeconds) < 1e-4, `game ${gameSeconds} s, owed ${b.r.page.owedSeconds - a.r.page.owedSeconds} s, dropped ${dropped} s for ${clockSeconds} s of animation frames`);
      assert.ok(b.r.page.owedSeconds < 1 / 60 + 1e-9 && a.r.page.owedSeconds < 1 / 60 + 1e-9, "less than a step is owed after a frame");
      // The page's clock is the real one: never ahead of it, and behind only by the last frame's wait.
      assert.ok(b.r.page.clockMs <= b.at + 1e-3 && a.r.page.clockMs <= a.at + 1e-3, "the animation frames' clock is never ahead");
      const lagA = (a.at - a.r.page.clockMs) / 1000, lagB = (b.at - b.r.page.clockMs) / 1000;
      assert.ok(Math.abs(clockSeconds - (realSeconds - lagB + lagA)) < 1e-3, `${clockSeconds} s of animation frames in ${realSeconds} s`);
      assert.ok(Math.abs((b.r.frame - a.r.frame) / 60 - gameSeconds) < 1e-3, "every step is 1/60 s");
      // A picture after the steps of an animation frame, none in a frame without a step.
      const animationFrames = b.r.page.animationFrames - a.r.page.animationFrames;
      const drawn = b.r.page.drawnFrames - a.r.page.drawnFrames;
      const steps = b.r.page.steps - a.r.page.steps;
      assert.ok(drawn > 0 && drawn <= animationFrames && drawn <= steps, `${drawn} pictures in ${animationFrames} animation frames, ${steps} steps`);
      // The costs over these 1.5 s, from the runs' means.
      const mean = (key, count) => (b.r.page[key].mean * b.r.page[count] - a.r.page[key].mean * a.r.page[count]) / Math.max(1, b.r.page[count] - a.r.page[count]);
      t.diagnostic(
        `headless Chromium at ${b.r.page.canvas.pixels.join(" x ")}: ${(animationFrames / realSeconds).toFixed(1)} animation frames/s, ` +
          `${(drawn / realSeconds).toFixed(1)} drawn/s, ${(steps / realSeconds).toFixed(1)} steps/s; a step costs ` +
          `${mean("stepMs", "steps").toFixed(3)} ms, a drawing ${mean("drawMs", "drawnFrames").toFixed(3)} ms of the page's thread, ` +
          `a whole frame ${mean("frameMs", "drawnFrames").toFixed(3)} ms (at most ${b.r.page.frameMs.max.toFixed(1)} ms in the run)`,
      );

      const setHidden = (hidden) =>
        page.evaluate((h) => {
          Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
          Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
          document.dispatchEvent(new Event("visibilitychange"));
        }, hidden);
      await setHidden(true);
      const hidden = await report(page);
      assert.equal(hidden.page.hidden, true);
      await page.waitForTimeout(1000);
      const still = await report(page);
      assert.equal(still.frame, hidden.frame, "a hidden page steps no frames");
      assert.equal(still.page.drawnFrames, hidden.page.drawnFrames, "a hidden page draws nothing");

      await setHidden(false);
      const shown = await sample();
      await page.waitForTimeout(500);
      const later = await sample();
      assert.ok(later.r.frame > shown.r.frame, "shown again, the game goes on");
      assert.ok(later.r.page.drawnFrames > shown.r.page.drawnFrames, "shown again, the game is drawn");
      // The hidden second is not made up for.
      assert.ok(later.r.time - hidden.time <= (later.at - shown.at) / 1000 + 0.1, `${later.r.time - hidden.time} s after showing`);
    } finally {
      await context.close();
    }
  });

  test("the canvas follows a rotation of the phone; the picture is drawn whole inside it and touches follow it", async () => {
    const { context, page, cdp } = await openGame({ device: PHONE });
    try {
      await page.setViewportSize({ width: 844, height: 390 });
      let r = await reportWhen(page, (x) => x.page.canvas.css[0] === 844, "the landscape canvas");
      assert.deepEqual(r.page.canvas, { css: [844, 390], pixels: [1688, 780] });
      assert.deepEqual(r.page.screen, [720, 1280]);
      const pictureWidth = (390 * 720) / 1280;
      assertClose(r.page.picture, [(844 - pictureWidth) / 2, 0, pictureWidth, 390], 1 / 3);
      // A phone held sideways is asked to be turned, over the letterboxed game; beneath the words the
      // game is drawn at the new size: bars on both sides, the game between them.
      await frames(page, 2);
      await screenshot(page, "landscape_hint.png");
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display), "flex");
      await page.addStyleTag({ content: "#turn { display: none !important; }" });
      const shot = await screenshot(page, "landscape.png");
      const [left, , width] = r.page.picture;
      for (const y of [20, 195, 370]) {
        assert.ok(Letterbox(shot.at(left / 2, y)), `the left bar at y ${y}: ${shot.at(left / 2, y)}`);
        assert.ok(Letterbox(shot.at(left + width + left / 2, y)), `the right bar at y ${y}: ${shot.at(left + width + left / 2, y)}`);
      }
      assert.ok(shot.share(left + 2, 0, width - 4, 390, Green) > 0.2, "the game's scenery between the bars");
      // A tap on the bar beside the picture is no tap on the game; one on the button inside it buys,
      // even a tap so short that it begins and ends between two frames.
      const buy = await point(page, "buttonPoint", "BuyCarButton");
      assert.ok(buy.x > left && buy.x < left + pictureWidth, JSON.stringify(buy));
      await tap(page, cdp, { x: 10, y: buy.y });
      await gameTime(page, 0.3);
      assert.equal((await report(page)).money, 500);
      await tap(page, cdp, buy, 0);
      r = await reportWhen(page, (x) => x.money === 300, "a purchase in landscape");

      await page.setViewportSize({ width: 390, height: 844 });
      r = await reportWhen(page, (x) => x.page.canvas.css[0] === 390, "the portrait canvas");
      assert.deepEqual(r.page.canvas, { css: [390, 844], pixels: [780, 1688] });
      await tap(page, cdp, await point(page, "buttonPoint", "BuyCarButton"));
      r = await reportWhen(page, (x) => x.money === 50, "a purchase back in portrait");
    } finally {
      await context.close();
    }
  });

  test("the first start is drawn as in the desktop window: the field, its lanes and scenery, the buy button", async () => {
    const { context, page } = await openGame();
    try {
      // The tutorial's hand is up by now, pointing at the buy button.
      await gameTime(page, 1);
      const r = await report(page);
      const shot = await screenshot(page, "first_start.png");
      assert.ok(shot.distinctColours() > 1000, `only ${shot.distinctColours()} colours`);
      // The picture fills the width; the bars above and below it are the letterbox's colour.
      const [x, y, width, height] = r.page.picture;
      for (const across of [5, 195, 385]) {
        assert.ok(Letterbox(shot.at(across, y / 2)), `the bar above at x ${across}: ${shot.at(across, y / 2)}`);
        assert.ok(Letterbox(shot.at(across, y + height + y / 2)), `the bar below at x ${across}: ${shot.at(across, y + height + y / 2)}`);
      }
      // Inside it: grass and trees around, the lanes' asphalt, the orange buy button where the game
      // says it is (the tutorial's hand covers a corner of it).
      assert.ok(shot.share(x, y, width, height, Green) > 0.3, `grass and trees: ${shot.share(x, y, width, height, Green)}`);
      assert.ok(shot.share(x, y, width, height, Asphalt) > 0.03, `asphalt: ${shot.share(x, y, width, height, Asphalt)}`);
      const buy = await point(page, "buttonPoint", "BuyCarButton");
      assert.ok(shot.share(buy.x - 30, buy.y - 8, 60, 16, Orange) > 0.5, `the buy button at ${JSON.stringify(buy)}: ${shot.at(buy.x, buy.y)}`);
      const spacing = (await point(page, "cellPoint", 1, 0)).x - (await point(page, "cellPoint", 0, 0)).x;
      for (const column of [0, 1]) {
        // Each lane's road, two cells' lengths beyond its last cell, beside the dashes down its middle.
        const near = await point(page, "cellPoint", column, 2);
        const far = await point(page, "cellPoint", column, 3);
        const road = { x: far.x + (far.x - near.x) * 2 - spacing / 4, y: far.y + (far.y - near.y) * 2 };
        assert.ok(shot.share(road.x - 3, road.y - 3, 6, 6, Asphalt) > 0.6, `column ${column}'s road at ${JSON.stringify(road)}: ${shot.at(road.x, road.y)}`);
      }
    } finally {
      await context.close();
    }
  });

  test("sound starts with the first touch; it and vibration follow the settings' switches, which come back after a reload", async () => {
    const { context, page, cdp } = await openGame({ setup: recordVibrations });
    const vibrations = () => page.evaluate(() => window.vibrations);
    try {
      let r = await report(page);
      assert.equal(r.page.audio.device, "waiting");
      await tap(page, cdp, await point(page, "buttonPoint", "BuyCarButton"));
      r = await reportWhen(page, (x) => x.money === 300 && x.page.audio.device === "open", "a purchase, and the sound");
      assert.equal(r.page.audio.context, "running", "the browser lets the page sound after a touch");
      // The device takes the sound as it plays it.
      const queued = r.page.audio.queuedSeconds;
      r = await gameTime(page, 1);
      assert.ok(r.page.audio.queuedSeconds > queued + 0.5, `${r.page.audio.queuedSeconds - queued} s of sound in a second`);
      assert.deepEqual(await vibrations(), [[45]], "a purchase's short knock");

      // The settings bar, and each switch off in turn.
      await tap(page, cdp, await point(page, "buttonPoint", "SettingsButton"));
      await reportWhen(page, (x) => x.settings.barOpen, "the settings bar opening");
      await gameTime(page, 0.5);
      const off = [
        ["SoundsSwitch", (x) => x.page.audio.effects === false && x.page.audio.loop === true],
        ["BackgroundSoundSwitch", (x) => x.page.audio.loop === false],
        ["VibroSwitch", (x) => x.save.isOnVibration === false],
      ];
      for (const [name, check] of off) {
        await tap(page, cdp, await point(page, "buttonPoint", name));
        await reportWhen(page, check, `${name} off`);
      }
      // Written at once, as on the desktop.
      const written = JSON.parse(await stored(page));
      assert.deepEqual([written.isOnSounds, written.isOnBackgroundSound, written.isOnVibration], [false, false, false]);
      await tap(page, cdp, await point(page, "buttonPoint", "BuyCarButton"));
      await reportWhen(page, (x) => x.money === 50, "a second purchase");
      assert.deepEqual(await vibrations(), [[45]], "no vibration once it is off");

      await page.reload();
      await waitForGameplay(page);
      r = await report(page);
      assert.deepEqual([r.page.audio.device, r.page.audio.effects, r.page.audio.loop], ["waiting", false, false]);
    } finally {
      await context.close();
    }
  });

  test("a mouse click on a desktop browser buys once, as a touch does, and keys stay the browser's", async () => {
    const { context, page } = await openGame({ device: { viewport: { width: 600, height: 900 }, deviceScaleFactor: 1 } });
    try {
      const buy = await point(page, "buttonPoint", "BuyCarButton");
      await page.mouse.click(buy.x, buy.y);
      const r = await reportWhen(page, (x) => cars(x).length === 1, "a purchase by mouse");
      await gameTime(page, 0.3);
      assert.equal((await report(page)).money, 300);
      assert.deepEqual(r.page.canvas.pixels, [600, 900]);
      // The game takes no keys: none is kept from the browser (reload, zoom, its tools).
      const prevented = await page.evaluate(() =>
        ["F5", "Tab", "KeyA"].map((code) => {
          const event = new KeyboardEvent("keydown", { code, key: code, cancelable: true, bubbles: true });
          window.dispatchEvent(event);
          return event.defaultPrevented;
        }),
      );
      assert.deepEqual(prevented, [false, false, false]);
    } finally {
      await context.close();
    }
  });
});

describe("the page as an app", () => {
  test("its manifest names the game, starts it full screen upright, and its icons are the game's painted ones", async () => {
    const { context, page } = await openGame();
    try {
      const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        return link ? (await fetch(link.href)).json() : null;
      });
      assert.ok(manifest, "the page links a manifest");
      assert.equal(manifest.name, "Roadsiege");
      assert.equal(manifest.display, "fullscreen");
      assert.equal(manifest.orientation, "portrait");
      assert.equal(manifest.start_url, "./");
      const sizes = manifest.icons.map((i) => i.sizes).sort();
      assert.deepEqual(sizes, ["192x192", "512x512"], "the sizes a phone's home screen asks for");
      for (const icon of manifest.icons) {
        const bytes = await page.evaluate(async (src) => Array.from(new Uint8Array(await (await fetch(src)).arrayBuffer())), icon.src);
        const png = decodePng(Buffer.from(bytes));
        assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
        // Painted, not blank: grass round a road, the corners clear.
        const at = (x, y) => png.rgba.slice((y * png.width + x) * 4, (y * png.width + x) * 4 + 4);
        assert.equal(at(0, 0)[3], 0, "a rounded corner");
        const [r, g, b] = at(Math.floor(png.width * 0.1), Math.floor(png.height * 0.6));
        assert.ok(g > r + 40 && g > b + 40, `the grass: ${[r, g, b]}`);
      }
    } finally {
      await context.close();
    }
  });

  test("a second visit starts without a network: the service worker kept the game's files", async () => {
    // A server of the test's own, so that it can be stopped: the network is gone for the second visit.
    const own = await serve(webDir, 0);
    const context = await browser.newContext(PHONE_1X);
    const page = await context.newPage();
    try {
      await page.goto(`${own.url}?seed=1`);
      await waitForGameplay(page);
      // Controlled by the worker once it has kept every file (it claims the page when it activates).
      await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
      const kept = await page.evaluate(async () => {
        const names = await caches.keys();
        const cache = await caches.open(names.find((n) => n.startsWith("roadsiege-")));
        return (await cache.keys()).map((request) => new URL(request.url).pathname);
      });
      for (const file of ["/roadsiege.js", "/roadsiege.wasm", "/roadsiege.data", "/index.html"]) assert.ok(kept.includes(file), `${file} kept: ${kept}`);

      own.server.closeAllConnections?.();
      await new Promise((resolve) => own.server.close(resolve));
      const offline = await page.evaluate(async (url) => fetch(url + "nothing.txt").then(() => "served", () => "no network"), own.url);
      assert.equal(offline, "no network", "the server is gone");
      await page.reload();
      await waitForGameplay(page);
      const r = await report(page);
      assert.deepEqual(r.level, { index: 0, template: 0, state: "Start" });
      assert.ok(r.page.drawnFrames > 0);
      await screenshot(page, "offline.png");
    } finally {
      await context.close();
      own.server.close();
    }
  });

  test("a phone held sideways is asked to be turned; upright, or on a desktop's wide window, it is not", async () => {
    const cases = [
      { name: "a phone held sideways", device: { ...PHONE_1X, viewport: { width: 844, height: 390 } }, shown: true },
      { name: "the phone upright", device: PHONE_1X, shown: false },
      { name: "a desktop's wide window", device: { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 }, shown: false },
    ];
    for (const c of cases) {
      const { context, page } = await openGame({ device: c.device });
      try {
        const display = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
        assert.equal(display !== "none", c.shown, `${c.name}: the hint's display is ${display}`);
        if (c.shown) {
          const text = await page.evaluate(() => document.getElementById("turn").textContent);
          assert.match(text, /Turn your phone/);
          // Over the game, which goes on beneath it.
          const shot = await screenshot(page, "turn_hint.png");
          const [r, g, b] = shot.at(422, 300);
          assert.ok(r < 90 && g < 90 && b < 100, `the hint's veil at the middle of the screen: ${[r, g, b]}`);
        }
      } finally {
        await context.close();
      }
    }
  });

  test("the drawing buffer has at most two device pixels a CSS pixel", async () => {
    const cases = [
      { ratio: 1, pixels: [390, 844] },
      { ratio: 2, pixels: [780, 1688] },
      { ratio: 3, pixels: [780, 1688] },
    ];
    for (const c of cases) {
      const { context, page } = await openGame({ device: { ...PHONE, deviceScaleFactor: c.ratio } });
      try {
        const r = await report(page);
        assert.deepEqual(r.page.canvas, { css: [390, 844], pixels: c.pixels }, `at ${c.ratio} device pixels a CSS pixel`);
        // The picture still fills the canvas's width: the game is scaled into the buffer it has.
        assert.ok(Math.abs(r.page.picture[2] - 390) < 1, JSON.stringify(r.page.picture));
      } finally {
        await context.close();
      }
    }
  });
});
