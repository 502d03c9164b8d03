// Loads a page in headless Chromium over the DevTools protocol and reports what the web build's
// checks need: a screenshot once the page title matches, the bytes the page transferred, and
// when the game's title screen first showed. Node 20 with --experimental-websocket.
//
//   node --experimental-websocket browser.mjs --url URL [--width 540 --height 960]
//        [--until REGEX|title-shown] [--shot FILE.png] [--timeout MS] [--log FILE]
//        [--click X,Y] [--eval EXPRESSION] [--reload 1]
//
// --until REGEX waits for the page title (default "frozen", what a frames= run shows at its
// end); --until title-shown waits for the game's title screen instead. --eval's value, taken
// after that (and after a click at X,Y in CSS pixels, as a player's first touch), is reported as
// "eval". --reload 1 then loads the page again in the same profile, waits as before and
// reports --eval's value again as "evalAfterReload" (what the page kept across a reload).
// Prints one JSON line: {"title","ok","transferBytes","requests","titleShownMs","untilMs"}.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync, appendFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const options = { width: 540, height: 960, until: "frozen", timeout: 60000 };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i += 2) {
  const name = argv[i].replace(/^--/, "");
  if (!(name in options) && !["url", "shot", "log", "eval", "click", "reload"].includes(name)) {
    console.error(`browser.mjs: unknown option ${argv[i]}`);
    process.exit(2);
  }
  options[name] = ["width", "height", "timeout"].includes(name) ? Number(argv[i + 1]) : argv[i + 1];
}
if (!options.url) {
  console.error("browser.mjs: --url is required");
  process.exit(2);
}

const chromium = process.env.CHROMIUM || "chromium";
const profile = mkdtempSync(join(tmpdir(), "tamble-chromium-"));
const child = spawn(chromium, [
  "--headless", "--no-sandbox", "--use-gl=swiftshader", "--enable-unsafe-swiftshader",
  "--remote-debugging-port=0", `--user-data-dir=${profile}`, "--no-first-run",
  "--no-default-browser-check", "--mute-audio", "--hide-scrollbars",
  `--window-size=${options.width},${options.height}`, "about:blank",
], { stdio: ["ignore", "ignore", "pipe"] });

const log = (line) => { if (options.log) appendFileSync(options.log, line + "\n"); };
let finished = false;
function finish(code, result) {
  if (finished) return;
  finished = true;
  if (result) console.log(JSON.stringify(result));
  try { child.kill("SIGTERM"); } catch (e) {}
  setTimeout(() => {
    try { rmSync(profile, { recursive: true, force: true }); } catch (e) {}
    process.exit(code);
  }, 300);
}
const deadline = setTimeout(() => {
  console.error(`browser.mjs: timed out after ${options.timeout} ms`);
  finish(1, { ok: false, error: "timeout" });
}, options.timeout + 15000);

const endpoint = await new Promise((resolve, reject) => {
  let text = "";
  child.stderr.on("data", (chunk) => {
    text += chunk;
    const found = text.match(/DevTools listening on (ws:\/\/\S+)/);
    if (found) resolve(found[1]);
  });
  child.on("exit", (code) => reject(new Error(`chromium exited (${code}): ${text.slice(-400)}`)));
}).catch((e) => { console.error(`browser.mjs: ${e.message}`); finish(1); });
if (!endpoint) await new Promise(() => {});

