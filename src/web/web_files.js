// The browser edition's files: the program's POSIX calls answered over a tree of paths in the
// page's memory, whose dictionary folder the page keeps in the browser's storage (file_store.js). It
// takes the place of emscripten's own file system, which alone weighs more than the site may; the
// program asks no more of files than what is here (no links, no locks another process could hold).

mergeInto(LibraryManager.library, {
  $FILE_TREE__postset: "FILE_TREE.start();",
  $FILE_TREE: {
    // Every folder and file by its absolute path. A file's bytes may run past its size.
    nodes: null,
    lastIno: 0,
    cwd: "/",
    // The open descriptors, each its node (held while open, even once unlinked or renamed over),
    // flags and position; 0 to 2 are the standard streams.
    streams: null,
    // The folder the page keeps in the browser's storage, and its paths changed since it last
    // took them.
    kept: null,
    changed: null,

    start: function () {
      FILE_TREE.nodes = new Map();
      FILE_TREE.streams = [];
      FILE_TREE.changed = new Set();
      FILE_TREE.printing = ["", "", ""];
      FILE_TREE.add("/", true);
      FILE_TREE.add("/tmp", true);
    },

    absolute: function (path) {
      const parts = [];
      for (const part of (path.startsWith("/") ? path : FILE_TREE.cwd + "/" + path).split("/")) {
        if (part === "..") parts.pop();
        else if (part !== "" && part !== ".") parts.push(part);
      }
      return "/" + parts.join("/");
    },

    pathAt: function (pointer) {
      return FILE_TREE.absolute(UTF8ToString(pointer));
    },

    parentOf: function (path) {
      return path.slice(0, Math.max(1, path.lastIndexOf("/")));
    },

    // The folder a new entry at `path` goes in, or the error that keeps it out.
    parentFolder: function (path) {
      const parent = FILE_TREE.nodes.get(FILE_TREE.parentOf(path));
      if (!parent) return -{{{ cDefine("ENOENT") }}};
      return parent.directory ? parent : -{{{ cDefine("ENOTDIR") }}};
    },

    add: function (path, directory) {
      const node = { directory, path, ino: ++FILE_TREE.lastIno, bytes: new Uint8Array(0), size: 0 };
      FILE_TREE.nodes.set(path, node);
      FILE_TREE.changedAt(path);
      return node;
    },

    // Whether a new file at `path` would outlive the page: only the kept folder's own files do
    // (and the scratch folder's are not meant to), so a dictionary elsewhere is refused before
    // anything is written, as a folder the learner may not write to is on a terminal.
    keepable: function (path) {
      const parent = FILE_TREE.parentOf(path);
      return FILE_TREE.kept === null || parent === FILE_TREE.kept || parent === "/tmp";
    },

    changedAt: function (path) {
      const kept = FILE_TREE.kept;
      if (kept !== null && path.startsWith(kept + "/")) FILE_TREE.changed.add(path);
    },

    hasChildren: function (path) {
      for (const other of FILE_TREE.nodes.keys()) if (other.startsWith(path + "/")) return true;
      return false;
    },

    // The text printed on the standard output or error, passed on a whole line at a time.
    printing: null,
    print: function (fd, text) {
      const lines = (FILE_TREE.printing[fd] + text).split("\n");
      FILE_TREE.printing[fd] = lines.pop();
      for (const line of lines) (fd === 1 ? out : err)(line);
    },

    stream: function (fd) {
      return fd >= 3 ? FILE_TREE.streams[fd] : undefined;
    },

    open: function (node, flags) {
      let fd = 3;
      while (FILE_TREE.streams[fd]) ++fd;
      FILE_TREE.streams[fd] = { node, flags, position: 0 };
      return fd;
    },

    resize: function (node, size) {
      if (size > node.bytes.length) {
        const bytes = new Uint8Array(Math.max(size, node.bytes.length * 2, 256));
        bytes.set(node.bytes.subarray(0, node.size));
        node.bytes = bytes;
      } else if (size > node.size) {
        node.bytes.fill(0, node.size, size);
      }
      node.size = size;
      FILE_TREE.changedAt(node.path);
    },

    // The bytes of the buffers an iovec array names, read or written at `position`; the count.
    transfer: function (node, iov, iovcnt, position, writing) {
      let done = 0;
      for (let index = 0; index < iovcnt; ++index) {
        const pointer = {{{ makeGetValue("iov", "index * 8", "i32") }}};
        const length = {{{ makeGetValue("iov", "index * 8 + 4", "i32") }}};
        const at = position + done;
        if (writing) {
          if (at + length > node.size) FILE_TREE.resize(node, at + length);
          node.bytes.set(HEAPU8.subarray(pointer, pointer + length), at);
          FILE_TREE.changedAt(node.path);
          done += length;
        } else {
          const got = Math.max(0, Math.min(length, node.size - at));
          HEAPU8.set(node.bytes.subarray(at, at + got), pointer);
          done += got;
          if (got < length) break;
        }
      }
      return done;
    },

    statInto: function (node, buf) {
      const mode = node.directory
        ? {{{ cDefine("S_IFDIR") }}} | 0o755
        : {{{ cDefine("S_IFREG") }}} | 0o644;
      const size = node.directory ? 4096 : node.size;
      HEAPU8.fill(0, buf, buf + {{{ C_STRUCTS.stat.__size__ }}});
      {{{ makeSetValue("buf", C_STRUCTS.stat.st_dev, 1, "i32") }}};
      {{{ makeSetValue("buf", C_STRUCTS.stat.__st_ino_truncated, "node.ino", "i32") }}};
      {{{ makeSetValue("buf", C_STRUCTS.stat.st_mode, "mode", "i32") }}};
      {{{ makeSetValue("buf", C_STRUCTS.stat.st_nlink, 1, "i32") }}};
      {{{ makeSetValue("buf", C_STRUCTS.stat.st_size, "size", "i64") }}};
      {{{ makeSetValue("buf", C_STRUCTS.stat.st_blksize, 4096, "i32") }}};
      {{{ makeSetValue("buf", C_STRUCTS.stat.st_blocks, "Math.ceil(size / 512)", "i32") }}};
      {{{ makeSetValue("buf", C_STRUCTS.stat.st_ino, "node.ino", "i64") }}};
      return 0;
    },

    // ---- For the page: whole files in and out, the kept folder's changes ----

    // Makes `folder` the kept one: what changes in it is what the page saves (file_store.js).
    keep: function (folder) {
      if (!FILE_TREE.nodes.has(folder)) FILE_TREE.add(folder, true);
      FILE_TREE.kept = folder;
    },

    // What a sync waits for: the page's save of the kept folder, which it puts here; without a
    // page there is nothing to wait for.
    saved: function () {
      return Promise.resolve();
    },

    exists: function (path) {
      return FILE_TREE.nodes.has(FILE_TREE.absolute(path));
    },

    readFile: function (path) {
      const node = FILE_TREE.nodes.get(FILE_TREE.absolute(path));
      return node && !node.directory ? node.bytes.slice(0, node.size) : null;
    },

    writeFile: function (path, bytes) {
      path = FILE_TREE.absolute(path);
      const node = FILE_TREE.nodes.get(path) || FILE_TREE.add(path, false);
      node.bytes = new Uint8Array(bytes);
      node.size = node.bytes.length;
      FILE_TREE.changedAt(path);
    },

    removeFile: function (path) {
      path = FILE_TREE.absolute(path);
      FILE_TREE.nodes.delete(path);
      FILE_TREE.changedAt(path);
    },

    // The names of the files (not folders) in `folder`.
    fileNames: function (folder) {
      folder = FILE_TREE.absolute(folder);
      const names = [];
      FILE_TREE.nodes.forEach((node, path) => {
        if (!node.directory && FILE_TREE.parentOf(path) === folder)
          names.push(path.slice(folder.length + 1));
      });
      return names;
    },
  },

  // ---- The program's calls: a negative errno for a failed system call, a WASI errno else ----

  __syscall_open__deps: ["$FILE_TREE"],
  __syscall_open: function (pathPointer, flags, varargs) {
    const path = FILE_TREE.pathAt(pathPointer);
    let node = FILE_TREE.nodes.get(path);
    const creating = flags & {{{ cDefine("O_CREAT") }}};
    const writing = (flags & {{{ cDefine("O_ACCMODE") }}}) !== {{{ cDefine("O_RDONLY") }}};
    if (node && creating && flags & {{{ cDefine("O_EXCL") }}}) return -{{{ cDefine("EEXIST") }}};
    if (!node) {
      if (!creating) return -{{{ cDefine("ENOENT") }}};
      const parent = FILE_TREE.parentFolder(path);
      if (typeof parent === "number") return parent;
      if (!FILE_TREE.keepable(path)) return -{{{ cDefine("EACCES") }}};
      node = FILE_TREE.add(path, false);
    } else if (node.directory && writing) {
      return -{{{ cDefine("EISDIR") }}};
    } else if (!node.directory && flags & {{{ cDefine("O_DIRECTORY") }}}) {
      return -{{{ cDefine("ENOTDIR") }}};
    }
    if (!node.directory && writing && flags & {{{ cDefine("O_TRUNC") }}}) FILE_TREE.resize(node, 0);
    return FILE_TREE.open(node, flags);
  },

  fd_close__deps: ["$FILE_TREE"],
  fd_close: function (fd) {
    if (fd < 3) return 0;
    if (!FILE_TREE.stream(fd)) return {{{ cDefine("EBADF") }}};
    delete FILE_TREE.streams[fd];
    return 0;
  },

  fd_read__deps: ["$FILE_TREE"],
  fd_read: function (fd, iov, iovcnt, pnum) {
    const stream = FILE_TREE.stream(fd);
    let got = 0;
    if (stream) {
      if (stream.node.directory) return {{{ cDefine("EISDIR") }}};
      got = FILE_TREE.transfer(stream.node, iov, iovcnt, stream.position, false);
      stream.position += got;
    } else if (fd !== 0) {
      return {{{ cDefine("EBADF") }}};
    }
    {{{ makeSetValue("pnum", 0, "got", "i32") }}};
    return 0;
  },

  // What the program prints goes to emscripten's out and err by lines: the page silences both,
  // since it shows only the screen.
  fd_write__deps: ["$FILE_TREE"],
  fd_write: function (fd, iov, iovcnt, pnum) {
    const stream = FILE_TREE.stream(fd);
    let put = 0;
    if (stream) {
      if ((stream.flags & {{{ cDefine("O_ACCMODE") }}}) === {{{ cDefine("O_RDONLY") }}})
        return {{{ cDefine("EBADF") }}};
      if (stream.flags & {{{ cDefine("O_APPEND") }}}) stream.position = stream.node.size;
      put = FILE_TREE.transfer(stream.node, iov, iovcnt, stream.position, true);
      stream.position += put;
    } else if (fd === 1 || fd === 2) {
      for (let index = 0; index < iovcnt; ++index) {
        const pointer = {{{ makeGetValue("iov", "index * 8", "i32") }}};
        const length = {{{ makeGetValue("iov", "index * 8 + 4", "i32") }}};
        FILE_TREE.print(fd, UTF8ArrayToString(HEAPU8, pointer, length));
        put += length;
      }
    } else {
      return {{{ cDefine("EBADF") }}};
    }
    {{{ makeSetValue("pnum", 0, "put", "i32") }}};
    return 0;
  },

  fd_pread__deps: ["$FILE_TREE"],
  fd_pread: function (fd, iov, iovcnt, offsetLow, offsetHigh, pnum) {
    const stream = FILE_TREE.stream(fd);
    if (!stream) return {{{ cDefine("EBADF") }}};
    if (stream.node.directory) return {{{ cDefine("EISDIR") }}};
    const got = FILE_TREE.transfer(stream.node, iov, iovcnt, offsetLow >>> 0, false);
    {{{ makeSetValue("pnum", 0, "got", "i32") }}};
    return offsetHigh === 0 ? 0 : {{{ cDefine("EFBIG") }}};
  },

  fd_pwrite__deps: ["$FILE_TREE"],
  fd_pwrite: function (fd, iov, iovcnt, offsetLow, offsetHigh, pnum) {
    const stream = FILE_TREE.stream(fd);
    if (!stream || (stream.flags & {{{ cDefine("O_ACCMODE") }}}) === {{{ cDefine("O_RDONLY") }}})
      return {{{ cDefine("EBADF") }}};
    if (offsetHigh !== 0 || offsetLow < 0) return {{{ cDefine("EFBIG") }}};
    const put = FILE_TREE.transfer(stream.node, iov, iovcnt, offsetLow, true);
    {{{ makeSetValue("pnum", 0, "put", "i32") }}};
    return 0;
  },

  fd_seek__deps: ["$FILE_TREE"],
  fd_seek: function (fd, offsetLow, offsetHigh, whence, newOffset) {
    const stream = FILE_TREE.stream(fd);
    if (!stream) return {{{ cDefine("ESPIPE") }}};
    // The two halves of a 64-bit offset, the low one unsigned (a step back has both negative).
    const offset = (offsetLow >>> 0) + offsetHigh * 4294967296;
    const base =
      whence === {{{ cDefine("SEEK_CUR") }}}
        ? stream.position
        : whence === {{{ cDefine("SEEK_END") }}}
          ? stream.node.size
          : 0;
    if (base + offset < 0) return {{{ cDefine("EINVAL") }}};
    stream.position = base + offset;
    {{{ makeSetValue("newOffset", 0, "stream.position", "i64") }}};
    return 0;
  },

  // A sync waits until the kept folder is saved, so that what the program wrote survives the page.
  fd_sync__deps: ["$FILE_TREE", "$Asyncify"],
  fd_sync: function (fd) {
    if (fd >= 3 && !FILE_TREE.stream(fd)) return {{{ cDefine("EBADF") }}};
    return Asyncify.handleSleep((wakeUp) =>
      FILE_TREE.saved().then(
        () => wakeUp(0),
        () => wakeUp({{{ cDefine("EIO") }}}),
      ),
    );
  },

  __syscall_fdatasync__deps: ["fd_sync"],
  __syscall_fdatasync: function (fd) {
    return -_fd_sync(fd);
  },

  fd_fdstat_get__deps: ["$FILE_TREE"],
  fd_fdstat_get: function (fd, pbuf) {
    const stream = FILE_TREE.stream(fd);
    if (!stream && fd > 2) return {{{ cDefine("EBADF") }}};
    const type = !stream
      ? {{{ cDefine("__WASI_FILETYPE_CHARACTER_DEVICE") }}}
      : stream.node.directory
        ? {{{ cDefine("__WASI_FILETYPE_DIRECTORY") }}}
        : {{{ cDefine("__WASI_FILETYPE_REGULAR_FILE") }}};
    HEAPU8.fill(0, pbuf, pbuf + {{{ C_STRUCTS.__wasi_fdstat_t.__size__ }}});
    {{{ makeSetValue("pbuf", C_STRUCTS.__wasi_fdstat_t.fs_filetype, "type", "i8") }}};
    return 0;
  },

  // No descriptor is a terminal.
  __syscall_ioctl: function (fd, op, varargs) {
    return -{{{ cDefine("ENOTTY") }}};
  },

  // No lock is ever held by another: one page, one program.
  __syscall_fcntl64__deps: ["$FILE_TREE"],
  __syscall_fcntl64: function (fd, command, varargs) {
    const stream = FILE_TREE.stream(fd);
    if (!stream) return -{{{ cDefine("EBADF") }}};
    if (command === {{{ cDefine("F_GETFL") }}}) return stream.flags;
    if (command === {{{ cDefine("F_GETLK") }}}) {
      const lock = {{{ makeGetValue("varargs", 0, "i32") }}};
      {{{ makeSetValue("lock", C_STRUCTS.flock.l_type, cDefine("F_UNLCK"), "i16") }}};
    }
    return 0;
  },

  __syscall_ftruncate64__deps: ["$FILE_TREE"],
  __syscall_ftruncate64: function (fd, lengthLow, lengthHigh) {
    const stream = FILE_TREE.stream(fd);
    if (!stream || stream.node.directory) return -{{{ cDefine("EBADF") }}};
    if (lengthHigh !== 0 || lengthLow < 0) return -{{{ cDefine("EFBIG") }}};
    FILE_TREE.resize(stream.node, lengthLow);
    return 0;
  },

  __syscall_stat64__deps: ["$FILE_TREE"],
  __syscall_stat64: function (pathPointer, buf) {
    const node = FILE_TREE.nodes.get(FILE_TREE.pathAt(pathPointer));
    return node ? FILE_TREE.statInto(node, buf) : -{{{ cDefine("ENOENT") }}};
  },

  __syscall_lstat64__deps: ["__syscall_stat64"],
  __syscall_lstat64: function (pathPointer, buf) {
    return ___syscall_stat64(pathPointer, buf);
  },

  __syscall_fstat64__deps: ["$FILE_TREE"],
  __syscall_fstat64: function (fd, buf) {
    const stream = FILE_TREE.stream(fd);
    return stream ? FILE_TREE.statInto(stream.node, buf) : -{{{ cDefine("EBADF") }}};
  },

  __syscall_fstatat64__deps: ["$FILE_TREE", "__syscall_fstat64"],
  __syscall_fstatat64: function (dirfd, pathPointer, buf, flags) {
    const path = UTF8ToString(pathPointer);
    if (path === "" && flags & {{{ cDefine("AT_EMPTY_PATH") }}})
      return ___syscall_fstat64(dirfd, buf);
    let folder = FILE_TREE.cwd;
    if (dirfd !== {{{ cDefine("AT_FDCWD") }}} && !path.startsWith("/")) {
      const stream = FILE_TREE.stream(dirfd);
      if (!stream) return -{{{ cDefine("EBADF") }}};
      folder = stream.node.path;
    }
    const node = FILE_TREE.nodes.get(
      FILE_TREE.absolute(path.startsWith("/") ? path : folder + "/" + path),
    );
    return node ? FILE_TREE.statInto(node, buf) : -{{{ cDefine("ENOENT") }}};
  },

  __syscall_chmod__deps: ["$FILE_TREE"],
  __syscall_chmod: function (pathPointer, mode) {
    return FILE_TREE.nodes.has(FILE_TREE.pathAt(pathPointer)) ? 0 : -{{{ cDefine("ENOENT") }}};
  },

  __syscall_fchmod__deps: ["$FILE_TREE"],
  __syscall_fchmod: function (fd, mode) {
    return FILE_TREE.stream(fd) ? 0 : -{{{ cDefine("EBADF") }}};
  },

  __syscall_mkdir__deps: ["$FILE_TREE"],
  __syscall_mkdir: function (pathPointer, mode) {
    const path = FILE_TREE.pathAt(pathPointer);
    if (FILE_TREE.nodes.has(path)) return -{{{ cDefine("EEXIST") }}};
    const parent = FILE_TREE.parentFolder(path);
    if (typeof parent === "number") return parent;
    FILE_TREE.add(path, true);
    return 0;
  },

  __syscall_rmdir__deps: ["$FILE_TREE"],
  __syscall_rmdir: function (pathPointer) {
    const path = FILE_TREE.pathAt(pathPointer);
    const node = FILE_TREE.nodes.get(path);
    if (!node) return -{{{ cDefine("ENOENT") }}};
    if (!node.directory) return -{{{ cDefine("ENOTDIR") }}};
    if (FILE_TREE.hasChildren(path)) return -{{{ cDefine("ENOTEMPTY") }}};
    if (path === "/" || path === FILE_TREE.kept) return -{{{ cDefine("EBUSY") }}};
    FILE_TREE.nodes.delete(path);
    return 0;
  },

  __syscall_unlink__deps: ["$FILE_TREE"],
  __syscall_unlink: function (pathPointer) {
    const path = FILE_TREE.pathAt(pathPointer);
    const node = FILE_TREE.nodes.get(path);
    if (!node) return -{{{ cDefine("ENOENT") }}};
    if (node.directory) return -{{{ cDefine("EISDIR") }}};
    FILE_TREE.removeFile(path);
    node.path = null;
    return 0;
  },

  // A file takes the new name at once, in place of any file that had it; a folder only when empty.
  __syscall_rename__deps: ["$FILE_TREE"],
  __syscall_rename: function (fromPointer, toPointer) {
    const from = FILE_TREE.pathAt(fromPointer);
    const to = FILE_TREE.pathAt(toPointer);
    const node = FILE_TREE.nodes.get(from);
    if (!node) return -{{{ cDefine("ENOENT") }}};
    if (from === to) return 0;
    const parent = FILE_TREE.parentFolder(to);
    if (typeof parent === "number") return parent;
    const replaced = FILE_TREE.nodes.get(to);
    if (node.directory) {
      if (FILE_TREE.hasChildren(from)) return -{{{ cDefine("EXDEV") }}};
      if (replaced && (!replaced.directory || FILE_TREE.hasChildren(to)))
        return -{{{ cDefine("ENOTEMPTY") }}};
    } else if (replaced && replaced.directory) {
      return -{{{ cDefine("EISDIR") }}};
    }
    if (replaced) replaced.path = null;
    FILE_TREE.nodes.delete(from);
    FILE_TREE.nodes.set(to, node);
    node.path = to;
    FILE_TREE.changedAt(from);
    FILE_TREE.changedAt(to);
    return 0;
  },
});
