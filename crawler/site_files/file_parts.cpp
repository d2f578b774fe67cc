/*
 * Packs entries into as few files as their order allows under the limits, and supplies the
 * file-name helpers that the dead-link and sitemap writers share.
 */
#include "crawler/site_files/file_parts.h"

namespace sitecrawler {

std::vector<std::string> split_into_files(const std::vector<std::string>& entries,
                                          std::string_view head, std::string_view tail,
                                          UrlFileLimits limits) {
    const std::size_t frame = head.size() + tail.size();
    std::vector<std::string> files;
    std::string file;
    std::size_t in_file = 0;
    // Does nothing to the list while the current file holds no entry, so the final call adds no
    // file of head and tail alone when there were no entries.
    const auto close_file = [&] {
        if (in_file > 0)
            files.push_back(file.append(tail));
        file.assign(head);
        in_file = 0;
    };
    file.assign(head);
    for (const std::string& entry : entries) {
        if (frame + entry.size() > limits.bytes)
            continue;
        // Tested before the entry is added, with the tail counted, so a closed file stays within
        // the byte limit. With a limit of 2 URLs, five entries give files of 2, 2 and 1.
        if (in_file == limits.urls || file.size() + entry.size() + tail.size() > limits.bytes)
            close_file();
        file += entry;
        ++in_file;
    }
    close_file();
    return files;
}

bool has_extension(const std::filesystem::path& file, std::string_view lower) {
    const std::string extension = file.extension().string();
    if (extension.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const char c = extension[i];
        // Folds ASCII letters only, so `lower` must already be in lower case.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i])
            return false;
    }
    return true;
}

std::filesystem::path numbered_file(const std::filesystem::path& file, std::size_t n) {
    std::filesystem::path numbered = file;
    numbered.replace_filename(file.stem().u8string() + u8"-" +
                              std::filesystem::path(std::to_string(n)).u8string() +
                              file.extension().u8string());
    return numbered;
}

} // namespace sitecrawler
