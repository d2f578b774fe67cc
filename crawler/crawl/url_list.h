#pragma once
// A list of URLs to check one by one instead of a crawl from a start page: a text file of one
// URL a line, in UTF-8 or GBK.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

// A line of the file that gives no URL of the list.
struct UrlListProblem {
    enum class Kind { not_web_url, duplicate };
    Kind kind;
    int line;  // from 1
    Text text; // the line trimmed (GBK)
};

struct UrlList {
    TextList urls{}; // as normal_url writes them (GBK), in the file's order, each once
    std::vector<UrlListProblem> problems{}; // in the file's order
};

// The file's bytes as UTF-8 when they are valid UTF-8 (a leading BOM skipped), else as GBK.
// White space around a line is trimmed; blank lines and lines starting with "#" are skipped. A
// line that is no http or https address with a host, or names a URL listed before (normal_url),
// is a problem, each line once.
UrlList parse_url_list(std::string_view bytes);

// The file read and parsed; nothing when it cannot be read (missing, a folder, no access, or
// larger than a list can sensibly be).
std::optional<UrlList> read_url_list(const std::filesystem::path& file);

} // namespace sitecrawler
