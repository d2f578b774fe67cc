/*
 * Picks the folder the data lives in and, for an installed copy, fills it on first use. The
 * program folder and the environment values go into prepare_data_directory(), which takes the
 * choice from data_directory_for() and touches the disk only when that is not the program folder
 * itself. Errors on the way are dropped, so a caller notices them by the absence of data.mdb.
 */
#include "common/platform/data_dir.h"

#include <cstdlib>
#include <system_error>

#include "common/platform/program_dir.h"

namespace fs = std::filesystem;

namespace {
std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool has_file(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(file, error);
}
} // namespace

bool has_database_file(const fs::path& data_dir) {
    return has_file(data_dir / "data.mdb");
}

DataEnvironment data_environment() {
    return {environment_value("XDG_DATA_HOME"), environment_value("HOME")};
}

bool is_installed_copy(const fs::path& program_dir) {
    return has_file(program_dir / installed_copy_mark);
}

fs::path data_directory_for(const fs::path& program_dir, const DataEnvironment& environment) {
    if (!is_installed_copy(program_dir))
        return program_dir;
    const fs::path xdg = environment.xdg_data_home;
    // An unset variable is an empty path, which is not absolute, so unset and relative values fall
    // through alike to HOME.
    if (xdg.is_absolute())
        return xdg / "sitecrawler";
    const fs::path home = environment.home;
    if (home.is_absolute())
        return home / ".local" / "share" / "sitecrawler";
    return program_dir;
}

fs::path prepare_data_directory(const fs::path& program_dir, const DataEnvironment& environment) {
    const fs::path data_dir = data_directory_for(program_dir, environment);
    if (data_dir == program_dir)
        return data_dir;
    std::error_code ignored; // a folder or copy that fails shows as a missing data.mdb
    fs::create_directories(data_dir, ignored);
    // A data.mdb already in the data folder is left alone; only a folder without one is seeded.
    if (!has_database_file(data_dir) && has_database_file(program_dir)) {
        // A copy under another name first, so that a cut-short copy is never taken for data.mdb.
        const fs::path partial = data_dir / "data.mdb.partial";
        if (fs::copy_file(program_dir / "data.mdb", partial, fs::copy_options::overwrite_existing,
                          ignored)) {
            // The copy carries the source's permission bits, which may be read-only, so the
            // owner's are widened before the rename.
            fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::add, ignored);
            fs::rename(partial, data_dir / "data.mdb", ignored);
        }
        // After a successful rename nothing is left at this name; otherwise this clears the
        // unfinished copy.
        fs::remove(partial, ignored);
    }
    return data_dir;
}

fs::path data_directory() {
    return prepare_data_directory(program_directory(), data_environment());
}
