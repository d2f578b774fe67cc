// Every key the programs declare is documented in the README with the same default, and the
// README documents no key the programs do not declare: the table of section "settings" under
// "## Settings" and the paragraph on section "update".
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/net/http_profile.h"
#include "crawler/crawl/diagnosis_settings.h"
#include "crawler/crawl/run_settings.h"
#include "crawler/push/push_settings.h"
#include "crawler/watch/alert_webhook.h"
#include "updater/update_settings.h"

using namespace sitecrawler;

using namespace updater;

namespace {
using KeyName = std::pair<std::string, std::string>; // section, key
using Defaults = std::map<KeyName, std::string>;

// A file that cannot be opened yields no lines, which the minimum sizes in the first test turn
// into a failure.
std::vector<std::string> readme_lines() {
    std::ifstream in(README_FILE);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines of the "## Settings" section, up to the next heading.
std::vector<std::string> settings_section() {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : readme_lines()) {
        // "### " does not match, so subsections stay inside; the "## " lines themselves are
        // dropped.
        if (line.rfind("## ", 0) == 0) {
            inside = line.rfind("## Settings", 0) == 0;
            continue;
        }
        if (inside)
            section.push_back(line);
    }
    return section;
}

// Empty parts are kept, and a text without the separator comes back as one part: "a, b" at ", "
// gives "a" and "b". The separator must not be empty.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    // Empty or all blanks; substr() from npos would throw.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "`x`" is the literal default x; prose ("(system store)", "the announcement page") is none.
std::string literal_default(const std::string& cell) {
    static const std::regex literal("`([^`]*)`");
    std::smatch match;
    // The whole cell must be one quoted literal: "`5`" gives 5, while "`5` seconds" gives an empty
    // string, the same as prose.
    return std::regex_match(cell, match, literal) ? match[1].str() : std::string();
}

// Rows "| `key`[, `key`] | default[, default] | meaning |" of the tables, each of the section
// that the last paragraph beginning "Section `name`" names ("settings" before any).
Defaults table_defaults(const std::vector<std::string>& section) {
    static const std::regex key("`([a-z0-9_]+)`");
    static const std::regex section_start("^Section `([a-z0-9_]+)`");
    Defaults defaults;
    std::string table_section = "settings";
    for (const std::string& line : section) {
        std::smatch named;
        if (std::regex_search(line, named, section_start))
            table_section = named[1].str();
        // Only rows whose first cell opens with a quoted key count; a plain header row or a line
        // of dashes fails this.
        if (line.rfind("| `", 0) != 0)
            continue;
        // Splitting "| `a`, `b` | `1`, `2` | text |" gives "| `a`, `b`", "`1`, `2`" and "text |":
        // the outer bars stay, which the key search ignores.
        const std::vector<std::string> cells = split(line, " | ");
        if (cells.size() < 3)
            continue;
        std::vector<std::string> keys;
        for (std::sregex_iterator it(cells[0].begin(), cells[0].end(), key), end; it != end; ++it)
            keys.push_back((*it)[1].str());
        std::vector<std::string> values = split(cells[1], ", ");
        // A shared default such as "`5`" for two keys goes to both, and one key whose default
        // itself holds ", " gets its cell back whole.
        if (values.size() != keys.size())
            values.assign(keys.size(), cells[1]);
        for (std::size_t i = 0; i < keys.size(); ++i)
            defaults[{table_section, keys[i]}] = literal_default(trim(values[i]));
    }
    return defaults;
}

// "`key` (what it is; default N)" in the paragraph that begins "Section `update`".
Defaults update_paragraph_defaults(const std::vector<std::string>& section) {
    // Lines are joined with blanks, so an entry wrapped over two lines still matches; an empty
    // line ends the paragraph.
    std::string paragraph;
    for (const std::string& line : section) {
        if (line.rfind("Section `update`", 0) == 0)
            paragraph = line;
        else if (!paragraph.empty() && line.empty())
            break;
        else if (!paragraph.empty())
            paragraph += ' ' + line;
    }
    // The description runs to the first closing parenthesis, so it cannot contain one of its own.
    static const std::regex entry("`([a-z0-9_]+)` \\(([^)]*)\\)");
    static const std::regex stated_default("default ([0-9]+)");
    Defaults defaults;
    for (std::sregex_iterator it(paragraph.begin(), paragraph.end(), entry), end; it != end; ++it) {
        // Kept in a variable because `value` points into it: "seconds; default 30" gives "30", and
        // a description without a numeric default gives an empty string.
        const std::string meaning = (*it)[2].str();
        std::smatch value;
        defaults[{"update", (*it)[1].str()}] =
            std::regex_search(meaning, value, stated_default) ? value[1].str() : std::string();
    }
    return defaults;
}

Defaults declared_defaults() {
    Defaults defaults;
    std::vector<SettingDescription> all = crawler_setting_descriptions();
    for (auto part :
         {diagnosis_setting_descriptions(), http_setting_descriptions(),
          update_setting_descriptions(), push_setting_descriptions(), watch_setting_descriptions()})
        all.insert(all.end(), part.begin(), part.end());
    for (const SettingDescription& setting : all) {
        // emplace leaves an existing entry alone and reports false, so a key declared twice is
        // caught, which plain assignment would hide.
        const bool added =
            defaults.emplace(KeyName{setting.section, setting.key}, setting.default_text).second;
        EXPECT_TRUE(added) << setting.section << "/" << setting.key << " is declared twice";
    }
    return defaults;
}

// Guards the parsers: if they matched nothing, the search for undeclared keys in the next test
// would have nothing to look at.
TEST(ReadmeSettingsTest, FindsTheTableAndTheUpdateParagraph) {
    const std::vector<std::string> section = settings_section();
    EXPECT_GE(table_defaults(section).size(), 10u);
    EXPECT_GE(update_paragraph_defaults(section).size(), 5u);
}

TEST(ReadmeSettingsTest, DocumentsEveryDeclaredKeyWithItsDefault) {
    const std::vector<std::string> section = settings_section();
    Defaults documented = table_defaults(section);
    // merge adds only keys the table lacks, so the table's default wins where both have one.
    documented.merge(update_paragraph_defaults(section));
    const Defaults declared = declared_defaults();
    for (const auto& [name, value] : declared) {
        const auto found = documented.find(name);
        // Fatal, since the next line dereferences `found`; a wrong default only marks the test as
        // failed and lets the loop go on.
        ASSERT_NE(found, documented.end()) << name.first << "/" << name.second << " undocumented";
        // A default given as prose was read as empty, so it matches only an empty declared
        // default.
        EXPECT_EQ(found->second, value) << name.first << "/" << name.second;
    }
    for (const auto& [name, value] : documented)
        EXPECT_TRUE(declared.count(name)) << name.first << "/" << name.second << " not declared";
}
// The soft_404_pattern's default, whose "|" no table cell shows, stands in the block below the
// table.
TEST(ReadmeSettingsTest, ShowsTheDefaultSoftNotFoundPattern) {
    const std::vector<std::string> section = settings_section();
    const auto heading =
        std::find(section.begin(), section.end(), "The default `soft_404_pattern`:");
    ASSERT_NE(heading, section.end());
    // Makes heading + 3 readable: the layout is the heading, one line left unchecked, the opening
    // fence, then the pattern.
    ASSERT_GE(section.end() - heading, 4);
    EXPECT_EQ(*(heading + 2), "```");
    EXPECT_EQ(*(heading + 3), diagnosis_setting::soft_404_pattern.fallback);
}
} // namespace
