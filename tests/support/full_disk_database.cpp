/*
 * Puts a copy of SQLite's default VFS in front of it, whose xOpen lets the lower layer open the
 * file and then swaps the file's method table for one with its own write and truncate. Those two
 * look at one process-wide atomic flag, set and cleared by the guard object, and otherwise forward
 * through the table the file had at first.
 */
#include "tests/support/full_disk_database.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace {
std::atomic<bool> disk_full{false};

// The file layer below, and the file methods of each kind it hands out with xWrite replaced.
struct Layer {
    sqlite3_vfs* below = nullptr;
    // SQLite keeps the pointer to this struct once it is registered, so it must live in the static
    // instance.
    sqlite3_vfs vfs{};
    static constexpr int kinds = 8;
    const sqlite3_io_methods* original[kinds] = {};
    sqlite3_io_methods replaced[kinds] = {};
    int count = 0;
    std::mutex mutex;
};

Layer& layer() {
    static Layer instance;
    return instance;
}

const sqlite3_io_methods* original_of(const sqlite3_io_methods* methods) {
    Layer& l = layer();
    std::lock_guard lock(l.mutex);
    for (int i = 0; i < l.count; ++i)
        if (&l.replaced[i] == methods)
            return l.original[i];
    return nullptr;
}

int full_write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    // Tested before forwarding, so a refused write leaves the file untouched.
    if (disk_full)
        return SQLITE_FULL;
    return original_of(file->pMethods)->xWrite(file, data, amount, offset);
}

int full_truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (disk_full)
        return SQLITE_FULL;
    return original_of(file->pMethods)->xTruncate(file, size);
}

const sqlite3_io_methods* replaced_of(const sqlite3_io_methods* methods) {
    Layer& l = layer();
    std::lock_guard lock(l.mutex);
    for (int i = 0; i < l.count; ++i)
        if (l.original[i] == methods)
            return &l.replaced[i];
    // With all eight slots taken, a file keeps its own methods and its writes no longer see the
    // flag.
    if (l.count == Layer::kinds)
        return methods;
    l.original[l.count] = methods;
    l.replaced[l.count] = *methods;
    l.replaced[l.count].xWrite = full_write;
    l.replaced[l.count].xTruncate = full_truncate;
    return &l.replaced[l.count++];
}

// The file is the lower layer's own file: only its methods are swapped.
int open_file(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    sqlite3_vfs* below = layer().below;
    const int rc = below->xOpen(below, name, file, flags, out_flags);
    if (rc == SQLITE_OK && file->pMethods)
        file->pMethods = replaced_of(file->pMethods);
    return rc;
}
} // namespace

// Everything passes through while the disk has room.
void install_full_disk_layer() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        Layer& l = layer();
        l.below = sqlite3_vfs_find(nullptr);
        // The copy keeps szOsFile, so SQLite still allocates enough room for the lower layer's
        // file object.
        l.vfs = *l.below;
        l.vfs.zName = "full-disk";
        l.vfs.pNext = nullptr;
        l.vfs.xOpen = open_file;
        // Must come after the lookup above: once this layer is the default,
        // sqlite3_vfs_find(nullptr) would return it and xOpen would call itself.
        sqlite3_vfs_register(&l.vfs, 1);
    });
}

FullDiskDatabase::FullDiskDatabase() {
    install_full_disk_layer();
    disk_full = true;
}

FullDiskDatabase::~FullDiskDatabase() {
    disk_full = false;
}
