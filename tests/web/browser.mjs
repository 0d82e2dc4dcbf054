// Drives the assembled page in Debian's chromium (headless, through
// puppeteer-core) the way a person would: choose a program, drop files or
// folders on the drop zone, answer the question, click the downloads.

import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, readdirSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const RUN_TIMEOUT_MS = 120000;

export async function launchBrowser() {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    // Root (CI) has no user namespace sandbox to give chromium.
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  });
}

// The page served from a loopback server on a port of the system's choosing;
// `requests` counts what reached the server.
export async function servePage(pagePath) {
  const served = { requests: [] };
  const server = createServer((request, response) => {
    served.requests.push(request.url);
    if (request.url === '/' || request.url === '/page.html') {
      response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      response.end(readFileSync(pagePath));
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  served.url = `http://127.0.0.1:${server.address().port}/`;
  served.close = () => new Promise((resolve) => server.close(resolve));
  return served;
}

export function fileUrl(pagePath) {
  return pathToFileURL(pagePath).href;
}

// A tab on the page. `network` lists every request the tab (its worker
// included) makes to anything but blob: and data: addresses after the page
// has loaded.
export async function openPage(browser, url, { language } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 900, height: 760 });
  if (language) {
    await page.evaluateOnNewDocument((value) => {
      Object.defineProperty(navigator, 'language', { get: () => value });
    }, language);
  }
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  const tab = { page, errors, network: [], loaded: false };
  page.on('request', (request) => {
    const address = request.url();
    if (tab.loaded && !/^(blob|data):/.test(address)) tab.network.push(address);
  });
  await page.goto(url, { waitUntil: 'load' });
  tab.loaded = true;

  // Downloads go to the browser's one folder, each saved under its id. Where
  // they go is the browser's setting, made once through a session that stays
  // open as long as the browser (closing it would undo the setting).
  if (!browser.saved) {
    const folder = mkdtempSync(join(tmpdir(), 'orvane-web-downloads-'));
    const downloads = new Map();
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true });
    session.on('Browser.downloadWillBegin', (event) => {
      downloads.set(event.guid, { name: event.suggestedFilename, state: 'started' });
    });
    session.on('Browser.downloadProgress', (event) => {
      const download = downloads.get(event.guid);
      if (download) download.state = event.state;
    });
    browser.once('disconnected', () => rmSync(folder, { recursive: true, force: true }));
    browser.saved = { folder, downloads };
  }
  tab.downloadDir = browser.saved.folder;
  tab.downloads = browser.saved.downloads;
  tab.close = async () => {
    await page.close();
  };
  return tab;
}

export async function chooseProgram(tab, program) {
  await tab.page.click(`.program[data-program="${program}"]`);
}

async function doneRuns(tab) {
  return tab.page.$$eval('.run[data-state="done"]', (runs) => runs.length);
}

// Drops files and folders (full paths) on the drop zone, as a file manager
// would, and waits for the run to finish. `whileRunning` is called once the
// run has started (to look at it, or answer its question).
export async function dropAndWait(tab, paths, { whileRunning } = {}) {
  const before = await doneRuns(tab);
  const zone = await tab.page.$('#drop');
  const box = await zone.boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  const cdp = await tab.page.createCDPSession();
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await cdp.send('Input.dispatchDragEvent', { type, ...at, data });
  }
  await cdp.detach();
  if (whileRunning) await whileRunning();
  await tab.page.waitForFunction((count) => document.querySelectorAll('.run[data-state="done"]').length > count, {
    timeout: RUN_TIMEOUT_MS,
  }, before);
  return latestRun(tab);
}

// Picks files with the "Choose files" input.
export async function pickAndWait(tab, paths) {
  const before = await doneRuns(tab);
  const input = await tab.page.$('#files-input');
  await input.uploadFile(...paths);
  await tab.page.waitForFunction((count) => document.querySelectorAll('.run[data-state="done"]').length > count, {
    timeout: RUN_TIMEOUT_MS,
  }, before);
  return latestRun(tab);
}

// What the newest run shows: its failures' texts and its results' links.
export async function latestRun(tab) {
  return tab.page.$eval('.run', (run) => ({
    failures: [...run.querySelectorAll('.failure')].map((item) => item.textContent),
    results: [...run.querySelectorAll('.result a')].map((link) => ({
      path: link.dataset.path,
      download: link.getAttribute('download'),
    })),
    nothing: !!run.querySelector('.nothing'),
  }));
}

// Clicks every result link of the newest run and gives back what was
// downloaded: download name -> bytes.
export async function downloadResults(tab) {
  const links = await tab.page.$$('.run:first-of-type .result a');
  const files = new Map();
  for (const link of links) {
    const started = new Set(tab.downloads.keys());
    const begun = () => [...tab.downloads.keys()].find((key) => !started.has(key));
    // A click whose download chromium never reported (seen once, in a
    // fresh clone's run, with the page's run long finished) is clicked again;
    // a late report of the first click serves as well.
    let guid;
    for (let click = 0; click < 3 && !guid; ++click) {
      await link.click();
      guid = await waitFor(begun, 10000).catch(() => undefined);
    }
    if (!guid) throw new Error('timed out waiting for a download');
    await waitFor(() => tab.downloads.get(guid).state === 'completed' || tab.downloads.get(guid).state === 'canceled');
    const download = tab.downloads.get(guid);
    if (download.state !== 'completed') throw new Error(`the download of ${download.name} was cancelled`);
    files.set(download.name, readFileSync(join(tab.downloadDir, guid)));
  }
  return files;
}

async function waitFor(condition, timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const value = condition();
    if (value) return value;
    if (Date.now() > until) throw new Error('timed out waiting for a download');
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

// Saves a screenshot into SCREENSHOTS (when set) for a person to look at.
export async function screenshot(tab, name) {
  const folder = process.env.SCREENSHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  await tab.page.screenshot({ path: join(folder, `${name}.png`), fullPage: true });
}

export function listFiles(folder) {
  return readdirSync(folder, { recursive: true }).sort();
}
