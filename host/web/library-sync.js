// The program's fsync in a build with Asyncify (for background jobs' fibers): Emscripten's own would then
// sleep through a write-back of the whole IndexedDB mount on every fsync (SQLite's commits among them),
// from stacks that are not instrumented, and abort. The data folder is written back by the page instead
// (pre.js: half a second after changes, and when the page is hidden), as in a build without Asyncify,
// whose fsync is this one.
mergeInto(LibraryManager.library, {
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    if (stream.stream_ops && stream.stream_ops.fsync) {
      return -stream.stream_ops.fsync(stream);
    }
    return 0;
  },
});
