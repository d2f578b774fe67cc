#include "common/platform/program_dir.h"

#include <system_error>

namespace {
std::filesystem::path program_file() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() / "sitecrawler" : path;
}
} // namespace

std::filesystem::path program_directory() {
    return program_file().parent_path();
}

std::string program_file_name() {
    return program_file().filename().string();
}
