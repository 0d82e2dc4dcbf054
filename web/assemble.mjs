// Makes the browser page: one self-contained HTML file from page.html,
// page.css, page.js, worker.js, zip.js, the Japanese catalog po/ja.po and
// the seven programs' build-web/bin/<program>.js, so that it works from a
// file:// address or any static host and needs nothing from the network.
//
//   node web/assemble.mjs OUTPUT.html [PROGRAM_JS_FOLDER]
//
// The same inputs give the same bytes.

import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const PROGRAMS = ['folio', 'sepia', 'combine', 'veil', 'dozen', 'index', 'circle'];
// Stands for '<' where the embedded code could end its element early.
const ESCAPE_MARK = '\uE000';

const web = dirname(fileURLToPath(import.meta.url));
const root = resolve(web, '..');

// msgid -> msgstr pairs of a PO file (strings may run over several lines).
export function readCatalog(text) {
  const unquote = (line) =>
    JSON.parse(line.replace(/\\(?!["\\nt])/g, '\\\\'));
  const pairs = [];
  let entry = null;
  let field = null;
  for (const raw of text.split('\n')) {
    const line = raw.trim();
    let match;
    if ((match = /^(msgid|msgstr)\s+(".*")$/.exec(line))) {
      if (match[1] === 'msgid') {
        entry = { msgid: '', msgstr: '' };
        pairs.push(entry);
      }
      field = match[1];
      if (entry) entry[field] = unquote(match[2]);
    } else if (/^".*"$/.test(line) && entry && field) {
      entry[field] += unquote(line);
    } else if (!line.startsWith('"')) {
      field = line.startsWith('#') || line === '' ? null : field;
    }
  }
  return pairs.filter((pair) => pair.msgid !== '' && pair.msgstr !== '');
}

// What each program does, in the words of its version resource.
export function readDescriptions(cmakeText) {
  const descriptions = {};
  for (const program of PROGRAMS) {
    const match = new RegExp(`set\\(SUITE_DESCRIPTION_${program} "([^"]*)"\\)`).exec(cmakeText);
    if (!match) throw new Error(`no description of ${program} in cmake/windows.cmake`);
    descriptions[program] = match[1];
  }
  return descriptions;
}

// Code kept as the text of a <script type="text/plain"> element: every '<'
// that would end the element ("</script") or change how the HTML parser reads
// its text ("<!--", "<script") becomes ESCAPE_MARK, which page.js turns back.
export function escapeEmbedded(text, what) {
  if (text.includes(ESCAPE_MARK)) throw new Error(`${what} holds U+E000, the page's escape mark`);
  return text.replace(/<(?=\/script|!--|script)/gi, ESCAPE_MARK);
}

// Text placed inside an executed <script> or <style> must not end it.
function checkInline(text, tag, what) {
  if (new RegExp(`</${tag}|<!--`, 'i').test(text)) throw new Error(`${what} holds "</${tag}" or "<!--"`);
  return text;
}

function fill(template, marker, text) {
  const at = template.indexOf(marker);
  if (at < 0 || template.indexOf(marker, at + 1) >= 0) throw new Error(`page.html must hold ${marker} once`);
  return template.slice(0, at) + text + template.slice(at + marker.length);
}

export function assemble(programFolder) {
  const read = (path) => readFileSync(path, 'utf8');
  const catalog = readCatalog(read(join(root, 'po', 'ja.po')));
  const data = {
    descriptions: readDescriptions(read(join(root, 'cmake', 'windows.cmake'))),
    // The programs ask in Japanese; the English page shows the msgid.
    english: Object.fromEntries(catalog.map((pair) => [pair.msgstr, pair.msgid])),
  };
  // '<' escaped as JSON allows, so that no text can end the element.
  const json = JSON.stringify(data).replace(/</g, '\\u003c');

  const embedded = [
    `<script type="application/json" id="page-data">${json}</script>`,
    `<script type="text/plain" id="worker-source">${escapeEmbedded(
      read(join(web, 'zip.js')) + '\n' + read(join(web, 'worker.js')),
      'the worker',
    )}</script>`,
  ];
  for (const program of PROGRAMS) {
    const code = read(join(programFolder, `${program}.js`));
    embedded.push(`<script type="text/plain" id="program-${program}">${escapeEmbedded(code, `${program}.js`)}</script>`);
  }

  let page = read(join(web, 'page.html'));
  page = fill(page, '/*@page.css@*/', checkInline(read(join(web, 'page.css')), 'style', 'page.css'));
  page = fill(page, '<!--@data@-->', embedded.join('\n'));
  page = fill(page, '/*@page.js@*/', checkInline(read(join(web, 'page.js')), 'script', 'page.js'));
  return page;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [output, programFolder = join(root, 'build-web', 'bin')] = process.argv.slice(2);
  if (!output) {
    console.error('usage: node web/assemble.mjs OUTPUT.html [PROGRAM_JS_FOLDER]');
    process.exit(2);
  }
  try {
    const page = assemble(resolve(programFolder));
    mkdirSync(dirname(resolve(output)), { recursive: true });
    writeFileSync(output, page);
  } catch (error) {
    console.error(`assemble: ${error.message}`);
    process.exit(1);
  }
}
