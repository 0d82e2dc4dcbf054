// Appended inside each program's module (emscripten's --post-js): what the
// page's worker needs of a program beyond emscripten's own runtime.

// A program that asked the page a question went on after callMain returned:
// this gives the promise of its exit code (null when it finished inside callMain).
Module["whenMainDone"] = function () {
  return Asyncify.currData ? Asyncify.whenDone() : null;
};

(function () {
  // ---- Results: kept as they were written, handed over as Blobs.
  //
  // MEMFS keeps a file in one array and copies it whole each time it grows (by
  // an eighth once past 1 MB): a document of 900 MB would be copied some forty
  // times over, and held twice while it grows. A file that grows at its end
  // past 1 MB (every result of the suite) keeps what is written as it comes
  // instead; in a worker, every 16 MB of it become a Blob, which the browser
  // keeps outside the worker, so that a document is held once, not once in the
  // worker and again in the Blob the page downloads. Such a file becomes one
  // array again only if something reads or rewrites it.
  var piecesFrom = 1 << 20;
  var sealEvery = 16 << 20;
  var canSeal = typeof FileReaderSync === "function" && typeof Blob === "function";

  // In a worker, what was written goes into one reused 16 MB array, made a
  // Blob each time it is full; elsewhere (node) each write is kept as a piece.
  function startPieces(node) {
    var head = node.contents.subarray(0, node.usedBytes);
    node.contents = null;
    node.sealed = [];
    node.pieces = [];
    if (canSeal) {
      node.sealed.push(new Blob([head]));
      node.staging = new Uint8Array(sealEvery);
      node.staged = 0;
    } else {
      node.pieces.push(head);
    }
  }

  function seal(node) {
    if (!node.staged) return;
    node.sealed.push(new Blob([node.staging.subarray(0, node.staged)]));
    node.staged = 0;
  }

  function append(node, bytes) {
    if (!node.sealed) startPieces(node);
    if (!canSeal) {
      node.pieces.push(bytes.slice());
    } else {
      if (node.staged + bytes.length > sealEvery) seal(node);
      if (bytes.length > sealEvery) {
        node.sealed.push(new Blob([bytes]));
      } else {
        node.staging.set(bytes, node.staged);
        node.staged += bytes.length;
      }
    }
    node.usedBytes += bytes.length;
  }

  // What was written after the last Blob.
  function unsealed(node) {
    return canSeal ? [node.staging.subarray(0, node.staged)] : node.pieces;
  }

  function whole(node) {
    if (!node.sealed) return;
    var contents = new Uint8Array(node.usedBytes);
    var at = 0;
    var reader = node.sealed.length ? new FileReaderSync() : null;
    node.sealed.forEach(function (blob) {
      contents.set(new Uint8Array(reader.readAsArrayBuffer(blob)), at);
      at += blob.size;
    });
    unsealed(node).forEach(function (piece) {
      contents.set(piece, at);
      at += piece.length;
    });
    node.sealed = node.pieces = node.staging = null;
    node.contents = contents;
  }

  // The root folder was made when the module was set up, and with it MEMFS's
  // table of a file's operations, copied from MEMFS.stream_ops: both change.
  var tables = [MEMFS.stream_ops];
  if (MEMFS.ops_table) tables.push(MEMFS.ops_table.file.stream);
  var ops = {};
  var write = MEMFS.stream_ops.write;
  ops.write = function (stream, buffer, offset, length, position, canOwn) {
    var node = stream.node;
    if (length > 0 && position === node.usedBytes && buffer.subarray && (node.sealed || node.usedBytes >= piecesFrom)) {
      append(node, buffer.subarray(offset, offset + length));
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

  // A file the program wrote, as a Blob for the page: made of its Blobs and
  // pieces, never joined into one array first.
  Module["fileBlob"] = function (path) {
    var node = FS.lookupPath(path, { follow: true }).node;
    var parts = node.sealed ? node.sealed.concat(unsealed(node)) : [MEMFS.getFileDataAsTypedArray(node)];
    return new Blob(parts);
  };

  // ---- The user's files, read where the browser keeps them.
  //
  // Each read is a trip to the browser, and its cost is in the trip as much as
  // in the bytes: a small read stays small (a photo's header), and a large one,
  // or one that runs on past the last window, brings in the next 16 MB at once.
  // One window is kept, whichever file it belongs to.
  var workerfs = FS.filesystems.WORKERFS.stream_ops;
  var smallRead = 64 << 10;
  var aheadSize = 16 << 20;
  var ahead = null;
  workerfs.read = function (stream, buffer, offset, length, position) {
    var node = stream.node;
    if (position >= node.size) return 0;
    // Within this file's window, or where it ends: the read goes on from it.
    var goesOn = ahead && ahead.node === node && position >= ahead.from && position <= ahead.to;
    var served = goesOn && position < ahead.to && (position + length <= ahead.to || ahead.to === node.size);
    if (!served) {
      var want = goesOn || length > smallRead ? aheadSize : smallRead;
      var to = Math.min(node.size, position + Math.max(length, want));
      ahead = null;  // the old window goes before the new one comes
      var bytes = new FileReaderSync().readAsArrayBuffer(node.contents.slice(position, to));
      if (bytes.byteLength === 0) return 0;
      ahead = { node: node, from: position, to: position + bytes.byteLength, bytes: new Uint8Array(bytes) };
    }
    var at = position - ahead.from;
    var got = Math.min(length, ahead.to - position);
    buffer.set(ahead.bytes.subarray(at, at + got), offset);
    return got;
  };
})();
