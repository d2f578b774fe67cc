#pragma once
// The pages of each watched site that said noindex at its last watched run. data.mdb keeps the
// page facts of the current run only, and the history keeps none of them, so the watch keeps
// this much itself (watch-noindex.txt in the data folder: "SITE<tab>URL" a line, UTF-8, and
// "SITE<tab>" for a site whose run it saw) to tell a page that newly says noindex from one that
// always did.
#include <filesystem>
#include <optional>

#include "crawler/watch/site_alerts.h"

namespace sitecrawler {

class UrlStore;

std::filesystem::path noindex_memory_file(const std::filesystem::path& data_dir);

// The pages of the run in data.mdb whose facts say noindex.
NoindexPages noindex_pages_of_run(UrlStore& store);

// What the file keeps of `site_host`; nothing when it saw no run of the site (or is missing,
// unreadable or oversized).
std::optional<NoindexPages> remembered_noindex(const std::filesystem::path& file,
                                               const Text& site_host);
// `pages` in place of what the file kept of `site_host`, the other sites' lines kept.
bool remember_noindex(const std::filesystem::path& file, const Text& site_host,
                      const NoindexPages& pages);

} // namespace sitecrawler
