// The page's assembly: the catalog it reads the question's English from, the
// escaping that keeps each program's code whole inside its element, and the
// page itself built from programs whose code holds what could break it.

import { describe, it, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { spawnSync } from 'node:child_process';
import { readCatalog, escapeEmbedded, readDescriptions } from '../../web/assemble.mjs';
import { tempFolder } from './native.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const PROGRAMS = ['folio', 'sepia', 'combine', 'veil', 'dozen', 'index', 'circle'];

describe('reading a catalog', () => {
  const cases = [
    {
      title: 'one-line entries, the header left out',
      po: 'msgid ""\nmsgstr ""\n"Language: ja\\n"\n\nmsgid "Restore"\nmsgstr "復元"\n',
      pairs: [{ msgid: 'Restore', msgstr: '復元' }],
    },
    {
      title: 'strings over several lines, comments between entries',
      po: '#. a comment\nmsgid ""\n"Overwrite the "\n"existing file?"\nmsgstr ""\n"既存のファイルに"\n"上書きしますか。"\n\n# another\nmsgid "Yes"\nmsgstr "はい"\n',
      pairs: [
        { msgid: 'Overwrite the existing file?', msgstr: '既存のファイルに上書きしますか。' },
        { msgid: 'Yes', msgstr: 'はい' },
      ],
    },
    {
      title: 'escapes',
      po: 'msgid "say \\"no\\"\\n"\nmsgstr "「いいえ」\\n"\n',
      pairs: [{ msgid: 'say "no"\n', msgstr: '「いいえ」\n' }],
    },
    { title: 'an untranslated entry left out', po: 'msgid "Later"\nmsgstr ""\n', pairs: [] },
  ];
  for (const { title, po, pairs } of cases) {
    it(title, () => assert.deepEqual(readCatalog(po), pairs));
  }

  it('finds the Japanese catalog\'s texts for every text the template has', () => {
    const catalog = readCatalog(readFileSync(join(root, 'po', 'ja.po'), 'utf8'));
    const template = readFileSync(join(root, 'po', 'orvane-pdf.pot'), 'utf8');
    const wanted = [...template.matchAll(/^msgid "(.+)"$/gm)].map((match) => match[1]);
    assert.ok(wanted.length > 0, 'the template names no text');
    assert.deepEqual(catalog.map((pair) => pair.msgid).sort(), wanted.sort());
    assert.ok(catalog.every((pair) => /[\u3000-\u9fff]/.test(pair.msgstr)), 'every translation is Japanese');
  });
});

describe('embedding code in the page', () => {
  const texts = [
    'var a = "</script>";',
    'x = "</SCRIPT >" + "</sCrIpT"',
    '/* <!-- */ var b = "<script>";',
    'if (a<b && c </ d) {}',
    'plain code, no markup',
  ];
  for (const text of texts) {
    it(`keeps ${JSON.stringify(text)} whole and harmless`, () => {
      const escaped = escapeEmbedded(text, 'test');
      assert.doesNotMatch(escaped, /<\/script|<!--|<script/i);
      assert.equal(escaped.replace(/\uE000/g, '<'), text);
    });
  }
  it('refuses code holding the escape mark itself', () => {
    assert.throws(() => escapeEmbedded('a \uE000 b', 'test'), /U\+E000/);
  });
  it('reads what each program does from its version resource', () => {
    const descriptions = readDescriptions(readFileSync(join(root, 'cmake', 'windows.cmake'), 'utf8'));
    assert.deepEqual(Object.keys(descriptions), PROGRAMS);
    for (const program of PROGRAMS) assert.ok(descriptions[program].length > 10, program);
  });
});

describe('the assembled page', () => {
  const folder = tempFolder('assemble');
  after(() => folder.remove());
  // Programs whose code holds everything that could end or confuse its element.
  const programCode = (program) =>
    `var orvane_${program} = function () { return "</script><!-- <script> ${program} -->"; };\n`;
  for (const program of PROGRAMS) writeFileSync(join(folder.path, `${program}.js`), programCode(program));
  const assemble = (output) =>
    spawnSync(process.execPath, [join(root, 'web', 'assemble.mjs'), output, folder.path], { encoding: 'utf8' });

  it('is the same bytes each time', () => {
    const one = join(folder.path, 'one.html');
    const two = join(folder.path, 'two.html');
    assert.equal(assemble(one).status, 0);
    assert.equal(assemble(two).status, 0);
    assert.ok(readFileSync(one).equals(readFileSync(two)));
  });

  it('names nothing outside itself', () => {
    const page = join(folder.path, 'page.html');
    assert.equal(assemble(page).status, 0);
    const html = readFileSync(page, 'utf8');
    assert.doesNotMatch(html, /\s(src|href)\s*=\s*["']?(?!data:)[^\s"'>]/i, 'no src or href but data: addresses');
    const style = html.slice(html.indexOf('<style>'), html.indexOf('</style>'));
    assert.ok(style.length > 0, 'the page has its style');
    assert.doesNotMatch(style, /@import|url\((?!data:)/i, 'no style sheet or font from elsewhere');
    assert.doesNotMatch(html, /\bfetch\(|XMLHttpRequest|WebSocket|EventSource|sendBeacon/, 'no request from the page\'s own code');
  });

  it('fails without a program, naming it', () => {
    const empty = tempFolder('assemble-empty');
    try {
      const run = spawnSync(process.execPath, [join(root, 'web', 'assemble.mjs'), join(empty.path, 'page.html'), empty.path], {
        encoding: 'utf8',
      });
      assert.notEqual(run.status, 0);
      assert.match(run.stderr, /folio\.js/);
      assert.ok(!existsSync(join(empty.path, 'page.html')));
    } finally {
      empty.remove();
    }
  });

  // The HTML parser must hand each element's text back whole, and the page
  // must start with these programs in it.
  it('gives chromium each program\'s code whole', { skip: !existsSync(join(root, 'tests', 'web', 'node_modules', 'puppeteer-core')) && 'puppeteer-core is not installed (npm ci in tests/web)' }, async () => {
    const { launchBrowser, openPage, fileUrl } = await import('./browser.mjs');
    const page = join(folder.path, 'browser.html');
    assert.equal(assemble(page).status, 0);
    const browser = await launchBrowser();
    try {
      const tab = await openPage(browser, fileUrl(page));
      const embedded = await tab.page.evaluate((programs) =>
        programs.map((program) => document.getElementById('program-' + program).textContent.replace(/\uE000/g, '<')), PROGRAMS);
      assert.deepEqual(embedded, PROGRAMS.map(programCode));
      const shown = await tab.page.$$eval('.program', (buttons) => buttons.map((button) => button.dataset.program));
      assert.deepEqual(shown, PROGRAMS);
      assert.deepEqual(tab.errors, []);
      await tab.close();
    } finally {
      await browser.close();
    }
  });
});
