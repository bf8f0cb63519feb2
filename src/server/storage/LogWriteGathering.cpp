/*
 * Implements an SQLite VFS that wraps the default one and delays writes to the write-ahead log.
 * gOpen places a GatheringFile and the real file side by side in SQLite's memory; from then on
 * SQLite calls the g functions, which forward to the real file's methods. For a log, gWrite
 * appends adjoining writes to one buffer, and writeKept sends it on when the commit's last page
 * arrives, the buffer would overflow, or another operation needs the file's true contents.
 */
#include "server/storage/LogWriteGathering.h"

#include <sqlite3.h>

#include <cstddef>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

namespace server {

namespace {

// The log's layout: a 32-byte header, then frames of a 24-byte header and a page. A frame header whose
// second word (the database size after the commit) is not zero marks the last frame of a commit.
constexpr sqlite3_int64 kLogHeaderBytes = 32;
constexpr int kFrameHeaderBytes = 24;
// What is kept is written out before it would exceed this size, even before the commit ends: SQLite's
// own write takes at most 128 KiB at once.
constexpr std::size_t kMaxKept = 96 << 10;

// Built by gOpen at the start of the memory SQLite allocates for a file and destroyed by hand in
// gClose, since SQLite frees that memory without running destructors.
struct GatheringFile {
    sqlite3_file file;  // first: SQLite sees this
    sqlite3_file* real = nullptr;
    bool log = false;
    // Set by a frame header that marks a commit, so the next write, its page, completes that
    // commit.
    bool commitFrameNext = false;
    sqlite3_int64 keptAt = 0;
    std::vector<char> kept;
};

GatheringFile* self(sqlite3_file* file) {
    return reinterpret_cast<GatheringFile*>(file);
}

const sqlite3_io_methods* realMethods(sqlite3_file* file) {
    return self(file)->real->pMethods;
}

int writeKept(GatheringFile* f) {
    if (f->kept.empty()) return SQLITE_OK;
    const int rc =
        f->real->pMethods->xWrite(f->real, f->kept.data(), static_cast<int>(f->kept.size()), f->keptAt);
    // Emptied whether or not the write succeeded, so a failure is reported once, to the call that
    // caused the write. The capacity stays for the next commit.
    f->kept.clear();
    return rc;
}

int gClose(sqlite3_file* file) {
    GatheringFile* f = self(file);
    const int kept = writeKept(f);
    const int rc = f->real->pMethods->xClose(f->real);
    f->~GatheringFile();
    return kept != SQLITE_OK ? kept : rc;
}

int gRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    if (const int rc = writeKept(self(file)); rc != SQLITE_OK) return rc;
    return realMethods(file)->xRead(self(file)->real, data, amount, offset);
}

// Example with 4096-byte pages: a 24-byte header at offset 32 with a nonzero second word is kept
// and sets commitFrameNext. The page at offset 56 adjoins it (32 + 24) and ends the commit, so
// 4120 bytes go out in one write at 32.
int gWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    GatheringFile* f = self(file);
    if (!f->log) return f->real->pMethods->xWrite(f->real, data, amount, offset);
    const auto* bytes = static_cast<const unsigned char*>(data);
    const auto size = static_cast<std::size_t>(amount);
    // A commit's last frame is its header marked so, then its page: once that page is in, SQLite is
    // about to publish the commit.
    const bool frameHeader = amount == kFrameHeaderBytes && offset >= kLogHeaderBytes;
    const bool endsCommit = !frameHeader && f->commitFrameNext;
    f->commitFrameNext = frameHeader && (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
    // With 4096-byte pages, 23 frames take 94760 bytes and the next header makes 94784. Its page
    // would make 98880, above the limit of 98304, so the 94784 bytes are written first and the
    // page starts a new run.
    if (!f->kept.empty() && (offset != f->keptAt + static_cast<sqlite3_int64>(f->kept.size()) ||
                             f->kept.size() + size > kMaxKept)) {
        if (const int rc = writeKept(f); rc != SQLITE_OK) return rc;
    }
    // Nothing is kept at this point, since the test above has written it out, so the direct write
    // stays in order.
    if (size > kMaxKept) return f->real->pMethods->xWrite(f->real, data, amount, offset);
    if (f->kept.empty()) f->keptAt = offset;
    f->kept.insert(f->kept.end(), bytes, bytes + size);
    return endsCommit ? writeKept(f) : SQLITE_OK;
}

int gTruncate(sqlite3_file* file, sqlite3_int64 size) {
    // Kept bytes written after the cut could lengthen the file again.
    if (const int rc = writeKept(self(file)); rc != SQLITE_OK) return rc;
    return realMethods(file)->xTruncate(self(file)->real, size);
}

int gSync(sqlite3_file* file, int flags) {
    if (const int rc = writeKept(self(file)); rc != SQLITE_OK) return rc;
    return realMethods(file)->xSync(self(file)->real, flags);
}

int gFileSize(sqlite3_file* file, sqlite3_int64* size) {
    if (const int rc = writeKept(self(file)); rc != SQLITE_OK) return rc;
    return realMethods(file)->xFileSize(self(file)->real, size);
}

int gLock(sqlite3_file* file, int lock) {
    return realMethods(file)->xLock(self(file)->real, lock);
}

int gUnlock(sqlite3_file* file, int lock) {
    return realMethods(file)->xUnlock(self(file)->real, lock);
}

int gCheckReservedLock(sqlite3_file* file, int* out) {
    return realMethods(file)->xCheckReservedLock(self(file)->real, out);
}

int gFileControl(sqlite3_file* file, int op, void* arg) {
    if (const int rc = writeKept(self(file)); rc != SQLITE_OK) return rc;
    return realMethods(file)->xFileControl(self(file)->real, op, arg);
}

int gSectorSize(sqlite3_file* file) {
    return realMethods(file)->xSectorSize(self(file)->real);
}

int gDeviceCharacteristics(sqlite3_file* file) {
    return realMethods(file)->xDeviceCharacteristics(self(file)->real);
}

int gShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    if (realMethods(file)->iVersion < 2) return SQLITE_IOERR;
    return realMethods(file)->xShmMap(self(file)->real, region, size, extend, out);
}

