// The browser version in a real browser: build/web/ served on the loopback interface and opened in
// Debian's Chromium (headless, software WebGL) through playwright-core. Touches are real touch events
// sent through the browser's input pipeline (the DevTools protocol), at the places the page's read-only
// hook (window.roadsiege) says the buttons and cells are.
//
//   node --test tests/web/page_test.mjs      after scripts/web
//
// CHROMIUM names the browser (default: chromium on PATH); ROADSIEGE_WEB_DIR the page (default build/web).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = process.env.ROADSIEGE_WEB_DIR || path.join(here, "..", "..", "build", "web");
const STORE_KEY = "Brakkenfold";
// A portrait phone: 390 x 844 CSS pixels at three device pixels each.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"], { encoding: "utf8" }).trim();
  } catch {
    throw new Error("no chromium on PATH (scripts/setup installs Debian's); or set CHROMIUM to the browser to use");
  }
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

// A fresh browser profile (empty local storage) with the page open and the game on its gameplay screen.
// `setup` runs in the page before any of its scripts, on every load of it.
async function openGame({ device = PHONE, setup } = {}) {
  const context = await browser.newContext(device);
  const page = await context.newPage();
  const consoleLines = [];
  page.on("console", (message) => consoleLines.push(`${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => consoleLines.push(`pageerror: ${error.message}`));
  if (setup) await page.addInitScript(setup);
  await page.goto(`${site.url}?seed=1`);
  await waitForGameplay(page);
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp, consoleLines };
}

async function waitForGameplay(page) {
  await page.waitForFunction(
    () => {
      const report = window.roadsiege && window.roadsiege.report();
      // The field's buttons show their prices once the level's first frame has run.
      return report && report.screens.includes("GamePlayScreen") && report.field !== null && report.field.prices.Car > 0;
    },
    null,
    { timeout: 30000, polling: 50 },
  );
}

const report = (page) => page.evaluate(() => window.roadsiege.report());
const stored = (page) => page.evaluate((key) => window.localStorage.getItem(key), STORE_KEY);

// Waits until the report satisfies `check` (the game steps on its own clock), then returns it.
async function reportWhen(page, check, what) {
  const deadline = Date.now() + 10000;
  let last;
  while (Date.now() < deadline) {
    last = await report(page);
    if (check(last)) return last;
    await page.waitForTimeout(50);
  }
  assert.fail(`${what} did not happen; last report: ${JSON.stringify(last)}`);
}

async function touch(cdp, type, point) {
  const touchPoints = point ? [{ x: point.x, y: point.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] : [];
  await cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
}

async function tap(page, cdp, point, holdMs = 60) {
  await touch(cdp, "touchStart", point);
  if (holdMs > 0) await page.waitForTimeout(holdMs);
  await touch(cdp, "touchEnd");
}

// One finger from `from` to `to` over about half a second, held a moment at the end, then lifted.
async function drag(page, cdp, from, to) {
  await touch(cdp, "touchStart", from);
  await page.waitForTimeout(100);
  const moves = 24;
  for (let i = 1; i <= moves; ++i) {
    const t = i / moves;
    await touch(cdp, "touchMove", { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
    await page.waitForTimeout(20);
  }
  await page.waitForTimeout(100);
  await touch(cdp, "touchEnd");
}

async function point(page, what, ...args) {
  const at = await page.evaluate(([w, a]) => window.roadsiege[w](...a), [what, args]);
  assert.ok(at, `${what}(${args.join(", ")}) is not on the screen`);
  return at;
}

function assertClose(actual, expected, epsilon = 0.01) {
  assert.equal(actual.length, expected.length);
  actual.forEach((v, i) => assert.ok(Math.abs(v - expected[i]) < epsilon, `${JSON.stringify(actual)} is not ${JSON.stringify(expected)}`));
}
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
  test("boots on a portrait phone into the first level and stores the new record in local storage", async () => {
    const { context, page, consoleLines } = await openGame();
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
      // The canvas fills the screen at the device's pixels; the game's 720 x 1280 screen is the picture,
      // as wide as the canvas and centred.
      assert.deepEqual(r.page.canvas, { css: [390, 844], pixels: [1170, 2532] });
      assert.deepEqual(r.page.screen, [720, 1280]);
      const pictureHeight = (390 * 1280) / 720;
      assertClose(r.page.picture, [0, (844 - pictureHeight) / 2, 390, pictureHeight]);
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
      await page.waitForTimeout(1000);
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

  test("the game steps at 60 a second of real time, never faster, and stops while the page is hidden", async (t) => {
    const { context, page } = await openGame();
    try {
      // The report and the page's clock read at the same moment.
      const sample = () => page.evaluate(() => ({ r: window.roadsiege.report(), at: performance.now() }));
      const a = await sample();
      await page.waitForTimeout(1500);
      const b = await sample();
      const gameSeconds = b.r.time - a.r.time;
      const realSeconds = (b.at - a.at) / 1000;
      // Never ahead of the clock, but for the sampling: each sample may fall up to a frame after the
      // last animation frame, with up to a step of time not yet stepped. Behind the clock only by steps
      // dropped on a slow machine.
      assert.ok(gameSeconds <= realSeconds + 2 / 60 + 0.005, `game ${gameSeconds} s in ${realSeconds} s`);
      assert.ok(gameSeconds >= realSeconds - (b.r.page.droppedSeconds - a.r.page.droppedSeconds) - 0.1, `game ${gameSeconds} s in ${realSeconds} s`);
      assert.ok(Math.abs((b.r.frame - a.r.frame) / 60 - gameSeconds) < 1e-3, "every step is 1/60 s");
      const frames = b.r.page.animationFrames - a.r.page.animationFrames;
      t.diagnostic(
        `headless Chromium: ${(frames / realSeconds).toFixed(1)} animation frames/s, ` +
          `${((b.r.frame - a.r.frame) / realSeconds).toFixed(1)} steps/s, a step costs ` +
          `${b.r.page.stepMs.mean.toFixed(3)} ms on average, ${b.r.page.stepMs.max.toFixed(3)} ms at most`,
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
      assert.equal((await report(page)).frame, hidden.frame, "a hidden page steps no frames");

      await setHidden(false);
      const shown = await sample();
      await page.waitForTimeout(500);
      const later = await sample();
      assert.ok(later.r.frame > shown.r.frame, "shown again, the game goes on");
      // The hidden second is not made up for.
      assert.ok(later.r.time - hidden.time <= (later.at - shown.at) / 1000 + 0.1, `${later.r.time - hidden.time} s after showing`);
    } finally {
      await context.close();
    }
  });

  test("the canvas follows a rotation of the phone; the picture stays whole inside it and touches follow it", async () => {
    const { context, page, cdp } = await openGame();
    try {
      await page.setViewportSize({ width: 844, height: 390 });
      let r = await reportWhen(page, (x) => x.page.canvas.css[0] === 844, "the landscape canvas");
      assert.deepEqual(r.page.canvas, { css: [844, 390], pixels: [2532, 1170] });
      assert.deepEqual(r.page.screen, [720, 1280]);
      const pictureWidth = (390 * 720) / 1280;
      assertClose(r.page.picture, [(844 - pictureWidth) / 2, 0, pictureWidth, 390]);
      // A tap on the bar beside the picture is no tap on the game; one on the button inside it buys,
      // even a tap so short that it begins and ends between two frames.
      const buy = await point(page, "buttonPoint", "BuyCarButton");
      assert.ok(buy.x > r.page.picture[0] && buy.x < r.page.picture[0] + pictureWidth, JSON.stringify(buy));
      await tap(page, cdp, { x: 10, y: buy.y });
      await page.waitForTimeout(300);
      assert.equal((await report(page)).money, 500);
      await tap(page, cdp, buy, 0);
      r = await reportWhen(page, (x) => x.money === 300, "a purchase in landscape");

      await page.setViewportSize({ width: 390, height: 844 });
      r = await reportWhen(page, (x) => x.page.canvas.css[0] === 390, "the portrait canvas");
      assert.deepEqual(r.page.canvas, { css: [390, 844], pixels: [1170, 2532] });
      await tap(page, cdp, await point(page, "buttonPoint", "BuyCarButton"));
      r = await reportWhen(page, (x) => x.money === 50, "a purchase back in portrait");
    } finally {
      await context.close();
    }
  });

  test("a mouse click on a desktop browser buys once, as a touch does", async () => {
    const { context, page } = await openGame({ device: { viewport: { width: 600, height: 900 }, deviceScaleFactor: 1 } });
    try {
      const buy = await point(page, "buttonPoint", "BuyCarButton");
      await page.mouse.click(buy.x, buy.y);
      const r = await reportWhen(page, (x) => cars(x).length === 1, "a purchase by mouse");
      await page.waitForTimeout(300);
      assert.equal((await report(page)).money, 300);
      assert.deepEqual(r.page.canvas.pixels, [600, 900]);
    } finally {
      await context.close();
    }
  });
});
