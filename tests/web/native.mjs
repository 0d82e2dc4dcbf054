// The other side of every comparison: the Linux build's programs run on the
// same files in a temporary folder, and the fixtures both sides take.

import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const SAMPLES = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', 'samples');

export function tempFolder(prefix) {
  const folder = mkdtempSync(join(tmpdir(), `orvane-web-${prefix}-`));
  return { path: folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// Lays out `files` ({relative path: sample name, or {bytes}}) under `root`.
export function layOut(root, files) {
  for (const [relative, source] of Object.entries(files)) {
    const to = join(root, relative);
    mkdirSync(dirname(to), { recursive: true });
    if (typeof source === 'string') copyFileSync(join(SAMPLES, source), to);
    else writeFileSync(to, source.bytes);
  }
}

// Runs the Linux program in `cwd` with `args`; no terminal and no display,
// so that it neither waits for an answer nor opens a box.
export function runNative(program, args, cwd) {
  const bin = process.env.LINUX_BIN;
  const env = { ...process.env, LANG: 'C', LC_ALL: 'C' };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const run = spawnSync(join(bin, program), args, { cwd, env, encoding: 'utf8', input: '' });
  if (run.error) throw run.error;
  return { code: run.status, errorLines: run.stderr.split('\n').filter((line) => line) };
}

// A PDF's bytes with the dates' digits masked: the page and the Linux build
// write them at different moments.
export function withoutDates(bytes) {
  const text = Buffer.from(bytes).toString('latin1');
  let masked = text;
  for (const key of ['/ModDate (', '/CreationDate (']) {
    const at = masked.indexOf(key);
    if (at < 0) continue;
    const end = masked.indexOf(')', at);
    masked = masked.slice(0, at + key.length) + '#'.repeat(end - at - key.length) + masked.slice(end);
  }
  return masked;
}

// Where two texts first differ, with a little of each around it.
export function firstDifference(expected, actual) {
  let at = 0;
  while (at < expected.length && at < actual.length && expected[at] === actual[at]) at++;
  const from = Math.max(0, at - 40);
  return `sizes ${expected.length} (Linux) and ${actual.length} (page), first difference at byte ${at}:\n` +
    `  Linux: ${JSON.stringify(expected.slice(from, from + 100))}\n  page:  ${JSON.stringify(actual.slice(from, from + 100))}`;
}

// qpdf must find no error and no warning.
export function qpdfCheck(bytes) {
  const folder = tempFolder('qpdf');
  try {
    const path = join(folder.path, 'result.pdf');
    writeFileSync(path, bytes);
    const run = spawnSync('qpdf', ['--check', path], { encoding: 'utf8' });
    return { ok: run.status === 0 && !/WARNING/i.test(run.stdout + run.stderr), output: run.stdout + run.stderr };
  } finally {
    folder.remove();
  }
}

// A small photo of one colour, made with cjpeg from a PPM.
export function smallPhoto(width, height, [r, g, b]) {
  const header = Buffer.from(`P6\n${width} ${height}\n255\n`, 'latin1');
  const pixels = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) {
    // A gradient, so that no two photos share their bytes.
    pixels[3 * i] = (r + i) & 0xff;
    pixels[3 * i + 1] = g;
    pixels[3 * i + 2] = (b + 3 * i) & 0xff;
  }
  const run = spawnSync('cjpeg', ['-quality', '80'], { input: Buffer.concat([header, pixels]) });
  if (run.status !== 0) throw new Error(`cjpeg failed: ${run.stderr}`);
  return run.stdout;
}

// Text in Shift-JIS (the code page circle reads charts in), through iconv.
export function shiftJis(text) {
  const run = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: Buffer.from(text, 'utf8') });
  if (run.status !== 0) throw new Error(`iconv failed: ${run.stderr}`);
  return run.stdout;
}

export function readBytes(path) {
  return readFileSync(path);
}

// The entries of a zip, read by Python's zipfile (which also checks each
// entry's CRC-32): [{name, bytes}] in the zip's order.
export function unzipEntries(zipBytes) {
  const script = [
    'import sys, zipfile, io, json, base64',
    'z = zipfile.ZipFile(io.BytesIO(sys.stdin.buffer.read()))',
    'bad = z.testzip()',
    'assert bad is None, "bad CRC in " + str(bad)',
    'print(json.dumps([{"name": i.filename, "date": list(i.date_time), "bytes": base64.b64encode(z.read(i)).decode()} for i in z.infolist()]))',
  ].join('\n');
  const run = spawnSync('python3', ['-c', script], { input: zipBytes, encoding: 'buffer', maxBuffer: 1 << 30 });
  if (run.status !== 0) throw new Error(`python3 zipfile refused the zip: ${run.stderr}`);
  return JSON.parse(run.stdout.toString('utf8')).map((entry) => ({
    name: entry.name,
    date: entry.date,
    bytes: Buffer.from(entry.bytes, 'base64'),
  }));
}
