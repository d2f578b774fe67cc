#pragma once
// Starting another program of the system.
#include <filesystem>

// Starts `program` as its own process without arguments, with this process's environment, and
// does not wait for it. False when it cannot be started.
bool start_program(const std::filesystem::path& program);
