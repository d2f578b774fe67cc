#pragma once
// A file that the command line names for output, checked before the run begins, so that a bad
// name is refused at once and not after hours of crawling and analysis.
#include <filesystem>

#include "common/text/text.h"

namespace sitecrawler {

// Empty when the file can be written as far as can be told beforehand: its folder exists and
// this process can create a file there (tried: a file is made and removed), and the name is no
// folder nor a file it cannot open for writing.
// Otherwise the message (GBK): "无法写入文件：" + file + why.
Text output_file_error(const std::filesystem::path& file);

// "无法写入文件：" + file (GBK): a file that could not be written, found before or after the run.
Text unwritable_file_message(const std::filesystem::path& file);

} // namespace sitecrawler
