/*
 * Wraps SQLite's default VFS so that a test can make file writes fail on demand. Register
 * publishes a table of forwarding functions; Open then sets up a File in front of the default
 * VFS's own handle, and SQLite reaches that handle through kMethods. Only Write looks at the
 * shared flag, so reads, locks, syncs and truncation go on working while writes are refused.
 * Register has to run before a connection asks for this VFS by name.
 */
#pragma once
// Test support: the SQLite VFS "keston_full_disk", the default VFS with
// writes that fail as on a full disk while FullDisk::failing is set. Test
// code only.

#include <sqlite3.h>

namespace record {

struct FullDisk {
  static constexpr const char* kVfs = "keston_full_disk";
  /// Registers the VFS (once); its files refuse writes while `failing` holds.
  static void Register();
  // Looked at on each write, so a test can switch it while a connection is open. It holds for all
  // files of this VFS at once.
  static inline bool failing = false;
};

namespace full_disk_detail {

// SQLite knows only the leading sqlite3_file, so `base` has to stay the first member for the casts
// to File to hold. `real` points into the same block of memory and is not freed on its own.
struct File {
  sqlite3_file base;  // pMethods points at kMethods
  sqlite3_file* real;
};

inline sqlite3_vfs* Base() {
  static sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
  return base;
}

inline sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// A handle without methods was never opened, so there is nothing to close and no function to call.
inline int Close(sqlite3_file* f) {
  sqlite3_file* real = Real(f);
  return real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
}
inline int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), buf, amount, offset);
}
inline int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  // Refuses the whole write before any byte reaches the file, with the code that FailureCause
  // reports as DISK FULL.
  if (FullDisk::failing) return SQLITE_FULL;
  return Real(f)->pMethods->xWrite(Real(f), buf, amount, offset);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
inline int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
inline int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
inline int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
inline int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
inline int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
inline int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
inline int DeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
// SQLite uses the four Shm functions for the shared index of WAL mode. That index does not pass
// through Write, but the WAL file itself does.
inline int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
inline void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
inline int ShmUnmap(sqlite3_file* f, int remove) {
  return Real(f)->pMethods->xShmUnmap(Real(f), remove);
}

// Version 2: no memory-mapped reads, which would pass by Read.
inline const sqlite3_io_methods kMethods = {2,
                                            Close,
                                            Read,
                                            Write,
                                            Truncate,
                                            Sync,
                                            FileSize,
                                            Lock,
                                            Unlock,
                                            CheckReservedLock,
                                            FileControl,
                                            SectorSize,
                                            DeviceCharacteristics,
                                            ShmMap,
                                            ShmLock,
                                            ShmBarrier,
                                            ShmUnmap,
                                            nullptr,
                                            nullptr};

// SQLite calls xClose even after a failed open if pMethods is set. So it is cleared first and set
// only when the default VFS has given its own handle methods, whatever the return code.
inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
  File* file = reinterpret_cast<File*>(f);
  // The default VFS's handle starts right after File, in the room that szOsFile reserves.
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->base.pMethods = nullptr;
  const int rc = Base()->xOpen(Base(), name, file->real, flags, out_flags);
  if (file->real->pMethods != nullptr) file->base.pMethods = &kMethods;
  return rc;
}
inline int Delete(sqlite3_vfs*, const char* name, int sync) {
  return Base()->xDelete(Base(), name, sync);
}
inline int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return Base()->xAccess(Base(), name, flags, out);
}
inline int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return Base()->xFullPathname(Base(), name, n, out);
}
inline int Randomness(sqlite3_vfs*, int n, char* out) {
  return Base()->xRandomness(Base(), n, out);
}
inline int Sleep(sqlite3_vfs*, int micros) { return Base()->xSleep(Base(), micros); }
inline int CurrentTime(sqlite3_vfs*, double* out) { return Base()->xCurrentTime(Base(), out); }
inline int GetLastError(sqlite3_vfs*, int n, char* out) {
  return Base()->xGetLastError(Base(), n, out);
}

}  // namespace full_disk_detail

inline void FullDisk::Register() {
  namespace d = full_disk_detail;
  // Static because SQLite keeps the pointer after registration.
  static sqlite3_vfs vfs = [] {
    sqlite3_vfs v{};
    v.iVersion = 1;
    // SQLite allocates this many bytes per file: File, then the default VFS's handle. With 8-byte
    // pointers File takes 16 bytes, so the real handle starts at offset 16.
    v.szOsFile = static_cast<int>(sizeof(d::File)) + d::Base()->szOsFile;
    v.mxPathname = d::Base()->mxPathname;
    v.zName = kVfs;
    v.xOpen = d::Open;
    v.xDelete = d::Delete;
    v.xAccess = d::Access;
    v.xFullPathname = d::FullPathname;
    v.xDlOpen = nullptr;
    v.xRandomness = d::Randomness;
    v.xSleep = d::Sleep;
    v.xCurrentTime = d::CurrentTime;
    v.xGetLastError = d::GetLastError;
    return v;
  }();
  // The 0 leaves the default VFS in place, so only connections that name this one are affected.
  static const int registered = sqlite3_vfs_register(&vfs, 0);
  (void)registered;
}

}  // namespace record
