#pragma once
// Whole files as bytes, for tests that set up or look at what a program wrote.
#include <filesystem>
#include <string>

std::string read_whole_file(const std::filesystem::path& file); // empty when there is none
void write_whole_file(const std::filesystem::path& file, const std::string& bytes);
