// MozJPEG's encoder (the @jsquash/jpeg build of it) under node, for tests that
// want photos as that encoder writes them: a progressive JPEG with its own
// scan script.
//   node mozjpeg_encode.mjs MODULES IN.ppm OUT.jpg QUALITY
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [modules, input, output, quality] = process.argv.slice(2);
if (!modules || !input || !output) {
  console.error('usage: mozjpeg_encode.mjs MODULES IN.ppm OUT.jpg QUALITY');
  process.exit(2);
}
const jsquash = path.join(modules, '@jsquash', 'jpeg');
const { default: encode, init } = await import(pathToFileURL(path.join(jsquash, 'encode.js')).href);
// Given the compiled module, the encoder never fetches its .wasm file.
await init(await WebAssembly.compile(fs.readFileSync(path.join(jsquash, 'codec', 'enc', 'mozjpeg_enc.wasm'))));

// A binary PPM (P6, 8 bits, no comments) as RGBA.
const ppm = fs.readFileSync(input);
const header = ppm.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
if (!header) {
  console.error(`${input}: not a binary PPM of 8 bits`);
  process.exit(1);
}
const width = Number(header[1]), height = Number(header[2]);
const rgb = ppm.subarray(header[0].length);
const data = new Uint8ClampedArray(width * height * 4);
for (let i = 0; i < width * height; i++) {
  data[4 * i] = rgb[3 * i];
  data[4 * i + 1] = rgb[3 * i + 1];
  data[4 * i + 2] = rgb[3 * i + 2];
  data[4 * i + 3] = 255;
}
const jpeg = await encode({ data, width, height }, { quality: Number(quality || 75) });
fs.writeFileSync(output, Buffer.from(jpeg));
