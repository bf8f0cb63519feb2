#pragma once

namespace server {

// The name of an SQLite VFS over the default one that gathers a transaction's writes to the
// write-ahead log into one write. SQLite writes each frame of a commit as two writes (its header, then
// its page): a commit of forty pages costs eighty system calls, each taking the file's lock and
// looking its pages up again. Here they are kept in memory, in order, and written together when the
// commit's last frame arrives, before SQLite publishes the commit to other connections; a write out of
// order, a read, a sync, a size query or a truncation of the log first writes what is kept, so every
// other use of the file sees exactly what SQLite wrote. A failed gathered write fails the write that
// completed the commit, so the commit fails. Every other file passes straight through. Registered on
// the first call; safe from any thread.
const char* logWriteGatheringVfs();

}  // namespace server
