// The assembled page (WEB_PAGE) in chromium, against the Linux build
// (LINUX_BIN) on the same files: every document the page gives for download
// must be the Linux program's, byte for byte apart from its dates, and every
// failure the page shows must be the line the Linux program writes.
//
// Since each PDF equals the Linux build's (dates masked), and the native
// end-to-end tests pass the Linux build's documents through every independent
// reader (qpdf, poppler, mupdf, pdf.js), the page's documents pass them too;
// qpdf --check runs on each of the page's documents here as well.

import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, statSync, writeFileSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { randomBytes } from 'node:crypto';
import {
  launchBrowser, servePage, fileUrl, openPage, chooseProgram, dropAndWait, pickAndWait,
  downloadResults, screenshot,
} from './browser.mjs';
import {
  tempFolder, layOut, runNative, withoutDates, firstDifference, qpdfCheck, smallPhoto, shiftJis, unzipEntries,
} from './native.mjs';

const WEB_PAGE = process.env.WEB_PAGE;
const LINUX_BIN = process.env.LINUX_BIN;
const missing = !WEB_PAGE || !LINUX_BIN
  ? 'set WEB_PAGE (the assembled page) and LINUX_BIN (the Linux build\'s bin folder) to run the page in chromium'
  : false;

const NOTES = 'Plans for the trip\n東京、京都\n'.repeat(20);
// Characters where CP932 and plain Shift-JIS differ (①, ～, 纊) come out as
// the Linux build reads them.
const CHART = shiftJis('売上 2026年～\n①東日本\n45\n西日本\n35\n海外・纊\n20\n');
const MANY = 50;
// Made when a case runs: cjpeg is called fifty times.
const manyPhotos = () =>
  Object.fromEntries(Array.from({ length: MANY }, (_, i) => [
    `many/p${String(i + 1).padStart(2, '0')}.jpg`,
    { bytes: smallPhoto(24 + (i % 5), 16 + (i % 3), [i * 5, 255 - i * 4, 90]) },
  ]));

// Every regular file under a folder, by relative path.
function filesUnder(root, relative = '') {
  const found = [];
  for (const name of readdirSync(join(root, relative)).sort()) {
    const path = relative ? `${relative}/${name}` : name;
    if (statSync(join(root, path)).isDirectory()) found.push(...filesUnder(root, path));
    else found.push(path);
  }
  return found;
}

// Runs `program` on `drop` (paths relative to a folder laid out with
// `files`) in the Linux build and through the page; returns both sides.
async function bothSides(tab, program, files, drop, options = {}) {
  const native = tempFolder('native');
  const web = tempFolder('page');
  try {
    const laid = typeof files === 'function' ? files() : files;
    layOut(native.path, laid);
    layOut(web.path, laid);
    const before = new Set(filesUnder(native.path));
    const linux = runNative(program, drop, native.path);
    const written = filesUnder(native.path).filter((path) => !before.has(path));
    const linuxFiles = new Map(written.map((path) => [path, readFileSync(join(native.path, path))]));

    await chooseProgram(tab, program);
    const run = await dropAndWait(tab, drop.map((path) => join(web.path, path)), options);
    const downloads = await downloadResults(tab);
    return { linux, linuxFiles, run, downloads };
  } finally {
    native.remove();
    web.remove();
  }
}

// What the question dialog shows once it is open, and which button has the focus.
async function openQuestion(tab) {
  await tab.page.waitForSelector('#question[open]', { timeout: 60000 });
  return tab.page.evaluate(() => ({
    caption: document.getElementById('question-caption').textContent,
    name: document.getElementById('question-name').textContent,
    question: document.getElementById('question-text').textContent,
    focused: document.activeElement && document.activeElement.id,
  }));
}

// The page's results are the Linux program's, and so are its failures.
function assertSameAsLinux({ linux, linuxFiles, run, downloads }) {
  assert.deepEqual(run.failures, linux.errorLines, 'the failures shown are the Linux build\'s lines');
  assert.deepEqual(run.results.map((result) => result.path).sort(), [...linuxFiles.keys()].sort(), 'the results are the Linux build\'s');
  for (const result of run.results) {
    const bytes = downloads.get(result.download);
    assert.ok(bytes, `${result.download} was downloaded`);
    const expected = linuxFiles.get(result.path);
    if (result.path.endsWith('.pdf')) {
      const [want, got] = [withoutDates(expected), withoutDates(bytes)];
      assert.ok(want === got, `${result.path}: ${firstDifference(want, got)}`);
      const check = qpdfCheck(bytes);
      assert.ok(check.ok, `qpdf --check ${result.path}:\n${check.output}`);
    } else {
      assert.ok(expected.equals(bytes), `${result.path} is the Linux build's`);
    }
  }
}

