#pragma once
#include <filesystem>

// The folder of the running program file: every file of the system lives there.
std::filesystem::path program_directory();

// The running program file's own name (no folder).
std::string program_file_name();