// SQLite takes these locks through the main database's file, whose GatheringFile cannot reach the
// log's buffer. That is why gWrite must write out at a commit's last page instead of waiting for a
// lock call.
int gShmLock(sqlite3_file* file, int offset, int n, int flags) {
    if (realMethods(file)->iVersion < 2) return SQLITE_IOERR;
    return realMethods(file)->xShmLock(self(file)->real, offset, n, flags);
}

void gShmBarrier(sqlite3_file* file) {
    if (realMethods(file)->iVersion >= 2) realMethods(file)->xShmBarrier(self(file)->real);
}

int gShmUnmap(sqlite3_file* file, int deleteFlag) {
    if (realMethods(file)->iVersion < 2) return SQLITE_OK;
    return realMethods(file)->xShmUnmap(self(file)->real, deleteFlag);
}

int gFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    *out = nullptr;
    // A null pointer with SQLITE_OK tells SQLite to fall back to xRead.
    if (realMethods(file)->iVersion < 3) return SQLITE_OK;
    if (const int rc = writeKept(self(file)); rc != SQLITE_OK) return rc;
    return realMethods(file)->xFetch(self(file)->real, offset, amount, out);
}

int gUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    if (realMethods(file)->iVersion < 3) return SQLITE_OK;
    return realMethods(file)->xUnfetch(self(file)->real, offset, page);
}

// SQLite sees version 3 whatever the real file offers, so the shared-memory and fetch functions
// check the real version before they touch members an older table lacks.
const sqlite3_io_methods kMethods = {
    3,
    gClose,
    gRead,
    gWrite,
    gTruncate,
    gSync,
    gFileSize,
    gLock,
    gUnlock,
    gCheckReservedLock,
    gFileControl,
    gSectorSize,
    gDeviceCharacteristics,
    gShmMap,
    gShmLock,
    gShmBarrier,
    gShmUnmap,
    gFetch,
    gUnfetch,
};

