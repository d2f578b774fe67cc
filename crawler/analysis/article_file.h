#pragma once
// Accepted articles as .txt files below the run's article folder, one file per title.
#include <filesystem>
#include <optional>

#include "common/text/text.h"

namespace sitecrawler {

// Longest file name the file system takes, in UTF-8 bytes.
constexpr std::size_t max_file_name_bytes = 255;

// "原创度" + ratio + title + ".txt" with an originality ratio, title + ".txt" without; converted to
// the platform's encoding, control characters and "/" dropped, cut at a character boundary to
// max_file_name_bytes. A title that leaves nothing is named "无标题". The result always lies
// directly in `folder`.
std::filesystem::path article_file_path(const std::filesystem::path& folder, const Text& title,
                                        const std::optional<Text>& originality);

// Appends `text` and CR LF to the file, creating it (and its folder) when missing.
bool append_line_to_file(const std::filesystem::path& path, const Text& text);

// Whether the file holds `text` followed by CR LF, as append_line_to_file left it.
bool file_holds_line(const std::filesystem::path& path, const Text& text);

// A short fingerprint of an article's text (its length and a 64-bit FNV-1a hash, in hex), the
// same in every run and on every machine.
Text article_digest(const Text& text);

} // namespace sitecrawler
