// Extraction of the update archive. Input: a zip archive, or the entries of one (see
// make_archive). It is extracted into a staging folder a few levels below this process's own
// temporary folder, which is then emptied again.
#include <zip.h>

#include <cstdlib>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "tests/support/temp_folder.h"
#include "updater/archive_extract.h"

using namespace updater;

namespace {
namespace fs = std::filesystem;

// Small caps: the extraction's own checks are what is under test, not the disk.
constexpr ExtractLimits limits = {1 << 20, 256};

constexpr std::size_t most_entries_made = 64;

struct ArchiveDeleter {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// An input that is no zip ("PK" first) lists the entries of one, a line each: the mode in octal, a
// space, the name ("100644 docs/read.txt", "120777 link"); each entry holds its own line. The
// archive is made from them, so that the fuzzer reaches the checks of names and kinds behind the
// archive's checksums, which it cannot see into.
bool make_archive(const fs::path& file, std::string_view lines) {
    int error = 0;
    std::unique_ptr<zip_t, ArchiveDeleter> archive(
        zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive)
        return false;
    for (std::size_t made = 0; made < most_entries_made && !lines.empty(); ++made) {
        const std::string_view line = lines.substr(0, lines.find('\n'));
        lines.remove_prefix(std::min(line.size() + 1, lines.size()));
        const std::size_t space = line.find(' ');
        const std::string name(line.substr(std::min(space + 1, line.size())));
        if (space == std::string_view::npos || name.empty() || name.find('\0') != std::string::npos)
            continue;
        const auto mode = std::strtoul(std::string(line.substr(0, space)).c_str(), nullptr, 8);
        zip_source_t* source = zip_source_buffer(archive.get(), line.data(), line.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_GUESS) : -1;
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        zip_file_set_external_attributes(archive.get(), static_cast<zip_uint64_t>(index), 0,
                                         ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(mode << 16));
    }
    if (zip_close(archive.get()) != 0)
        return false;
    archive.release(); // closed
    return true;
}

// One folder per process, so that parallel fuzzing jobs do not meet; removed at exit.
const TempFolder& folder() {
    static const TempFolder folder;
    return folder;
}

bool is_inside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// Nothing was written outside the staging folder, and no symbolic link inside it.
void check_tree(const fs::path& root, const fs::path& archive, const fs::path& staging) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& path = entry.path();
        require(!entry.is_symlink());
        require(path == archive || is_inside(staging, path) || path == staging ||
                is_inside(path, staging));
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& root = folder().path();
    const fs::path archive = root / "update.zip";
    const fs::path staging = root / "a/b/c/staging";
    fs::create_directories(staging.parent_path());
    const std::string_view input = input_text(data, size);
    if (input.starts_with("PK"))
        write_file(archive, input);
    else if (!make_archive(archive, input))
        return 0;

    const auto files = extract_to_staging(archive, staging, limits);
    check_tree(root, archive, staging);
    if (files)
        for (const fs::path& file : *files)
            require(fs::is_regular_file(fs::symlink_status(staging / file)));
    fs::remove_all(staging);
    return 0;
}
