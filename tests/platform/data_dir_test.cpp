// Where the data lives: the program folder when it is portable, else the user's data folder.
#include "common/platform/data_dir.h"

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {
namespace fs = std::filesystem;

class DataDir : public testing::Test {
protected:
    TempFolder root;
    fs::path program = root / "program";
    fs::path home = root / "home";

    void SetUp() override {
        fs::create_directories(program);
        fs::create_directories(home);
        write_whole_file(program / "data.mdb", "shipped");
    }
    void mark_installed() { write_whole_file(program / installed_copy_mark, ""); }
    DataEnvironment home_only() const { return {"", home.string()}; }
};

// Whatever a folder without the mark holds, its data stays in it: a missing data.mdb is refused
// at start, never taken from or made in the home folder.
TEST_F(DataDir, APortableFolderKeepsItsDataWhateverItHolds) {
    struct Case {
        const char* name;
        void (*change)(const fs::path& program);
        bool database;
    };
    const Case cases[] = {
        {"data.mdb", [](const fs::path&) {}, true},
        {"no data.mdb", [](const fs::path& program) { fs::remove(program / "data.mdb"); }, false},
        {"a folder as data.mdb",
         [](const fs::path& program) {
             fs::remove(program / "data.mdb");
             fs::create_directory(program / "data.mdb");
         },
         false},
        {"a folder that cannot be written",
         [](const fs::path& program) {
             fs::permissions(program, fs::perms::owner_write, fs::perm_options::remove);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder case_root;
        const fs::path folder = case_root / "program";
        const fs::path user = case_root / "home";
        fs::create_directories(folder);
        fs::create_directories(user);
        write_whole_file(folder / "data.mdb", "shipped");
        c.change(folder);
        const DataEnvironment environment{(user / "xdg").string(), user.string()};
        EXPECT_FALSE(is_installed_copy(folder));
        EXPECT_EQ(has_database_file(folder), c.database);
        EXPECT_EQ(prepare_data_directory(folder, environment), folder);
        EXPECT_TRUE(fs::is_empty(user));
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    }
}

struct Case {
    const char* name;
    std::string xdg; // "{root}" stands for the test's folder
    bool with_home;
    const char* expected; // below the test's folder; "program" for the program folder
};

class InstalledCopy : public DataDir, public testing::WithParamInterface<Case> {};

TEST_P(InstalledCopy, TakesTheUsersDataFolder) {
    mark_installed();
    std::string xdg = GetParam().xdg;
    if (const auto at = xdg.find("{root}"); at != std::string::npos)
        xdg.replace(at, 6, root.path().string());
    const DataEnvironment environment{xdg, GetParam().with_home ? home.string() : ""};
    EXPECT_TRUE(is_installed_copy(program));
    EXPECT_EQ(data_directory_for(program, environment), root / GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(DataDir, InstalledCopy,
                         testing::Values(Case{"xdg", "{root}/xdg", true, "xdg/sitecrawler"},
                                         Case{"home", "", true, "home/.local/share/sitecrawler"},
                                         Case{"relative_xdg", "xdg", true,
                                              "home/.local/share/sitecrawler"},
                                         Case{"nothing", "", false, "program"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataDir, FirstStartMakesTheFolderWithTheShippedDatabase) {
    mark_installed();
    const fs::path data = prepare_data_directory(program, home_only());
    EXPECT_EQ(data, home / ".local/share/sitecrawler");
    EXPECT_EQ(read_whole_file(data / "data.mdb"), "shipped");
    EXPECT_EQ(fs::directory_iterator(data)->path().filename(), "data.mdb"); // nothing else
}

TEST_F(DataDir, ALaterStartKeepsTheUsersDatabase) {
    mark_installed();
    const fs::path data = prepare_data_directory(program, home_only());
    write_whole_file(data / "data.mdb", "rows of a run");
    EXPECT_EQ(prepare_data_directory(program, home_only()), data);
    EXPECT_EQ(read_whole_file(data / "data.mdb"), "rows of a run");
}

// An installed copy whose shipped data.mdb is missing makes its data folder, without a database.
TEST_F(DataDir, AnInstalledCopyWithoutDatabaseMakesAFolderWithoutOne) {
    mark_installed();
    fs::remove(program / "data.mdb");
    const fs::path data = prepare_data_directory(program, home_only());
    EXPECT_EQ(data, home / ".local/share/sitecrawler");
    EXPECT_FALSE(has_database_file(data));
}
} // namespace
