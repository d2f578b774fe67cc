// sites.ini read as hostile input: the good sites kept, every bad line named with its number, a
// site with a bad line left out whole; and the file written back as it is read.
#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/watch/sites_file.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

using namespace sitecrawler;

namespace {
// Problem messages are GBK; as UTF-8 they compare with the literals of this source. Their order is
// that of the list.
std::vector<std::string> messages(const SitesList& list) {
    std::vector<std::string> texts;
    for (const SitesProblem& problem : list.problems)
        texts.push_back(gbk_to_utf8(sites_problem_message(problem)));
    return texts;
}

TEST(SitesFile, GoodSitesAreReadWithTheirBoxesPeriodAndTimeOfDay) {
    // One text mixes what a hand-edited file may hold: a byte order mark, a comment, CRLF and LF
    // line ends, blank lines, and checks parted by a comma or by a space.
    const SitesList list = parse_sites("\xEF\xBB\xBF# watched\n"
                                       "[shop]\r\n"
                                       "input = shop.test\n"
                                       "check = index, status originality\n"
                                       "min-words = 300\n"
                                       "every = 24\n"
                                       "at = 03:30\n"
                                       "\n"
                                       "[新闻]\n"
                                       "input = https://news.test/新/\n");
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(list.problems.empty()) << messages(list).front();
    ASSERT_EQ(list.sites.size(), 2u);
    EXPECT_EQ(list.sites[0], (WatchedSite{.name = "shop",
                                          .input = "shop.test",
                                          .checks = {"index", "status", "originality"},
                                          .min_words = 300,
                                          .every_hours = 24,
                                          .at_minute = 3 * 60 + 30}));
    // The file is UTF-8 and the values are kept in GBK. Keys the section leaves out keep the
    // defaults of WatchedSite.
    EXPECT_EQ(list.sites[1],
              (WatchedSite{.name = "新闻"_gbk, .input = "https://news.test/新/"_gbk}));
    // Writing the sites and reading them again must give equal sites, the GBK ones included.
    EXPECT_EQ(parse_sites(sites_text(list.sites)).sites, list.sites);
}

TEST(SitesFile, EveryBadLineIsNamedAndItsSiteLeftOut) {
    const SitesList list = parse_sites("input = early.test\n"
                                       "[ok]\ninput = ok.test\nevery = 2\n"
                                       "[hours]\ninput = a.test\nevery = 0\n"
                                       "[clock]\ninput = b.test\nat = 24:00\n"
                                       "[box]\ninput = c.test\ncheck = index --rm\n"
                                       "[key]\ninput = d.test\ncolour = red\n"
                                       "[plain]\ninput = e.test\njust words\n"
                                       "[none]\nevery = 5\n"
                                       "[ok]\ninput = twice.test\n"
                                       "[]\n"
                                       "[open\n");
    ASSERT_EQ(list.sites.size(), 1u);
    // Of two sections named ok the first stays; the second is refused at its header and its input
    // does not replace ok.test.
    EXPECT_EQ(list.sites[0].input, "ok.test");
    EXPECT_EQ(list.sites[0].every_hours, 2);
    EXPECT_EQ(messages(list), (std::vector<std::string>{
                                  "sites.ini第1行：不在任何网站小节内：input = early.test",
                                  "sites.ini第7行：every 的值无效：0",
                                  "sites.ini第10行：at 的值无效：24:00",
                                  "sites.ini第13行：check 的值无效：--rm",
                                  "sites.ini第16行：未知的键：colour",
                                  "sites.ini第19行：不是“键 = 值”：just words",
                                  "sites.ini第20行：网站 none 没有 input",
                                  "sites.ini第22行：网站名重复：ok",
                                  "sites.ini第24行：网站名为空",
                                  "sites.ini第25行：小节名缺少“]”：[open",
                              }));
}

TEST(SitesFile, AFileThatIsMissingOrNoListIsUnreadable) {
    const TempFolder folder;
    EXPECT_FALSE(read_sites_file(folder / "sites.ini").readable);
    // 2 << 20 is 2097152 bytes, all on one line. The file is refused as a whole instead of
    // yielding a problem for its line.
    write_whole_file(folder / "sites.ini", std::string(2 << 20, 'x'));
    EXPECT_FALSE(read_sites_file(folder / "sites.ini").readable);
    EXPECT_FALSE(read_sites_file(folder.path()).readable); // a folder at its name
    // The write goes over the refused file still lying at that name.
    ASSERT_TRUE(write_sites_file(folder / "sites.ini", {{.name = "a", .input = "a.test"}}));
    // The period is written even at its default of 24, while unset checks, word minimum and time
    // of day get no line. A blank line closes the section.
    EXPECT_EQ(read_whole_file(folder / "sites.ini"), "[a]\ninput = a.test\nevery = 24\n\n");
}

TEST(SitesFile, TimesOfDayAreHoursAndMinutes) {
    // A time is minutes since midnight: 3:05 is 3 * 60 + 5 = 185 and the last one, 23:59, is 1439.
    // The hour may have one digit, the minute needs two.
    for (const auto& [text, minute] :
         std::vector<std::pair<std::string, std::optional<int>>>{{"00:00", 0},
                                                                 {"3:05", 185},
                                                                 {"23:59", 1439},
                                                                 {"24:00", std::nullopt},
                                                                 {"12:60", std::nullopt},
                                                                 {"12", std::nullopt},
                                                                 {"12:5", std::nullopt},
                                                                 {"-1:00", std::nullopt},
                                                                 {"", std::nullopt}})
        EXPECT_EQ(parse_time_of_day(text), minute) << text;
    // Writing pads the hour, so a time read as 3:05 comes back as 03:05.
    EXPECT_EQ(time_of_day_text(185), "03:05");
}
} // namespace
