// Appended inside each program's module (emscripten's --post-js): what the
// page's worker needs of a program beyond emscripten's own runtime.

// A program that asked the page a question went on after callMain returned:
// this gives the promise of its exit code (null when it finished inside callMain).
Module["whenMainDone"] = function () {
  return Asyncify.currData ? Asyncify.whenDone() : null;
};

// The worker's memory keeps a file in one array and copies it whole each time
// it grows (by an eighth once past 1 MB): a document of 900 MB would be copied
// some forty times over and, while it grows, be held twice. A file that grows at
// its end past 1 MB (every result of the suite) keeps the pieces written
// instead, and becomes one array again only if something reads or rewrites it.
(function () {
  var piecesFrom = 1 << 20;
  // The root folder was made when the module was set up, and with it MEMFS's
  // table of a file's operations, copied from MEMFS.stream_ops: both change.
  var tables = [MEMFS.stream_ops];
  if (MEMFS.ops_table) tables.push(MEMFS.ops_table.file.stream);
  var ops = {};

  function whole(node) {
    if (!node.pieces) return;
    var contents = new Uint8Array(node.usedBytes);
    var at = 0;
    for (var i = 0; i < node.pieces.length; i++) {
      contents.set(node.pieces[i], at);
      at += node.pieces[i].length;
    }
    node.pieces = null;
    node.contents = contents;
  }

  var write = MEMFS.stream_ops.write;
  ops.write = function (stream, buffer, offset, length, position, canOwn) {
    var node = stream.node;
    if (length > 0 && position === node.usedBytes && buffer.subarray && (node.pieces || node.usedBytes >= piecesFrom)) {
      if (!node.pieces) {
        node.pieces = [node.contents.subarray(0, node.usedBytes)];
        node.contents = null;
      }
      node.pieces.push(buffer.slice(offset, offset + length));
      node.usedBytes += length;
      node.timestamp = Date.now();
      return length;
    }
    whole(node);
    return write.call(this, stream, buffer, offset, length, position, canOwn);
  };
  ["read", "mmap", "msync", "allocate"].forEach(function (name) {
    var original = MEMFS.stream_ops[name];
    if (!original) return;
    ops[name] = function (stream) {
      whole(stream.node);
      return original.apply(this, arguments);
    };
  });
  tables.forEach(function (table) {
    for (var name in ops) table[name] = ops[name];
  });
  ["expandFileStorage", "resizeFileStorage", "getFileDataAsTypedArray"].forEach(function (name) {
    var original = MEMFS[name];
    MEMFS[name] = function (node) {
      whole(node);
      return original.apply(this, arguments);
    };
  });

  // The user's files are read where the browser keeps them, and each read
  // costs a trip there: a small read stays small (a photo's header), and a read
  // that goes on where the last one ended brings in the next 16 MB at once.
  // One window ahead is kept, whichever file it belongs to.
  var workerfs = FS.filesystems.WORKERFS.stream_ops;
  var smallRead = 64 << 10;
  var aheadSize = 16 << 20;
  var ahead = null;
  workerfs.read = function (stream, buffer, offset, length, position) {
    var node = stream.node;
    if (position >= node.size) return 0;
    var inWindow = ahead && ahead.node === node && position >= ahead.from && position < ahead.to;
    if (!inWindow) {
      var goesOn = ahead && ahead.node === node && position === ahead.to;
      var to = Math.min(node.size, position + Math.max(length, goesOn ? aheadSize : smallRead));
      ahead = null;  // the old window goes before the new one comes
      var bytes = new FileReaderSync().readAsArrayBuffer(node.contents.slice(position, to));
      ahead = { node: node, from: position, to: position + bytes.byteLength, bytes: new Uint8Array(bytes) };
      if (bytes.byteLength === 0) return 0;
    }
    var at = position - ahead.from;
    var got = Math.min(length, ahead.to - position);
    buffer.set(ahead.bytes.subarray(at, at + got), offset);
    return got;
  };

  // A file the program wrote, as a Blob for the page: made from the pieces
  // themselves, without joining them first.
  Module["fileBlob"] = function (path, type) {
    var node = FS.lookupPath(path, { follow: true }).node;
    var parts = node.pieces ? node.pieces : [MEMFS.getFileDataAsTypedArray(node)];
    return new Blob(parts, { type: type || "application/octet-stream" });
  };
})();
