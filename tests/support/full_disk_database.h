#pragma once
// A disk that is full for SQLite: while the guard lives, every write of a database file or its
// log fails as SQLite's own file layer fails it on ENOSPC (SQLITE_FULL). It works through a file
// layer over the default one, made the default by install_full_disk_layer(): only connections
// opened after that see it, so a test installs it before opening the store and fills the disk
// mid-run (from an event of the run, on any thread).
void install_full_disk_layer();

class FullDiskDatabase {
public:
    FullDiskDatabase();  // the disk fills now (the layer is installed if it is not)
    ~FullDiskDatabase(); // and has room again
    FullDiskDatabase(const FullDiskDatabase&) = delete;
    FullDiskDatabase& operator=(const FullDiskDatabase&) = delete;
};
