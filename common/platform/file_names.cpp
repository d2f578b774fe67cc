/*
 * Routes names through the charset converters, with UTF-8 as the path side's encoding.
 */
#include "common/platform/file_names.h"

#include "common/text/charset.h"

std::filesystem::path path_from_gbk(const Text& name) {
    return std::filesystem::path(gbk_to_utf8(name));
}

Text gbk_from_path(const std::filesystem::path& path) {
    return utf8_to_gbk(path.string());
}
