#pragma once
// The sites watched on a schedule (sites.ini in the data folder): a section a site with its input,
// its check boxes named as the headless flags name them, how many hours apart its runs are and an
// optional time of day. The file is read as hostile input: every line that cannot be used is
// named, and a site with a bad line is left out whole rather than run with half its options.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

struct WatchedSite {
    Text name{};  // the section (GBK)
    Text input{}; // the domain or start URL, as the input box takes it (GBK)
    // The boxes checked, by their flags without "--" ("index", "status", "collect-unindexed",
    // "collect-all", "originality"); every other box starts unchecked.
    std::vector<std::string> checks{};
    std::optional<int> min_words{};
    int every_hours = 24;
    std::optional<int> at_minute{}; // the time of day, in minutes after midnight (local time)
    bool operator==(const WatchedSite&) const = default;
};

struct SitesProblem {
    int line = 0;
    Text text{}; // what is wrong (GBK)
    bool operator==(const SitesProblem&) const = default;
};

struct SitesList {
    std::vector<WatchedSite> sites{};
    std::vector<SitesProblem> problems{}; // in the order of the lines
    bool readable = true;                 // false: the file is missing, too large or unreadable
};

std::filesystem::path sites_file(const std::filesystem::path& data_dir); // data_dir/sites.ini

// The flag names a site's `check` key takes, in the window's order.
const std::vector<std::string>& watch_check_names();

SitesList parse_sites(std::string_view content);
SitesList read_sites_file(const std::filesystem::path& file);

// The file's text for `sites`, as parse_sites reads it back.
std::string sites_text(const std::vector<WatchedSite>& sites);
bool write_sites_file(const std::filesystem::path& file, const std::vector<WatchedSite>& sites);

// "HH:MM" of a time of day and back; nothing for anything else.
std::optional<int> parse_time_of_day(std::string_view text);
std::string time_of_day_text(int minute);

// The message of a problem: "sites.ini第N行：" and its text (GBK).
Text sites_problem_message(const SitesProblem& problem);

} // namespace sitecrawler
