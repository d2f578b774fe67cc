/*
 * Checks the unpacking of update archives on two levels: safe_entry_path judges a single entry
 * name, and extract_to_staging unpacks whole archives that make_zip builds. Both return an empty
 * optional when they refuse. The refusal tests also look for files beside and above the staging
 * folder, since a failed result alone would not show that nothing was written there.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/updater/updater_fixtures.h"
#include "updater/archive_extract.h"

using namespace updater;

namespace {
struct EntryPathCase {
    const char* name;
    const char* expected; // nullptr: refused
};

class UpdateArchiveEntryPaths : public testing::TestWithParam<EntryPathCase> {};

TEST_P(UpdateArchiveEntryPaths, StayInsideTheTargetFolderOrAreRefused) {
    const auto path = safe_entry_path(GetParam().name);
    // The message may dereference path because GoogleTest evaluates it only when the check fails,
    // which here means that path has a value.
    if (GetParam().expected == nullptr)
        EXPECT_FALSE(path.has_value()) << path->string();
    else
        EXPECT_EQ(path.value_or("<refused>"), GetParam().expected);
}

// A ".." is refused even where the path would not leave the folder, as in "a/..". Backslashes
// count as separators, so "..\\evil" is treated like "../evil". A name that leaves nothing, such
// as "./", is refused too.
INSTANTIATE_TEST_SUITE_P(
    Names, UpdateArchiveEntryPaths,
    testing::Values(EntryPathCase{"sitecrawler", "sitecrawler"},
                    EntryPathCase{"resources/skin.qss", "resources/skin.qss"},
                    EntryPathCase{"./a//b", "a/b"},
                    EntryPathCase{"docs\\read.txt", "docs/read.txt"},
                    EntryPathCase{"../evil", nullptr}, EntryPathCase{"a/../../evil", nullptr},
                    EntryPathCase{"a/..", nullptr}, EntryPathCase{"..\\evil", nullptr},
                    EntryPathCase{"/etc/passwd", nullptr}, EntryPathCase{"\\evil", nullptr},
                    EntryPathCase{"C:/Windows/evil", nullptr}, EntryPathCase{"c:evil", nullptr},
                    EntryPathCase{"", nullptr}, EntryPathCase{"./", nullptr}));

TEST(UpdateArchiveExtract, WritesFilesFoldersAndKeepsTheExecutableBit) {
    TempFolder temp;
    // The third value is the Unix mode in octal with the file type in its upper digits: 0100755 is
    // a regular file with rwxr-xr-x, 040755 a folder.
    write_whole_file(temp / "a.zip", make_zip({{"sitecrawler", "binary", 0100755},
                                               {"resources/", "", 040755},
                                               {"resources/skin.qss", "style", 0100644}}));
    const auto files = extract_to_staging(temp / "a.zip", temp / "staging");
    ASSERT_TRUE(files.has_value());
    // Only files are listed, in archive order; the entry "resources/" creates a folder but is not
    // in the result.
    EXPECT_EQ(*files, (std::vector<std::filesystem::path>{"sitecrawler", "resources/skin.qss"}));
    EXPECT_EQ(read_whole_file(temp / "staging/sitecrawler"), "binary");
    struct stat info {};
    ASSERT_EQ(::stat((temp / "staging/sitecrawler").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    ASSERT_EQ(::stat((temp / "staging/resources/skin.qss").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

struct RefusedCase {
    const char* name;
    std::vector<ZipEntry> entries;
};

class UpdateArchiveRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(UpdateArchiveRefused, FailWithoutWritingOutsideTheStagingFolder) {
    TempFolder temp;
    write_whole_file(temp / "a.zip", make_zip(GetParam().entries));
    ExtractLimits limits;
    limits.max_total_bytes = 1000;
    // Staging lies two levels deep, so that "../evil" and "../../evil" would both land inside
    // temp, where the checks below can see them.
    EXPECT_FALSE(extract_to_staging(temp / "a.zip", temp / "inner/staging", limits).has_value());
    EXPECT_FALSE(std::filesystem::exists(temp / "evil"));
    EXPECT_FALSE(std::filesystem::exists(temp / "inner/evil"));
}

// In "symlink" the mode 0120777 marks a link and the content is its target. In "file_then_folder"
// the name "a" would have to be a file and a folder at once. "too_large" is one byte over the
// limit of 1000.
INSTANTIATE_TEST_SUITE_P(
    Archives, UpdateArchiveRefused,
    testing::Values(RefusedCase{"parent", {{"sitecrawler", "x"}, {"../evil", "x"}}},
                    RefusedCase{"deep_parent", {{"a/../../evil", "x"}}},
                    RefusedCase{"absolute", {{"/tmp/evil-from-zip", "x"}}},
                    RefusedCase{"drive", {{"C:/evil", "x"}}},
                    RefusedCase{"symlink", {{"evil", "/etc/passwd", 0120777}}},
                    RefusedCase{"backslash_parent", {{"..\\evil", "x"}}},
                    RefusedCase{"file_then_folder", {{"a", "x"}, {"a/b", "y"}}},
                    RefusedCase{"too_large", {{"big", std::string(1001, 'x')}}}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(UpdateArchiveExtract, CorruptArchiveFails) {
    TempFolder temp;
    std::string zip = make_zip({{"sitecrawler", std::string(5000, 'x')}});
    // XOR with a non-zero value is certain to change the byte, while the archive keeps its length.
    zip[zip.size() / 2] ^= 0x7f;
    write_whole_file(temp / "a.zip", zip);
    EXPECT_FALSE(extract_to_staging(temp / "a.zip", temp / "staging").has_value());
    write_whole_file(temp / "b.zip", "not a zip at all");
    EXPECT_FALSE(extract_to_staging(temp / "b.zip", temp / "staging2").has_value());
}
} // namespace