const socket = new WebSocket(endpoint);
await new Promise((resolve) => socket.addEventListener("open", resolve));
let nextId = 1;
const waiting = new Map();
const listeners = [];
socket.addEventListener("message", (event) => {
  const message = JSON.parse(event.data);
  if (message.id && waiting.has(message.id)) {
    const { resolve, reject } = waiting.get(message.id);
    waiting.delete(message.id);
    if (message.error) reject(new Error(JSON.stringify(message.error)));
    else resolve(message.result);
  } else if (message.method) {
    for (const listener of listeners) listener(message);
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  socket.send(JSON.stringify({ id, method, params, sessionId }));
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
}

const { targetId } = await send("Target.createTarget", { url: "about:blank" });
const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
const page = (method, params) => send(method, params, sessionId);

let transferBytes = 0, requests = 0;
listeners.push((m) => {
  if (m.sessionId !== sessionId) return;
  if (m.method === "Network.requestWillBeSent") requests++;
  if (m.method === "Network.loadingFinished") transferBytes += m.params.encodedDataLength || 0;
  if (m.method === "Runtime.consoleAPICalled")
    log(`console.${m.params.type}: ${m.params.args.map((a) => a.value ?? a.description).join(" ")}`);
  if (m.method === "Runtime.exceptionThrown")
    log(`exception: ${JSON.stringify(m.params.exceptionDetails).slice(0, 800)}`);
});
await page("Network.enable");
await page("Network.setCacheDisabled", { cacheDisabled: true });
await page("Runtime.enable");
await page("Page.enable");
await page("Emulation.setDeviceMetricsOverride",
           { width: options.width, height: options.height, deviceScaleFactor: 1, mobile: false });

const started = Date.now();
await page("Page.navigate", { url: options.url });
const untilTitle = options.until === "title-shown";
const until = new RegExp(untilTitle ? "." : options.until);
const matched = (s) => (untilTitle ? s.titleShownMs != null : !!s.title && until.test(s.title));
let state = {};
async function waitForPage() {
  for (;;) {
    const { result } = await page("Runtime.evaluate", {
      expression: "JSON.stringify({title: document.title, titleShownMs: " +
                  "(typeof Module != 'undefined' && Module.titleShownAt) || null, " +
                  "firstFrameMs: (typeof Module != 'undefined' && Module.firstFrameAt) || null})",
      returnByValue: true,
    }).catch(() => ({ result: { value: "{}" } }));
    state = JSON.parse(result.value || "{}");
    if (matched(state)) return;
    if (state.title && /failed/.test(state.title)) return;
    if (Date.now() - started > options.timeout) {
      finish(1, { ok: false, error: "the page title never matched " + options.until, title: state.title });
      await new Promise(() => {});
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}
await waitForPage();
const untilMs = Date.now() - started;
const ok = matched(state);
if (ok && options.shot) {
  const { data } = await page("Page.captureScreenshot", { format: "png" });
  writeFileSync(options.shot, Buffer.from(data, "base64"));
}
if (ok && options.click) {
  const [x, y] = options.click.split(",").map(Number);
  for (const type of ["mousePressed", "mouseReleased"])
    await page("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
}
let evaluated;
if (options.eval) {
  await new Promise((r) => setTimeout(r, 1000));
  const { result } = await page("Runtime.evaluate", { expression: options.eval, returnByValue: true, awaitPromise: true });
  evaluated = result.value;
}
let evaluatedAgain;
if (ok && options.reload && options.eval) {
  // A mark on the old document, so that the wait knows the new one from it.
  await page("Runtime.evaluate", { expression: "window.tambleCheckOld = 1" });
  await page("Page.navigate", { url: options.url });
  for (;;) {
    const { result } = await page("Runtime.evaluate", {
      expression: "typeof window.tambleCheckOld", returnByValue: true,
    }).catch(() => ({ result: { value: "number" } }));
    if (result.value === "undefined") break;
    await new Promise((r) => setTimeout(r, 50));
  }
  await waitForPage();
  await new Promise((r) => setTimeout(r, 500));
  const { result } = await page("Runtime.evaluate", { expression: options.eval, returnByValue: true, awaitPromise: true });
  evaluatedAgain = result.value;
}
clearTimeout(deadline);
finish(ok ? 0 : 1, {
  eval: evaluated, evalAfterReload: evaluatedAgain,
  title: state.title, ok, transferBytes, requests,
  titleShownMs: state.titleShownMs == null ? null : Math.round(state.titleShownMs),
  firstFrameMs: state.firstFrameMs == null ? null : Math.round(state.firstFrameMs), untilMs,
});
