/*
 * Reads the list of watched sites from INI text, gathering problems beside the sites it keeps, and
 * writes such a list back as text. parse_sites cuts the content into trimmed lines and feeds them
 * to SitesReader, which builds one section at a time and settles it when the next header or the
 * end comes. A bad line therefore drops its whole section but not the others. Keys and numbers are
 * handled as they stand in the UTF-8 text, while names, inputs and messages become GBK.
 */
#include "crawler/watch/sites_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/platform/atomic_file.h"
#include "common/text/charset.h"

namespace sitecrawler {

namespace {
// A list of sites is a few kilobytes; anything near this is no list of sites.
constexpr std::uintmax_t max_file_bytes = 1 << 20;
// 8784 hours, the longest period that the key every accepts.
constexpr int max_every_hours = 24 * 366;

// The carriage return is trimmed as well, so lines ending in CR LF read like those ending in LF.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::optional<int> whole_number(std::string_view text, int low, int high) {
    // Nine digits at most keep the value within an int, so stoi cannot throw. Signs, spaces and
    // decimal points fail the digit test.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int value = std::stoi(std::string(text));
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // The added space closes the last word, so nothing is left to store after the loop. Separators
    // in a row give no empty words: "index, status" gives two.
    for (char c : std::string(text) + ' ') {
        if (c == ' ' || c == ',' || c == '\t') {
            if (!word.empty())
                words.push_back(std::move(word));
            // A moved-from string has no promised content, so it is cleared before the next word
            // starts.
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// The sections as they are read: a site is kept only when all of its lines were good.
class SitesReader {
public:
    // Settles the last section, which no later header closes, then moves the list out; the reader
    // is not for use after this.
    SitesList finish() {
        end_section();
        return std::move(list_);
    }

    void read_line(int line, std::string_view text) {
        line_ = line;
        if (text.empty() || text.front() == '#' || text.front() == ';')
            return;
        if (text.front() == '[')
            return begin_section(text);
        // The first equals sign splits the line, so a value may hold more of them, as an address
        // with a query does.
        const auto equals = text.find('=');
        if (equals == std::string_view::npos)
            return problem("不是“键 = 值”："_gbk + utf8_to_gbk(text));
        if (!in_section_)
            return problem("不在任何网站小节内："_gbk + utf8_to_gbk(text));
        read_key(trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1)));
    }

private:
    void begin_section(std::string_view text) {
        // The former section is settled first, while site_, site_bad_ and section_line_ still
        // describe it.
        end_section();
        // Set before the header is checked, so that problem marks this section as bad and the
        // lines below a faulty header are still checked as its keys, not reported as outside a
        // section.
        in_section_ = true;
        site_ = WatchedSite{};
        site_bad_ = false;
        section_line_ = line_;
        if (text.back() != ']')
            return problem("小节名缺少“]”："_gbk + utf8_to_gbk(text));
        site_.name = utf8_to_gbk(trimmed(text.substr(1, text.size() - 2)));
        if (site_.name.empty())
            return problem("网站名为空"_gbk);
        if (std::find(names_.begin(), names_.end(), site_.name) != names_.end())
            return problem("网站名重复："_gbk + site_.name);
        names_.push_back(site_.name);
    }

    void end_section() {
        // A bad section has a problem listed already, so a lacking input is not reported on top of
        // it.
        if (!in_section_ || site_bad_)
            return;
        if (site_.input.empty()) {
            // Reported at the section's own header, because line_ may have moved on to the next
            // header or the last line.
            list_.problems.push_back({section_line_, "网站 "_gbk + site_.name + " 没有 input"_gbk});
            return;
        }
        list_.sites.push_back(std::move(site_));
    }

    // A key given twice takes its later value, but one bad value keeps the section out even when a
    // later line corrects it.
    void read_key(std::string_view key, std::string_view value) {
        if (key == "input") {
            site_.input = utf8_to_gbk(value);
            if (site_.input.empty())
                bad_value(key, value);
        } else if (key == "check") {
            read_checks(value);
        } else if (key == "min-words") {
            site_.min_words = whole_number(value, 0, 999999999);
            // Asks whether a number was read, not whether it is nonzero: 0 is a valid value.
            if (!site_.min_words)
                bad_value(key, value);
        } else if (key == "every") {
            const std::optional<int> hours = whole_number(value, 1, max_every_hours);
            if (!hours)
                return bad_value(key, value);
            site_.every_hours = *hours;
        } else if (key == "at") {
            site_.at_minute = parse_time_of_day(value);
            if (!site_.at_minute)
                bad_value(key, value);
        } else {
            problem("未知的键："_gbk + utf8_to_gbk(key));
        }
    }

    void read_checks(std::string_view value) {
        // A check line replaces the checks held so far, so a second one does not add to the first.
        site_.checks.clear();
        for (const std::string& word : words_of(value)) {
            const auto& names = watch_check_names();
            if (std::find(names.begin(), names.end(), word) == names.end())
                return bad_value("check", word);
            if (std::find(site_.checks.begin(), site_.checks.end(), word) == site_.checks.end())
                site_.checks.push_back(word);
        }
    }

    void bad_value(std::string_view key, std::string_view value) {
        problem(utf8_to_gbk(key) + " 的值无效："_gbk + utf8_to_gbk(value));
    }

    void problem(Text text) {
        list_.problems.push_back({line_, std::move(text)});
        // Before the first header there is no section to spoil, so the mark stays false there.
        site_bad_ = in_section_;
    }

    SitesList list_;
    std::vector<Text> names_; // every section seen, kept or not
    WatchedSite site_;
    bool in_section_ = false;
    bool site_bad_ = false;
    int line_ = 0;
    int section_line_ = 0;
};
} // namespace

std::filesystem::path sites_file(const std::filesystem::path& data_dir) {
    return data_dir / "sites.ini";
}

const std::vector<std::string>& watch_check_names() {
    static const std::vector<std::string> names = {"index", "status", "collect-unindexed",
                                                   "collect-all", "originality"};
    return names;
}

SitesList parse_sites(std::string_view content) {
    // A UTF-8 byte order mark is not removed by trimming and would hide the "[" of a header on the
    // first line.
    if (content.starts_with("\xEF\xBB\xBF"))
        content.remove_prefix(3);
    SitesReader reader;
    int line = 0;
    while (!content.empty()) {
        const auto end = content.find('\n');
        reader.read_line(++line, trimmed(content.substr(0, end)));
        // The line feed goes with its line. A last line without one takes all that is left, which
        // ends the loop.
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    }
    return reader.finish();
}

SitesList read_sites_file(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    // Marked as unreadable, to differ from an empty file, which gives an empty list without
    // problems.
    if (error || size > max_file_bytes || !in)
        return {.readable = false};
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return {.readable = false};
    return parse_sites(content.str());
}

// Writes the keys that read_key understands. Unset optional values get no line, since an empty
// value would be refused on reading.
std::string sites_text(const std::vector<WatchedSite>& sites) {
    std::string text;
    for (const WatchedSite& site : sites) {
        text += "[" + gbk_to_utf8(site.name) + "]\ninput = " + gbk_to_utf8(site.input) + "\n";
        std::string checks;
        for (const std::string& check : site.checks)
            checks += (checks.empty() ? "" : " ") + check;
        if (!checks.empty())
            text += "check = " + checks + "\n";
        if (site.min_words)
            text += "min-words = " + std::to_string(*site.min_words) + "\n";
        text += "every = " + std::to_string(site.every_hours) + "\n";
        if (site.at_minute)
            text += "at = " + time_of_day_text(*site.at_minute) + "\n";
        text += "\n";
    }
    return text;
}

bool write_sites_file(const std::filesystem::path& file, const std::vector<WatchedSite>& sites) {
    return target_replaced(
        replace_file_contents(file, sites_text(sites), {.keep_target_mode = true}));
}

std::optional<int> parse_time_of_day(std::string_view text) {
    const auto colon = text.find(':');
    // One or two digits before the colon and two after it: "8:05" and "08:05" both give 485, while
    // "8:5" is refused.
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    const std::optional<int> hour = whole_number(text.substr(0, colon), 0, 23);
    const std::optional<int> minute = whole_number(text.substr(colon + 1), 0, 59);
    if (!hour || !minute)
        return std::nullopt;
    return *hour * 60 + *minute;
}

// Both parts are padded to two digits, so 485 gives "08:05", which parse_time_of_day turns back
// into 485.
std::string time_of_day_text(int minute) {
    const auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return two(minute / 60) + ":" + two(minute % 60);
}

Text sites_problem_message(const SitesProblem& problem) {
    return "sites.ini第"_gbk + std::to_string(problem.line) + "行："_gbk + problem.text;
}

} // namespace sitecrawler
