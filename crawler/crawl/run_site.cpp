/*
 * Turns typed input into the URL, host, site and article folder of a run. Host and site both come
 * from the normalized URL, and a host without a usable folder ends it before the rest is filled
 * in.
 */
#include "crawler/crawl/run_site.h"

#include "common/platform/file_names.h"
#include "crawler/crawl/host.h"

namespace sitecrawler {

std::optional<std::filesystem::path> article_dir_of_host(const std::filesystem::path& program_dir,
                                                         const Text& host) {
    if (trim_spaces(host).empty() || host == "." || host == ".." ||
        host.find_first_of("/\\") != Text::npos)
        return std::nullopt;
    std::filesystem::path folder = path_from_gbk(host);
    // Checked again as the platform splits the path: joined below, a folder with a root would
    // replace program_dir.
    if (folder.has_parent_path() || folder.filename() != folder)
        return std::nullopt;
    return program_dir / "articles" / folder;
}

std::optional<RunSite> run_site(const std::filesystem::path& program_dir, const Text& input) {
    RunSite site{.start_url = normal_url(input)};
    site.host = host_of_url(site.start_url);
    std::optional<std::filesystem::path> folder = article_dir_of_host(program_dir, site.host);
    if (!folder)
        return std::nullopt;
    site.site = site_of_url(site.start_url);
    site.article_dir = std::move(*folder);
    return site;
}

} // namespace sitecrawler
