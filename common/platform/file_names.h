#pragma once
// File names are GBK in the text model and UTF-8 on the platform: convert at the call.
#include <filesystem>

#include "common/text/text.h"

std::filesystem::path path_from_gbk(const Text& name);
Text gbk_from_path(const std::filesystem::path& path);
