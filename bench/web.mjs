// bench/web's measurements: the page in headless chromium (driven through
// tests/web/browser.mjs) against the Linux programs on the same folders.
// Arguments: PAGE LINUX_BIN WORK PAIRS.

import { spawnSync, execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { chooseProgram, dropAndWait, launchBrowser, openPage, servePage } from '../tests/web/browser.mjs';

const [pagePath, linuxBin, work, pairsText] = process.argv.slice(2);
const pairs = Number(pairsText);

function seconds(start) {
  return Number(process.hrtime.bigint() - start) / 1e9;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function runNative(command, args, clean) {
  clean();
  const start = process.hrtime.bigint();
  const run = spawnSync(command, args, { stdio: ['ignore', 'ignore', 'inherit'] });
  const time = seconds(start);
  if (run.status !== 0) throw new Error(`${command} ${args.join(' ')} exited ${run.status}`);
  return time;
}

// A fresh tab for every run, so that the results a run leaves listed in the
// page (held until downloaded) weigh on no later run.
async function runPage(browser, url, program, paths) {
  const tab = await openPage(browser, url);
  try {
    await chooseProgram(tab, program);
    const start = process.hrtime.bigint();
    const run = await dropAndWait(tab, paths);
    const time = seconds(start);
    if (run.failures.length || !run.results.length) throw new Error(`the page's ${program}: ${JSON.stringify(run)}`);
    return time;
  } finally {
    await tab.close();
  }
}

async function compare(browser, url, { label, goal, program, folder, native }) {
  const clean = () => {
    rmSync(join(work, `${folder}.pdf`), { force: true });
    rmSync(join(work, folder, 'index.pdf'), { force: true });
  };
  const ratios = [];
  const nativeTimes = [];
  const pageTimes = [];
  for (let i = 0; i <= pairs; i++) {
    let nativeTime;
    let pageTime;
    if (i % 2 === 0) {
      nativeTime = runNative(native[0], native.slice(1), clean);
      pageTime = await runPage(browser, url, program, [join(work, folder)]);
    } else {
      pageTime = await runPage(browser, url, program, [join(work, folder)]);
      nativeTime = runNative(native[0], native.slice(1), clean);
    }
    if (i === 0) continue;  // the warm-up
    nativeTimes.push(nativeTime);
    pageTimes.push(pageTime);
    ratios.push(pageTime / nativeTime);
  }
  clean();
  const ratio = median(ratios);
  return {
    label,
    goal: `<= ${goal}`,
    native: `${median(nativeTimes).toFixed(3)} s`,
    page: `${median(pageTimes).toFixed(3)} s`,
    ratio: `${ratio.toFixed(2)} (${Math.min(...ratios).toFixed(2)}-${Math.max(...ratios).toFixed(2)})`,
    met: ratio <= goal ? 'met' : 'NOT met',
  };
}

// The resident memory of every chromium process, in bytes.
function chromiumResident(rootPid) {
  const pids = [rootPid];
  for (let i = 0; i < pids.length; i++) {
    try {
      const children = readFileSync(`/proc/${pids[i]}/task/${pids[i]}/children`, 'utf8').trim();
      if (children) pids.push(...children.split(/\s+/).map(Number));
    } catch {}
  }
  let total = 0;
  for (const pid of pids) {
    try {
      const rss = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (rss) total += Number(rss[1]) * 1024;
    } catch {}
  }
  return total;
}

async function memory(browser, url) {
  const native = join(linuxBin, 'combine');
  execFileSync(native, [join(work, 'photos300')]);
  const documentSize = statSync(join(work, 'photos300.pdf')).size;
  rmSync(join(work, 'photos300.pdf'));
  const tab = await openPage(browser, url);
  try {
    await chooseProgram(tab, 'combine');
    const pid = browser.process().pid;
    const before = chromiumResident(pid);
    let peak = before;
    const sampler = setInterval(() => { peak = Math.max(peak, chromiumResident(pid)); }, 50);
    const run = await dropAndWait(tab, [join(work, 'photos300')]);
    clearInterval(sampler);
    peak = Math.max(peak, chromiumResident(pid));
    if (run.failures.length || run.results.length !== 1) throw new Error(`the page's combine: ${JSON.stringify(run)}`);
    const mb = (bytes) => (bytes / 1e6).toFixed(1);
    const above = peak - before;
    return {
      label: 'combine, 300 photos: chromium\'s peak memory above its start',
      goal: `<= document + 64 MB = ${mb(documentSize + 64e6)} MB`,
      measured: `${mb(above)} MB (document ${mb(documentSize)} MB, so ${mb(above - documentSize)} MB more)`,
      met: above <= documentSize + 64e6 ? 'met' : 'NOT met',
    };
  } finally {
    await tab.close();
  }
}

const browser = await launchBrowser();
const server = await servePage(pagePath);
try {
  const rows = [];
  rows.push(await compare(browser, server.url, {
    label: 'combine, 50 photos', goal: 3, program: 'combine', folder: 'photos50',
    native: [join(linuxBin, 'combine'), join(work, 'photos50')],
  }));
  rows.push(await compare(browser, server.url, {
    label: 'index, 50 photos (native on one core)', goal: 6, program: 'index', folder: 'photos50',
    native: ['taskset', '-c', '0', join(linuxBin, 'index'), join(work, 'photos50')],
  }));
  for (const row of rows) console.log(`${row.label}: native ${row.native}, page ${row.page}; page/native ${row.ratio}, goal ${row.goal}: ${row.met}`);
  const row = await memory(browser, server.url);
  console.log(`${row.label}: ${row.measured}; goal ${row.goal}: ${row.met}`);
  const others = server.requests.filter((request) => request !== '/');
  if (others.length) console.log(`the page asked the server for more than itself: ${others.join(', ')}`);
} finally {
  await server.close();
  await browser.close();
}
