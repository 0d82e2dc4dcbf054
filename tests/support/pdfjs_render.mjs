// pdf.js, the engine of Firefox's PDF viewer, as a reader for the tests, run
// under node with @napi-rs/canvas:
//
//   node pdfjs_render.mjs MODULES render FILE PAGE DPI OUT.ppm   page PAGE (from 1) as a binary PPM
//   node pdfjs_render.mjs MODULES text FILE                      each page's text, pages ended by a form feed
//   node pdfjs_render.mjs MODULES check FILE                     reads and draws every page at 18 dpi
//
// MODULES is the node_modules folder that holds pdfjs-dist and @napi-rs/canvas
// (the build folder's pdfjs/node_modules). pdf.js's warnings go to standard
// error, one a line; the exit status is 0 when the document could be read.
//
// pdf.js manages ICC colour (qcms, in its wasm/ folder; DeviceCMYK through the
// profile in its iccs/ folder) only when it fetches those files itself, as in
// Firefox. Under node it would hand them over from the main thread and leave
// colour unmanaged, and its own fetching needs XMLHttpRequest and fetch() of
// file: URLs, which node lacks: both are provided here for local files.
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { pathToFileURL, fileURLToPath } from "node:url";

const [modules, mode, file, ...rest] = process.argv.slice(2);
if (!modules || !["render", "text", "check"].includes(mode) || !file ||
    (mode === "render" && rest.length !== 3)) {
  process.stderr.write("usage: pdfjs_render.mjs MODULES render FILE PAGE DPI OUT.ppm | text FILE | check FILE\n");
  process.exit(2);
}

// Node 18 (Debian 12's) has no process.getBuiltinModule, which pdf.js uses to
// reach fs and @napi-rs/canvas.
const require = createRequire(path.join(modules, "pdfjs-dist", "package.json"));
if (!process.getBuiltinModule) process.getBuiltinModule = (name) => require(name);

const localPath = (url) => (String(url).startsWith("file:") ? fileURLToPath(url) : String(url));
const nodeFetch = globalThis.fetch;
globalThis.fetch = async (url, options) => {
  if (!String(url).startsWith("file:")) return nodeFetch(url, options);
  try {
    return new Response(fs.readFileSync(fileURLToPath(url)));
  } catch (e) {
    return new Response(null, { status: 404, statusText: String(e) });
  }
};
// Only what pdf.js's synchronous fetch of a file uses.
globalThis.XMLHttpRequest = class {
  open(method, url) { this.url = url; }
  send() {
    const bytes = fs.readFileSync(localPath(this.url));
    this.response = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    this.status = 200;
  }
};

const canvasModule = require("@napi-rs/canvas");
for (const name of ["DOMMatrix", "ImageData", "Path2D"]) globalThis[name] ??= canvasModule[name];

// Warnings are collected rather than mixed into the text on standard output.
const warnings = [];
console.log = (...args) => warnings.push(args.join(" "));

const pdfjs = await import(pathToFileURL(path.join(modules, "pdfjs-dist", "legacy", "build", "pdf.mjs")).href);
const folder = (name) => pathToFileURL(path.join(modules, "pdfjs-dist", name)).href + "/";

let status = 0;
try {
  const document = await pdfjs.getDocument({
    data: new Uint8Array(fs.readFileSync(file)),
    useWorkerFetch: true,
    wasmUrl: folder("wasm"),
    iccUrl: folder("iccs"),
    cMapUrl: folder("cmaps"),
    cMapPacked: true,
    standardFontDataUrl: folder("standard_fonts"),
    verbosity: pdfjs.VerbosityLevel.WARNINGS,
    stopAtErrors: true,
  }).promise;

  const draw = async (number, dpi) => {
    const page = await document.getPage(number);
    const viewport = page.getViewport({ scale: dpi / 72 });
    const canvas = canvasModule.createCanvas(Math.round(viewport.width), Math.round(viewport.height));
    const context = canvas.getContext("2d");
    await page.render({ canvasContext: context, canvas, viewport }).promise;
    return context.getImageData(0, 0, canvas.width, canvas.height);
  };

  if (mode === "render") {
    const [page, dpi, out] = [Number(rest[0]), Number(rest[1]), rest[2]];
    const image = await draw(page, dpi);
    const header = Buffer.from(`P6\n${image.width} ${image.height}\n255\n`, "ascii");
    const rgb = Buffer.alloc(image.width * image.height * 3);
    for (let i = 0, j = 0; i < image.data.length; i += 4, j += 3) {
      rgb[j] = image.data[i];
      rgb[j + 1] = image.data[i + 1];
      rgb[j + 2] = image.data[i + 2];
    }
    fs.writeFileSync(out, Buffer.concat([header, rgb]));
  } else if (mode === "text") {
    let text = "";
    for (let number = 1; number <= document.numPages; ++number) {
      const content = await (await document.getPage(number)).getTextContent();
      for (const item of content.items) text += item.str + (item.hasEOL ? "\n" : "");
      text += "\f";
    }
    process.stdout.write(text);
  } else {
    for (let number = 1; number <= document.numPages; ++number) await draw(number, 18);
  }
  await document.destroy();
} catch (e) {
  warnings.push(`Error: ${e?.message ?? e}`);
  status = 1;
}
if (warnings.length) process.stderr.write(warnings.join("\n") + "\n");
process.exit(status);
