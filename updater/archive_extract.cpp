#include "updater/archive_extract.h"

#include <memory>
#include <set>
#include <system_error>
#include <zip.h>

#include "common/platform/file_handle.h"

namespace updater {

namespace {
struct ArchiveDeleter {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryDeleter {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

struct EntryKind {
    bool symlink = false;
    bool executable = false;
};

EntryKind entry_kind(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    EntryKind kind;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 ||
        system != ZIP_OPSYS_UNIX)
        return kind;
    // The entry's Unix mode, as the archive format defines its bits (not the host's).
    constexpr std::uint32_t type_bits = 0170000;
    constexpr std::uint32_t symlink_type = 0120000;
    const std::uint32_t mode = attributes >> 16;
    kind.symlink = (mode & type_bits) == symlink_type;
    kind.executable = (mode & 0111) != 0;
    return kind;
}

// Copies one entry into a new file; counts its bytes against the cap as they come.
bool extract_entry(zip_t* archive, zip_uint64_t index, const std::filesystem::path& target,
                   bool executable, std::uint64_t& total, std::uint64_t cap) {
    std::unique_ptr<zip_file_t, EntryDeleter> entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return false;
    const FileHandle out = create_new_file(target, executable ? 0755 : 0644);
    if (!out.valid())
        return false;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        total += static_cast<std::uint64_t>(got);
        if (total > cap || !out.write_all(buffer.data(), static_cast<std::size_t>(got)))
            return false;
    }
}
} // namespace

std::optional<std::filesystem::path> safe_entry_path(const std::string& name) {
    std::string slashed = name;
    for (char& c : slashed) {
        if (c == '\\')
            c = '/';
    }
    const bool drive = slashed.size() >= 2 && slashed[1] == ':';
    if (slashed.empty() || slashed.front() == '/' || drive ||
        slashed.find('\0') != std::string::npos)
        return std::nullopt;
    std::filesystem::path relative;
    std::size_t start = 0;
    while (start <= slashed.size()) {
        std::size_t end = slashed.find('/', start);
        if (end == std::string::npos)
            end = slashed.size();
        const std::string part = slashed.substr(start, end - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            relative /= part;
        start = end + 1;
    }
    if (relative.empty())
        return std::nullopt;
    return relative;
}

std::optional<std::vector<std::filesystem::path>>
extract_to_staging(const std::filesystem::path& archive_file, const std::filesystem::path& staging,
                   const ExtractLimits& limits) {
    int error = 0;
    std::unique_ptr<zip_t, ArchiveDeleter> archive(
        zip_open(archive_file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    std::error_code failed;
    if (!archive || !std::filesystem::create_directory(staging, failed))
        return std::nullopt;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.max_entries)
        return std::nullopt;
    std::vector<std::filesystem::path> files;
    std::set<std::filesystem::path> seen;
    std::uint64_t total = 0;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        const char* raw_name = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        const std::string name = raw_name ? raw_name : "";
        const auto relative = safe_entry_path(name);
        const EntryKind kind = entry_kind(archive.get(), index);
        if (!relative || kind.symlink || !seen.insert(*relative).second)
            return std::nullopt;
        const auto target = staging / *relative;
        const bool directory = name.back() == '/' || name.back() == '\\';
        std::filesystem::create_directories(directory ? target : target.parent_path(), failed);
        if (failed)
            return std::nullopt;
        if (directory)
            continue;
        if (!extract_entry(archive.get(), index, target, kind.executable, total,
                           limits.max_total_bytes))
            return std::nullopt;
        files.push_back(*relative);
    }
    return files;
}

} // namespace updater
