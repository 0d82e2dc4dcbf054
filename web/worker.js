// The page's worker: runs one program on the user's files, the way a desktop
// runs a process, so that the page stays responsive however long it takes.
//
// From the page:  {type: 'run', program, script (the program's code, the
//                  first time only, else null), files: [{path, file}],
//                  folders: [path], args: [path]}
//                 {type: 'answer', id, answer}
// To the page:    {type: 'progress', done, total}
//                 {type: 'report', caption, message}   one failed argument
//                 {type: 'usage', text}
//                 {type: 'ask', id, caption, name, question}
//                 {type: 'result', name, blob, folder}  folder: a zip of a new folder
//                 {type: 'done', code} or {type: 'crash', reason}
//
// makeZipParts comes from zip.js, joined in front of this file.

'use strict';

const USER_ROOT = '/.user';
const FILES_ROOT = '/files';
const PROGRESS_EVERY_BYTES = 256 * 1024;

const pendingAnswers = new Map();
let nextQuestion = 1;

self.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'run') {
    run(message).catch((error) => self.postMessage({ type: 'crash', reason: String((error && error.message) || error) }));
  } else if (message.type === 'answer') {
    const resolve = pendingAnswers.get(message.id);
    pendingAnswers.delete(message.id);
    if (resolve) resolve(message.answer);
  }
};

function ask(caption, name, question) {
  const id = nextQuestion++;
  return new Promise((resolve) => {
    pendingAnswers.set(id, resolve);
    self.postMessage({ type: 'ask', id, caption, name, question });
  });
}

async function run({ program, script, files, folders, args }) {
  if (script !== null) {
    // Defines the global factory orvane_<program>, as importScripts would.
    (0, eval)(script + '\n//# sourceURL=orvane-' + program + '.js');
  }
  const factory = self['orvane_' + program];
  if (typeof factory !== 'function') throw new Error('the program ' + program + ' did not load');

  // A fresh instance per run, as a process per run: no state is carried over.
  const Module = await factory({
    thisProgram: '/orvane/' + program,
    print: () => {},
    printErr: () => {},
    quit: () => {},
    orvane: {
      report: (caption, message) => self.postMessage({ type: 'report', caption, message }),
      usage: (text) => self.postMessage({ type: 'usage', text }),
      ask,
    },
  });
  const FS = Module.FS;

  const total = files.reduce((sum, entry) => sum + entry.file.size, 0);
  countReads(FS, total);
  mountFiles(FS, files, folders);

  let code = Module.callMain(args);
  const later = Module.whenMainDone();
  if (later) code = await later;

  deliverResults(Module, folders);
  self.postMessage({ type: 'done', code });
}

// The progress bar counts the bytes read from the user's files. A program
// may read a file twice (a header first), so the count stops short of the
// end until the run is over.
// Each run's Module has a file system of its own, so its read is wrapped once.
function countReads(FS, total) {
  const ops = FS.filesystems.WORKERFS.stream_ops;
  const read = ops.read;
  let done = 0;
  let shown = 0;
  ops.read = function (stream, buffer, offset, length, position) {
    const got = read.call(this, stream, buffer, offset, length, position);
    done += got;
    if (done - shown >= PROGRESS_EVERY_BYTES) {
      shown = done;
      self.postMessage({ type: 'progress', done: Math.min(done, total * 0.99), total });
    }
    return got;
  };
}

// The user's files, read-only under /.user, and a writable tree of the same
// folders under /files in which each file is a link to its read-only twin:
// the programs write their results beside their inputs there.
function mountFiles(FS, files, folders) {
  FS.mkdir(USER_ROOT);
  FS.mount(FS.filesystems.WORKERFS, { blobs: files.map((entry) => ({ name: entry.path, data: entry.file })) }, USER_ROOT);
  FS.mkdir(FILES_ROOT);
  for (const folder of folders) makeFolders(FS, FILES_ROOT + '/' + folder);
  for (const entry of files) {
    const at = FILES_ROOT + '/' + entry.path;
    makeFolders(FS, at.slice(0, at.lastIndexOf('/')));
    FS.symlink(USER_ROOT + '/' + entry.path, at);
  }
  FS.chdir(FILES_ROOT);
}

function makeFolders(FS, path) {
  let at = '';
  for (const part of path.split('/').filter((p) => p)) {
    at += '/' + part;
    if (!FS.analyzePath(at).exists) FS.mkdir(at);
  }
}

// Every regular file under /files is something the program wrote. A folder
// that was not there before (combine's restored photos) goes out as one zip.
function deliverResults(Module, folders) {
  const FS = Module.FS;
  const before = new Set([''].concat(folders.flatMap(ancestors)));
  const walk = (relative) => {
    const names = FS.readdir(FILES_ROOT + (relative ? '/' + relative : '')).filter((n) => n !== '.' && n !== '..');
    names.sort(compareCodeUnits);
    for (const name of names) {
      const path = relative ? relative + '/' + name : name;
      const mode = FS.lstat(FILES_ROOT + '/' + path).mode;
      if (FS.isLink(mode)) continue;
      if (FS.isDir(mode)) {
        if (before.has(path)) walk(path);
        else deliverFolder(FS, path);
      } else if (FS.isFile(mode)) {
        deliverFile(Module, path);
      }
    }
  };
  walk('');
}

// The Blob is made from the pieces the program wrote, never joined into one
// copy first (program_post.js).
function deliverFile(Module, path) {
  const blob = Module.fileBlob(FILES_ROOT + '/' + path);
  Module.FS.unlink(FILES_ROOT + '/' + path);
  self.postMessage({ type: 'result', name: path, blob, folder: false });
}

function deliverFolder(FS, path) {
  const base = path.slice(0, path.lastIndexOf('/') + 1);
  const entries = [];
  const gather = (relative) => {
    const names = FS.readdir(FILES_ROOT + '/' + relative).filter((n) => n !== '.' && n !== '..');
    names.sort(compareCodeUnits);
    entries.push({ name: relative.slice(base.length) + '/' });
    for (const name of names) {
      const inner = relative + '/' + name;
      const mode = FS.lstat(FILES_ROOT + '/' + inner).mode;
      if (FS.isDir(mode)) gather(inner);
      else if (FS.isFile(mode)) {
        entries.push({ name: inner.slice(base.length), data: FS.readFile(FILES_ROOT + '/' + inner) });
        FS.unlink(FILES_ROOT + '/' + inner);
      }
    }
  };
  gather(path);
  self.postMessage({ type: 'result', name: path, blob: new Blob(makeZipParts(entries)), folder: true });
}

function ancestors(path) {
  const parts = path.split('/').filter((p) => p);
  return parts.map((_, i) => parts.slice(0, i + 1).join('/'));
}

// The order the programs list folders in: code unit by code unit.
function compareCodeUnits(a, b) {
  return a < b ? -1 : a > b ? 1 : 0;
}
