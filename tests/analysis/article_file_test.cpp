#include "crawler/analysis/article_file.h"

#include <fstream>
#include <sstream>

#include "tests/analysis/analysis_fixture.h"
#include "tests/support/files.h"

using namespace sitecrawler;

namespace {
Text gbk(const std::string& utf8) {
    return utf8_to_gbk(utf8);
}

bool is_utf8_boundary_cut(const std::string& name) {
    return gbk_to_utf8(utf8_to_gbk(name)) == name;
}
} // namespace

TEST(ArticleFilePath, NamesTheFileByRatioAndTitle) {
    const std::filesystem::path folder = "/tmp/articles/site";
    EXPECT_EQ(article_file_path(folder, gbk("新闻标题"), Text("0.6667")),
              folder / "原创度0.6667新闻标题.txt");
    EXPECT_EQ(article_file_path(folder, gbk("新闻标题"), std::nullopt), folder / "新闻标题.txt");
}

TEST(ArticleFilePath, DropsControlCharactersAndSlashesAndStaysInTheFolder) {
    const std::filesystem::path folder = "/tmp/articles/site";
    const struct {
        std::string title;
        std::string name;
    } cases[] = {
        {"新闻\t标题\r\n", "新闻标题.txt"},
        {"../../etc/passwd", "....etcpasswd.txt"},
        {"a/b\x7f", "ab.txt"},
    };
    for (const auto& c : cases) {
        const auto path = article_file_path(folder, gbk(c.title), std::nullopt);
        EXPECT_EQ(path.filename().string(), c.name) << c.title;
        EXPECT_EQ(path.parent_path(), folder) << c.title;
    }
}

// A title reduced to nothing (English or numeric) would give the hidden ".txt" shared by all.
TEST(ArticleFilePath, ATitleThatLeavesNoNameIsUntitled) {
    const std::filesystem::path folder = "/tmp/articles/site";
    const struct {
        std::string title;
        std::optional<Text> ratio;
        std::string name;
    } cases[] = {
        {"", std::nullopt, "无标题.txt"},
        {"", Text("0.5"), "原创度0.5无标题.txt"},
        {"\t\r\n", std::nullopt, "无标题.txt"},
        {"\t/", Text("1"), "原创度1无标题.txt"},
        {"新闻标题", std::nullopt, "新闻标题.txt"},
        {"新闻标题", Text("0.5"), "原创度0.5新闻标题.txt"},
        {"无", std::nullopt, "无.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(article_file_path(folder, gbk(c.title), c.ratio), folder / c.name) << c.title;
}

TEST(ArticleFilePath, CutsLongTitlesAtACharacterBoundary) {
    const std::filesystem::path folder = "/tmp/articles/site";
    std::string title;
    for (int i = 0; i < 150; ++i) // 300 GBK bytes, 450 in UTF-8
        title += "标";
    for (const auto& ratio : {std::optional<Text>(), std::optional<Text>("0.5")}) {
        const std::string name = article_file_path(folder, gbk(title), ratio).filename().string();
        EXPECT_LE(name.size(), max_file_name_bytes);
        EXPECT_GT(name.size(), max_file_name_bytes - 3);
        EXPECT_TRUE(name.ends_with(".txt"));
        EXPECT_TRUE(is_utf8_boundary_cut(name.substr(0, name.size() - 4)));
    }
}

TEST(AppendLineToFile, AppendsTheTextAndCrLfKeepingWhatIsThere) {
    TempFolder folder;
    const auto path = folder.path() / "new" / "a.txt";
    EXPECT_TRUE(append_line_to_file(path, gbk("第一篇")));
    EXPECT_TRUE(append_line_to_file(path, gbk("第二篇")));
    EXPECT_EQ(read_whole_file(path), gbk("第一篇") + "\r\n" + gbk("第二篇") + "\r\n");
}

TEST(AppendLineToFile, ReportsAFileThatCannotBeWritten) {
    TempFolder folder;
    EXPECT_FALSE(append_line_to_file(folder.path(), "text"));
}

TEST(FileHoldsLine, FindsTheTextAsAnAppendLeftIt) {
    TempFolder folder;
    const auto file = folder.path() / "a.txt";
    EXPECT_FALSE(file_holds_line(file, "one"));
    ASSERT_TRUE(append_line_to_file(file, "one"));
    ASSERT_TRUE(append_line_to_file(file, "two"));
    EXPECT_TRUE(file_holds_line(file, "one"));
    EXPECT_TRUE(file_holds_line(file, "two"));
    EXPECT_FALSE(file_holds_line(file, "three"));
    EXPECT_FALSE(file_holds_line(file, "one\r\ntwo\r\nthree"));
}

// The digest is kept over runs: it must not change between builds or machines.
TEST(ArticleDigest, IsTheLengthAndTheFnvHashOfTheText) {
    EXPECT_EQ(article_digest(""), "0:cbf29ce484222325");
    EXPECT_EQ(article_digest("a"), "1:af63dc4c8601ec8c");
    EXPECT_NE(article_digest("ab"), article_digest("ba"));
}
