#pragma once
// The site of a run, worked out once from the typed input: every later step reads it from here.
#include <filesystem>
#include <optional>

#include "common/text/text.h"

namespace sitecrawler {

struct RunSite {
    Text start_url{}; // the input as normal_url writes it
    Text host{};      // host_of_url of it (no root domain, no port): the host of every kept link
    Text site{};      // site_of_url of it (with a port that is not the default): the history's site
    std::filesystem::path article_dir{}; // program_dir/articles/<host>
};

// The site of `input` under `program_dir`; nothing when its host names no usable article folder
// (empty, "." or "..", or a name that would leave `articles`).
std::optional<RunSite> run_site(const std::filesystem::path& program_dir, const Text& input);

// program_dir/articles/<host>; nothing when `host` names no usable folder, as above.
std::optional<std::filesystem::path> article_dir_of_host(const std::filesystem::path& program_dir,
                                                         const Text& host);

} // namespace sitecrawler
