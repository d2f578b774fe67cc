// Extraction of the update archive. Input: a zip archive. It is extracted into a staging folder
// a few levels below this process's own temporary folder, which is then emptied again.
#include <fstream>

#include "fuzz/fuzz_support.h"
#include "updater/archive_extract.h"

namespace {
namespace fs = std::filesystem;

// Small caps: the extraction's own checks are what is under test, not the disk.
constexpr ExtractLimits limits = {1 << 20, 256};

const FuzzFolder& folder() {
    static const FuzzFolder folder;
    return folder;
}

void write_file(const fs::path& file, std::string_view contents) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    require(static_cast<bool>(out));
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
    write_file(archive, input_text(data, size));

    const auto files = extract_to_staging(archive, staging, limits);
    check_tree(root, archive, staging);
    if (files)
        for (const fs::path& file : *files)
            require(fs::is_regular_file(fs::symlink_status(staging / file)));
    fs::remove_all(staging);
    return 0;
}
