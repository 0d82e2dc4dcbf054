// The page's zip writer, read back by readers we did not write: Python's
// zipfile (names, contents, each entry's CRC-32) and Info-ZIP's unzip -t.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';
import { tempFolder, unzipEntries } from './native.mjs';

const require = createRequire(import.meta.url);
const { makeZipParts, zipCrc32 } = require('../../web/zip.js');
// The archive as one array, as the Blob the page makes of its parts holds it.
const makeZip = (entries) => Buffer.concat(makeZipParts(entries));

const bytesOf = (text) => new TextEncoder().encode(text);
const everyByte = Uint8Array.from({ length: 256 * 3 }, (_, i) => (i * 7) & 0xff);

const cases = [
  { title: 'one text file', entries: [{ name: 'notes.txt', data: bytesOf('hello\n') }] },
  { title: 'an empty file', entries: [{ name: 'empty', data: new Uint8Array(0) }] },
  {
    title: 'a folder of photos with Japanese names',
    entries: [
      { name: 'アルバム/' },
      { name: 'アルバム/写真.jpg', data: everyByte },
      { name: 'アルバム/夕焼け.jpg', data: everyByte.slice(5) },
    ],
  },
  {
    title: 'nested folders',
    entries: [{ name: 'a/' }, { name: 'a/b/' }, { name: 'a/b/c.bin', data: everyByte }, { name: 'a/d.bin', data: bytesOf('d') }],
  },
  { title: 'an empty folder', entries: [{ name: 'empty/' }] },
];

describe('the zip writer', () => {
  for (const { title, entries } of cases) {
    it(`gives back ${title} byte for byte`, () => {
      const zip = makeZip(entries);
      const read = unzipEntries(Buffer.from(zip));
      assert.deepEqual(read.map((entry) => entry.name), entries.map((entry) => entry.name));
      for (const [i, entry] of entries.entries()) {
        assert.deepEqual(new Uint8Array(read[i].bytes), entry.data || new Uint8Array(0), `contents of ${entry.name}`);
        assert.deepEqual(read[i].date, [1980, 1, 1, 0, 0, 0], `date of ${entry.name}`);
      }
      const folder = tempFolder('zip');
      try {
        const path = join(folder.path, 'test.zip');
        writeFileSync(path, zip);
        const test = spawnSync('unzip', ['-t', path], { encoding: 'utf8' });
        assert.equal(test.status, 0, `unzip -t: ${test.stdout}${test.stderr}`);
      } finally {
        folder.remove();
      }
    });
  }

  it('makes the same bytes from the same files', () => {
    const entries = cases[2].entries;
    assert.deepEqual(makeZip(entries), makeZip(entries.map((entry) => ({ ...entry }))));
  });

  it('computes the CRC-32 zlib computes', { skip: !zlib.crc32 && 'this node has no zlib.crc32' }, () => {
    for (const data of [new Uint8Array(0), bytesOf('123456789'), everyByte, bytesOf('写真')]) {
      assert.equal(zipCrc32(data), zlib.crc32(data));
    }
  });

  it('refuses more entries than a zip without its 64-bit extension holds', () => {
    const entries = Array.from({ length: 0x10000 }, (_, i) => ({ name: `f${i}`, data: new Uint8Array(0) }));
    assert.throws(() => makeZip(entries), /too many/);
  });
});
