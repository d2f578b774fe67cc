#pragma once
// Whole files as bytes, for tests that set up or look at what a program wrote.
#include <cstddef>
#include <filesystem>
#include <string>

std::string read_whole_file(const std::filesystem::path& file); // empty when there is none
void write_whole_file(const std::filesystem::path& file, const std::string& bytes);
// How often `part` stands in `text` (overlapping ones too), e.g. a message in a program's output.
std::size_t occurrences(const std::string& text, const std::string& part);
