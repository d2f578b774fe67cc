/*
 * Writes prepared contents to disk for both kinds of site file.
 */
#include "crawler/site_files/site_file_outcome.h"

#include "common/text/charset.h"
#include "crawler/results/file_replace.h"

namespace sitecrawler {

Text message_cannot_read_pages() {
    return "导出失败：无法读取 data.mdb 中的页面信息"_gbk;
}

void write_site_files(const std::vector<std::pair<std::filesystem::path, std::string>>& contents,
                      SiteFileOutcome& outcome) {
    for (const auto& [file, content] : contents) {
        // Overwritten on each pass, so after a failure it holds that file's result, while `files`
        // still lists those written before it.
        outcome.written = write_file_replacing(file, content);
        if (!outcome.written.ok)
            return;
        outcome.files.push_back(file);
    }
}

} // namespace sitecrawler
