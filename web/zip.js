// A small zip writer: entries stored as they are (no compression), each with
// its CRC-32, names in UTF-8 (flag bit 11). Every entry carries the same date
// (1 January 1980, the format's first day) and the entries keep the order
// given, so the same files always give the same bytes. Runs in the page's
// worker and, for its tests, under node.

'use strict';

const zipCrcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function zipCrc32(bytes) {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) crc = zipCrcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// The limits of a zip without its 64-bit extension.
const ZIP_MAX_SIZE = 0xffffffff;
const ZIP_MAX_ENTRIES = 0xffff;
const ZIP_DOS_DATE_1980_01_01 = (0 << 9) | (1 << 5) | 1;
const ZIP_FLAG_UTF8 = 1 << 11;
const ZIP_VERSION = 20; // 2.0: folders; stored entries need no more

// entries: [{name: 'folder/a.jpg', data: Uint8Array}], or a name ending in '/'
// with no data for a folder. Returns the zip as its parts in order (Uint8Arrays
// to make one Blob of, the files' data among them, not copied), or throws
// when the entries do not fit a zip without its 64-bit extension.
function makeZipParts(entries) {
  const encoder = new TextEncoder();
  const parts = [];
  const central = [];
  let offset = 0;
  if (entries.length > ZIP_MAX_ENTRIES) throw new Error('too many files for one zip');
  for (const entry of entries) {
    const name = encoder.encode(entry.name);
    const data = entry.data || new Uint8Array(0);
    if (name.length > 0xffff || data.length > ZIP_MAX_SIZE) throw new Error('a file too large for a zip');
    const crc = zipCrc32(data);
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    local.setUint16(4, ZIP_VERSION, true);
    local.setUint16(6, ZIP_FLAG_UTF8, true);
    local.setUint16(8, 0, true); // stored
    local.setUint16(10, 0, true); // time 00:00:00
    local.setUint16(12, ZIP_DOS_DATE_1980_01_01, true);
    local.setUint32(14, crc, true);
    local.setUint32(18, data.length, true);
    local.setUint32(22, data.length, true);
    local.setUint16(26, name.length, true);
    local.setUint16(28, 0, true);

    const record = new DataView(new ArrayBuffer(46));
    record.setUint32(0, 0x02014b50, true);
    record.setUint16(4, ZIP_VERSION, true); // made by: MS-DOS attributes
    record.setUint16(6, ZIP_VERSION, true);
    record.setUint16(8, ZIP_FLAG_UTF8, true);
    record.setUint16(10, 0, true);
    record.setUint16(12, 0, true);
    record.setUint16(14, ZIP_DOS_DATE_1980_01_01, true);
    record.setUint32(16, crc, true);
    record.setUint32(20, data.length, true);
    record.setUint32(24, data.length, true);
    record.setUint16(28, name.length, true);
    record.setUint16(30, 0, true); // extra
    record.setUint16(32, 0, true); // comment
    record.setUint16(34, 0, true); // disk
    record.setUint16(36, 0, true); // internal attributes
    record.setUint32(38, entry.name.endsWith('/') ? 0x10 : 0, true); // DOS folder attribute
    record.setUint32(42, offset, true);

    parts.push(new Uint8Array(local.buffer), name, data);
    central.push(new Uint8Array(record.buffer), name);
    offset += 30 + name.length + data.length;
    if (offset > ZIP_MAX_SIZE) throw new Error('the files are too large for one zip');
  }
  const centralSize = central.reduce((sum, part) => sum + part.length, 0);
  if (offset + centralSize > ZIP_MAX_SIZE) throw new Error('the files are too large for one zip');
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, entries.length, true);
  end.setUint16(10, entries.length, true);
  end.setUint32(12, centralSize, true);
  end.setUint32(16, offset, true);
  end.setUint16(20, 0, true);

  return parts.concat(central, [new Uint8Array(end.buffer)]);
}

if (typeof module !== 'undefined') module.exports = { makeZipParts, zipCrc32 };
