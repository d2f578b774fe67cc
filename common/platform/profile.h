#pragma once
// Profile strings over an INI file (set.ini): sections and keys as named, UTF-8 on disk, GBK at
// this interface. A write changes one key and keeps every other section, key and comment.
#include <filesystem>

#include "common/text/text.h"

// The value of `key` in `section`, or `default_value` when the file, section or key is missing.
Text profile_read(const std::filesystem::path& ini, const Text& section, const Text& key,
                  const Text& default_value = {});

// Writes one key, creating the file and the section when missing. False when it cannot be written.
bool profile_write(const std::filesystem::path& ini, const Text& section, const Text& key,
                   const Text& value);
