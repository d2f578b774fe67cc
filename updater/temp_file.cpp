#include "updater/temp_file.h"

#include <cstdio>
#include <cstdlib>

namespace updater {

std::filesystem::path temp_folder() {
    for (const char* variable : {"tmp", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "/tmp";
}

// FNV-1a, 64 bits: stable across runs and builds, which std::hash is not.
std::filesystem::path temp_file_name_for(const std::filesystem::path& folder,
                                         const std::string& url) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : url) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[32];
    std::snprintf(name, sizeof name, "~~%016llX.tmp", static_cast<unsigned long long>(hash));
    return folder / name;
}

std::optional<std::int64_t> temp_file_size(const std::filesystem::path& path) {
    const auto status = link_status_of(path);
    if (!status || !status->regular)
        return std::nullopt;
    return status->size;
}

FileHandle create_temp_file(const std::filesystem::path& path) {
    return create_new_file(path, 0600, WriteMode::appending);
}

FileHandle reopen_temp_file(const std::filesystem::path& path) {
    FileHandle file = open_for_appending(path);
    const auto status = file.valid() ? file.status() : std::nullopt;
    // Ours alone: a regular file of this user with no second name (a hard link to another file).
    if (!status || !status->regular || !status->owned_by_current_user() || status->links != 1)
        return FileHandle();
    return file;
}

} // namespace updater
