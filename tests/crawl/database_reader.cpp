// database_reader DB STOP_FILE: another program reading data.mdb as a database browser does. It
// opens the file, counts the rows and closes it again, every 2 ms, until STOP_FILE exists. Exit
// status 0 when at least one read answered, 1 otherwise, 2 for a wrong command line.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const std::filesystem::path stop = argv[2];
    int answered = 0;
    while (!std::filesystem::exists(stop)) {
        sqlite3* handle = nullptr;
        if (sqlite3_open_v2(argv[1], &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_exec(handle, "select count(*) from url", nullptr, nullptr, nullptr) ==
                SQLITE_OK)
            ++answered;
        sqlite3_close(handle);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return answered > 0 ? 0 : 1;
}