sqlite3_vfs* underlying(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// Where the real file lives inside the memory SQLite hands xOpen.
constexpr std::size_t realOffset() {
    constexpr std::size_t align = alignof(std::max_align_t);
    // Rounds up so the real file starts at an address fit for any ordinary type: a size of 72 with
    // an alignment of 16 gives 87 / 16 * 16 = 80.
    return (sizeof(GatheringFile) + align - 1) / align * align;
}

int gOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = new (file) GatheringFile();
    f->file.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realOffset());
    f->log = (flags & SQLITE_OPEN_WAL) != 0;
    // The name goes on as the same pointer, because SQLite keeps a file's URI parameters in memory
    // next to it.
    const int rc = underlying(vfs)->xOpen(underlying(vfs), name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || !f->real->pMethods) {
        // SQLite closes only a file whose methods are set; the real one cleans up after itself.
        if (f->real->pMethods) f->real->pMethods->xClose(f->real);
        f->~GatheringFile();
        file->pMethods = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    // Set last, because SQLite calls xClose on a file as soon as its methods are set, even after a
    // failed open.
    f->file.pMethods = &kMethods;
    return SQLITE_OK;
}

int gDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    return underlying(vfs)->xDelete(underlying(vfs), name, syncDir);
}

int gAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return underlying(vfs)->xAccess(underlying(vfs), name, flags, out);
}

int gFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return underlying(vfs)->xFullPathname(underlying(vfs), name, size, out);
}

void* gDlOpen(sqlite3_vfs* vfs, const char* name) {
    return underlying(vfs)->xDlOpen(underlying(vfs), name);
}

void gDlError(sqlite3_vfs* vfs, int size, char* out) {
    underlying(vfs)->xDlError(underlying(vfs), size, out);
}

void (*gDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return underlying(vfs)->xDlSym(underlying(vfs), handle, symbol);
}

void gDlClose(sqlite3_vfs* vfs, void* handle) {
    underlying(vfs)->xDlClose(underlying(vfs), handle);
}

int gRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return underlying(vfs)->xRandomness(underlying(vfs), size, out);
}

int gSleep(sqlite3_vfs* vfs, int micros) {
    return underlying(vfs)->xSleep(underlying(vfs), micros);
}

int gCurrentTime(sqlite3_vfs* vfs, double* out) {
    return underlying(vfs)->xCurrentTime(underlying(vfs), out);
}

int gGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return underlying(vfs)->xGetLastError ? underlying(vfs)->xGetLastError(underlying(vfs), size, out) : 0;
}

int gCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    sqlite3_vfs* real = underlying(vfs);
    if (real->iVersion >= 2 && real->xCurrentTimeInt64) return real->xCurrentTimeInt64(real, out);
    // The older call gives a Julian day with a fraction. Times the 86400000 milliseconds of a day,
    // 2440587.5 (the start of 1970) becomes 210866760000000.
    double days = 0;
    const int rc = real->xCurrentTime(real, &days);
    *out = static_cast<sqlite3_int64>(days * 86400000.0);
    return rc;
}

constexpr const char* kName = "vegstall-gathered-log";

}  // namespace

// If the setup throws, call_once stays open and the next call tries again. The vfs object is
// static because SQLite keeps the pointer after registration.
const char* logWriteGatheringVfs() {
    static std::once_flag once;
    static sqlite3_vfs vfs{};
    std::call_once(once, [] {
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        if (!real) throw std::runtime_error("SQLite has no default VFS");
        vfs.iVersion = 2;
        // SQLite allocates this many bytes per open file: room for the wrapper, the padding and
        // the real file.
        vfs.szOsFile = static_cast<int>(realOffset()) + real->szOsFile;
        vfs.mxPathname = real->mxPathname;
        vfs.zName = kName;
        vfs.pAppData = real;
        vfs.xOpen = gOpen;
        vfs.xDelete = gDelete;
        vfs.xAccess = gAccess;
        vfs.xFullPathname = gFullPathname;
        vfs.xDlOpen = gDlOpen;
        vfs.xDlError = gDlError;
        vfs.xDlSym = gDlSym;
        vfs.xDlClose = gDlClose;
        vfs.xRandomness = gRandomness;
        vfs.xSleep = gSleep;
        vfs.xCurrentTime = gCurrentTime;
        vfs.xGetLastError = gGetLastError;
        vfs.xCurrentTimeInt64 = gCurrentTimeInt64;
        // The 0 leaves the default VFS in place, so a connection has to name this one to use it.
        if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK) throw std::runtime_error("cannot register the VFS");
    });
    return kName;
}

}  // namespace server