describe('the page in chromium', { skip: missing }, () => {
  let browser;
  let server;
  let tab;
  before(async () => {
    browser = await launchBrowser();
    server = await servePage(WEB_PAGE);
    tab = await openPage(browser, server.url);
    await screenshot(tab, 'drop-zone');
  });
  after(async () => {
    if (tab) {
      assert.deepEqual(tab.network, [], 'no request left the page after it had loaded');
      assert.deepEqual(tab.errors, [], 'no error in the page');
      await tab.close();
    }
    if (browser) await browser.close();
    if (server) await server.close();
  });

  const sameOutput = [
    {
      program: 'folio',
      files: { 'colour.jpg': 'colour.jpg', 'grey.jpg': 'grey.jpg', 'cmyk.jpg': 'cmyk.jpg', 'toned.jpg': 'toned.jpg', '写真.jpg': 'colour.jpg' },
      drop: ['colour.jpg', 'grey.jpg', 'cmyk.jpg', 'toned.jpg', '写真.jpg'],
      look: 'results',
    },
    {
      // grey.jpg fails: the page shows the Linux build's line for it.
      program: 'sepia',
      files: { 'colour.jpg': 'colour.jpg', 'toned.jpg': 'toned.jpg', '夕焼け.jpg': 'toned.jpg', 'grey.jpg': 'grey.jpg' },
      drop: ['colour.jpg', 'grey.jpg', 'toned.jpg', '夕焼け.jpg'],
      look: 'failure',
    },
    {
      program: 'dozen',
      files: { 'colour.jpg': 'colour.jpg', 'grey.jpg': 'grey.jpg', 'cmyk.jpg': 'cmyk.jpg', '証明写真.jpg': 'toned.jpg' },
      drop: ['colour.jpg', 'grey.jpg', 'cmyk.jpg', '証明写真.jpg'],
    },
    {
      program: 'index',
      files: { 'photos/colour.jpg': 'colour.jpg', 'photos/toned.jpg': 'toned.jpg', 'photos/写真.jpg': 'colour.jpg', 'photos/grey.jpg': 'grey.jpg' },
      drop: ['photos'],
    },
    {
      program: 'combine',
      files: { 'album.photos/colour.jpg': 'colour.jpg', 'album.photos/grey.jpg': 'grey.jpg', 'album.photos/cmyk.jpg': 'cmyk.jpg', 'album.photos/夕焼け.jpg': 'toned.jpg' },
      drop: ['album.photos'],
    },
    { program: 'veil', files: { 'notes.md': { bytes: Buffer.from(NOTES) } }, drop: ['notes.md'] },
    {
      program: 'circle',
      files: { 'sales.txt': 'sales.txt', '売上.txt': { bytes: CHART } },
      drop: ['sales.txt', '売上.txt'],
    },
    // A result of more than 16 MB is kept in the worker as the pieces written,
    // each 16 MB of them made a Blob, and handed over without being joined: it
    // must still come out whole.
    { program: 'veil', title: 'a file of 20 MB', files: { 'large.bin': { bytes: randomBytes(20 << 20) } }, drop: ['large.bin'] },
    { program: 'combine', title: 'a folder of 50 photos', files: manyPhotos, drop: ['many'], look: 'progress' },
    { program: 'index', title: 'a folder of 50 photos', files: manyPhotos, drop: ['many'] },
  ];
  for (const { program, title, files, drop, look } of sameOutput) {
    it(`${program} on ${title || drop.join(', ')} gives the Linux build's documents`, async () => {
      const inProgress = async () => {
        await tab.page.waitForSelector('.run[data-state="running"]', { timeout: 10000 }).catch(() => {});
        await screenshot(tab, 'in-progress');
      };
      const options = look === 'progress' ? { whileRunning: inProgress } : {};
      const sides = await bothSides(tab, program, files, drop, options);
      assert.ok(sides.run.results.length > 0, 'at least one result');
      assertSameAsLinux(sides);
      if (look === 'results' || look === 'failure') await screenshot(tab, look);
    });
  }

  it('combine gives a document\'s photos back as one zip of the folder', async () => {
    const photos = { 'colour.jpg': 'colour.jpg', 'grey.jpg': 'grey.jpg', 'cmyk.jpg': 'cmyk.jpg', '夕焼け.jpg': 'toned.jpg' };
    const native = tempFolder('album');
    try {
      layOut(native.path, Object.fromEntries(Object.entries(photos).map(([name, sample]) => [`album/${name}`, sample])));
      assert.equal(runNative('combine', ['album'], native.path).code, 0);
      const document = readFileSync(join(native.path, 'album.pdf'));
      const sides = await bothSides(tab, 'combine', { 'album.pdf': { bytes: document } }, ['album.pdf']);
      assert.deepEqual(sides.run.failures, []);
      assert.deepEqual(sides.run.results.map((result) => [result.path, result.download]), [['album', 'album.zip']]);
      const entries = unzipEntries(sides.downloads.get('album.zip'));
      const names = Object.keys(photos).sort();
      assert.deepEqual(entries.map((entry) => entry.name), ['album/', ...names.map((name) => `album/${name}`)].sort());
      for (const entry of entries.filter((item) => !item.name.endsWith('/'))) {
        const original = readFileSync(join(native.path, entry.name));
        assert.ok(original.equals(entry.bytes), `${entry.name} is the photo that went in`);
        assert.ok(sides.linuxFiles.get(entry.name).equals(entry.bytes), `${entry.name} is what the Linux build restores`);
      }
    } finally {
      native.remove();
    }
  });

  it('veil gives the hidden file back', async () => {
    const native = tempFolder('veil');
    try {
      layOut(native.path, { 'notes.md': { bytes: Buffer.from(NOTES) } });
      assert.equal(runNative('veil', ['notes.md'], native.path).code, 0);
      const document = readFileSync(join(native.path, 'notes.pdf'));
      const sides = await bothSides(tab, 'veil', { 'notes.pdf': { bytes: document } }, ['notes.pdf']);
      assertSameAsLinux(sides);
      assert.deepEqual(sides.run.results.map((result) => result.path), ['notes.md']);
      assert.equal(sides.downloads.get('notes.md').toString(), NOTES);
    } finally {
      native.remove();
    }
  });

  // Restoring beside a file of the restored name asks; No keeps it without a
  // word, as the Linux build does when its user answers no (only a question
  // nobody could answer is reported).
  const questions = [
    { answer: 'yes', language: 'en', caption: 'Restore', question: 'Overwrite the existing file?' },
    { answer: 'no', language: 'en', caption: 'Restore', question: 'Overwrite the existing file?' },
    { answer: 'escape', language: 'ja', caption: '復元', question: '既存のファイルに上書きしますか。' },
    { answer: 'yes', language: 'ja', caption: '復元', question: '既存のファイルに上書きしますか。' },
  ];
  for (const { answer, language, caption, question } of questions) {
    it(`veil's question in ${language === 'ja' ? 'Japanese' : 'English'}, answered ${answer}`, async () => {
      const native = tempFolder('question');
      const web = tempFolder('question-page');
      const asking = language === 'en' ? tab : await openPage(browser, server.url, { language: 'ja-JP' });
      try {
        layOut(native.path, { 'notes.md': { bytes: Buffer.from(NOTES) } });
        assert.equal(runNative('veil', ['notes.md'], native.path).code, 0);
        const changed = Buffer.from('a newer version of the notes\n');
        writeFileSync(join(native.path, 'notes.md'), changed);
        layOut(web.path, { 'notes.pdf': { bytes: readFileSync(join(native.path, 'notes.pdf')) }, 'notes.md': { bytes: changed } });

        await chooseProgram(asking, 'veil');
        let shown;
        const run = await dropAndWait(asking, [join(web.path, 'notes.pdf'), join(web.path, 'notes.md')], {
          whileRunning: async () => {
            shown = await openQuestion(asking);
            await screenshot(asking, `question-${language}`);
            if (answer === 'yes') await asking.page.click('#answer-yes');
            else if (answer === 'no') await asking.page.click('#answer-no');
            else await asking.page.keyboard.press('Escape');
          },
        });
        assert.deepEqual(shown, { caption, name: 'notes.md', question, focused: 'answer-no' });
        if (answer === 'yes') {
          assert.deepEqual(run.failures, []);
          assert.deepEqual(run.results.map((result) => result.path), ['notes.md']);
          const downloads = await downloadResults(asking);
          assert.equal(downloads.get('notes.md').toString(), NOTES);
        } else {
          assert.deepEqual(run.failures, [], 'a file kept by the user\'s answer is no failure');
          assert.deepEqual(run.results, []);
        }
      } finally {
        if (asking !== tab) {
          assert.deepEqual(asking.network, []);
          await asking.close();
        }
        native.remove();
        web.remove();
      }
    });
  }

  // A result whose name a file the suite did not write already has: any
  // program asks first, under its own caption; Yes gives the Linux build's
  // document, No keeps the file and reports the photo with the Linux build's
  // line for a file kept.
  for (const answer of ['yes', 'no']) {
    it(`folio asks before replacing a file it did not write, answered ${answer}`, async () => {
      const native = tempFolder('replace');
      const web = tempFolder('replace-page');
      try {
        layOut(native.path, { 'colour.jpg': 'colour.jpg' });
        assert.equal(runNative('folio', ['colour.jpg'], native.path).code, 0);
        layOut(web.path, { 'colour.jpg': 'colour.jpg', 'colour.pdf': { bytes: Buffer.from('the user\'s own notes\n') } });
        await chooseProgram(tab, 'folio');
        let shown;
        const run = await dropAndWait(tab, [join(web.path, 'colour.jpg'), join(web.path, 'colour.pdf')], {
          whileRunning: async () => {
            shown = await openQuestion(tab);
            await tab.page.click(answer === 'yes' ? '#answer-yes' : '#answer-no');
          },
        });
        assert.deepEqual(shown, { caption: 'Folio Error', name: 'colour.pdf', question: 'Overwrite the existing file?', focused: 'answer-no' });
        if (answer === 'yes') {
          assert.deepEqual(run.failures, []);
          assert.deepEqual(run.results.map((result) => result.path), ['colour.pdf']);
          const downloads = await downloadResults(tab);
          const [want, got] = [withoutDates(readFileSync(join(native.path, 'colour.pdf'))), withoutDates(downloads.get('colour.pdf'))];
          assert.ok(want === got, firstDifference(want, got));
        } else {
          layOut(native.path, { 'colour.pdf': { bytes: Buffer.from('the user\'s own notes\n') } });
          const kept = runNative('folio', ['colour.jpg'], native.path);
          assert.equal(kept.errorLines.length, 1, 'the Linux build kept the file and said so');
          assert.deepEqual(run.failures, kept.errorLines);
          assert.deepEqual(run.results, []);
        }
      } finally {
        native.remove();
        web.remove();
      }
    });
  }

  it('makes no request after it has loaded', async () => {
    const requestsBefore = server.requests.length;
    const fresh = await openPage(browser, server.url);
    try {
      assert.deepEqual(server.requests.slice(requestsBefore), ['/'], 'the page alone was fetched');
      const files = { 'colour.jpg': 'colour.jpg', 'notes.md': { bytes: Buffer.from(NOTES) } };
      const web = tempFolder('network');
      try {
        layOut(web.path, files);
        for (const program of ['folio', 'veil']) {
          await chooseProgram(fresh, program);
          await dropAndWait(fresh, [join(web.path, program === 'folio' ? 'colour.jpg' : 'notes.md')]);
          await downloadResults(fresh);
        }
      } finally {
        web.remove();
      }
      assert.deepEqual(fresh.network, [], 'requests after load');
      assert.deepEqual(server.requests.slice(requestsBefore), ['/'], 'requests the server saw');
    } finally {
      await fresh.close();
    }
  });

  it('works from a file:// address', async () => {
    const local = await openPage(browser, fileUrl(WEB_PAGE));
    const native = tempFolder('file-native');
    const web = tempFolder('file-page');
    try {
      const files = { 'colour.jpg': 'colour.jpg', '写真.jpg': 'toned.jpg', 'photos/grey.jpg': 'grey.jpg' };
      layOut(native.path, files);
      layOut(web.path, files);
      const linux = runNative('folio', ['colour.jpg', '写真.jpg'], native.path);
      await chooseProgram(local, 'folio');
      // Chosen with the picker, then dropped.
      const picked = await pickAndWait(local, [join(web.path, 'colour.jpg')]);
      const pickedFiles = await downloadResults(local);
      const dropped = await dropAndWait(local, [join(web.path, '写真.jpg')]);
      const droppedFiles = await downloadResults(local);
      assert.deepEqual([picked.failures, dropped.failures], [[], []]);
      for (const [name, bytes] of [['colour.pdf', pickedFiles.get('colour.pdf')], ['写真.pdf', droppedFiles.get('写真.pdf')]]) {
        assert.ok(bytes, `${name} was downloaded`);
        const want = withoutDates(readFileSync(join(native.path, name)));
        const got = withoutDates(bytes);
        assert.ok(want === got, `${name}: ${firstDifference(want, got)}`);
      }
      assert.equal(linux.code, 0);
      // A dropped folder cannot be read through there: the page says so.
      const folder = await dropAndWait(local, [join(web.path, 'photos')]);
      assert.equal(folder.failures.length, 1);
      assert.match(folder.failures[0], /^photos: .*Choose files/);
      assert.deepEqual(local.network, []);
      assert.deepEqual(local.errors, []);
    } finally {
      await local.close();
      native.remove();
      web.remove();
    }
  });
});
