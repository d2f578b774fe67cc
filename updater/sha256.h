#pragma once
#include <filesystem>
#include <string>

namespace updater {

// The SHA-256 of a file's contents as 64 lower-case hex digits; empty when it cannot be read.
std::string sha256_of_file(const std::filesystem::path& file);

} // namespace updater
