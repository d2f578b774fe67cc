// End-to-end runs of the built sitecrawler program without a window, from a throw-away program
// folder that holds a copy of the program and of data.mdb.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "common/text/charset.h"
#include "crawler/app/run_captions.h"
#include "crawler/store/url_store.h"
#include "tests/servers/article_pages.h"
#include "tests/servers/lock_holder.h"
#include "tests/servers/program_run.h"
#include "tests/servers/search_engine.h"
#include "tests/servers/site_server.h"
#include "tests/servers/test_ca.h"
#include "tests/servers/test_server.h"
#include "tests/support/database_query.h"
#include "tests/support/files.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unwritable_file.h"

using namespace sitecrawler;

namespace {
namespace fs = std::filesystem;

std::map<std::string, std::string> small_site() {
    return {
        {"/", R"html(<a href="/a.html">a</a> <a href="news/b.html">b</a> <a href="/x.js">x</a>
                    <a href="http://127.0.0.2:{port}/elsewhere.html">e</a>)html"},
        {"/a.html", R"html(<a href="{base}/">home</a> <a href="/c.html">c</a>)html"},
        {"/news/b.html", R"html(<a href="c.html">c</a>)html"},
        {"/news/c.html", "end"},
        {"/c.html", "end"},
    };
}

// Order and repetition are lost on purpose: callers compare against a set or count distinct lines.
// A final newline adds no entry, but an empty line inside the text adds "".
std::set<std::string> lines_of(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}

using Outcome = ProgramOutcome;

// Gives every test its own program folder, user data folder and site, so the tests share no
// database. A test usually rewrites set.ini if needed, calls run(), and then checks the status,
// the two output streams, the database and the requests the site received.
class Headless : public testing::Test {
protected:
    // Has to stay declared before `program`, whose initialiser calls folder.dir().
    ProgramFolder folder;
    TempFolder
        user_data; // XDG_DATA_HOME, the data folder's parent when the copy is no portable one
    // Its requested() list is how the refusal tests show that a run ended before touching the
    // network.
    SiteServer site{small_site()};
    fs::path program = folder.dir() / "sitecrawler";

    // The variable is set in the test process itself, so it stays set until the next SetUp
    // overwrites it with that test's folder.
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", user_data.path().c_str(), 1); // the programs run here inherit it
        // copy_file throws when the target exists, so the program folder must not already hold a
        // file of this name.
        fs::copy_file(SITECRAWLER_PROGRAM, program);
        // A wait range of 0-0 keeps link retries from slowing the tests. Tests that write their
        // own set.ini repeat this line because write_ini replaces the whole file.
        write_ini("[settings]\nlink_retry_wait_ms=0-0\n");
    }

    // Truncates set.ini and writes the bytes unchanged; nothing of the former settings survives.
    // Call it before starting the program that is to read them.
    void write_ini(const std::string& text) {
        std::ofstream(folder.dir() / "set.ini", std::ios::binary) << text;
    }

    // Returns while the program is still running, which lets a test signal it or wait for its log.
    // Pass the pid to finish() afterwards; both use folder.dir() as the place of the captured
    // output. A failed start is recorded but does not stop the test.
    pid_t spawn(const std::vector<std::string>& args) {
        const pid_t pid = spawn_program(program, args, folder.dir());
        EXPECT_GT(pid, 0);
        return pid;
    }

    // bounded: the runs here take well under a second; a hung program is killed
    Outcome finish(pid_t pid) {
        // The limit is 30 seconds. A status of -1 stands for a program that did not exit by
        // itself, so a test that kills its program calls finish_program directly and avoids the
        // failure recorded here.
        Outcome outcome = finish_program(pid, folder.dir(), 30);
        if (outcome.status == -1)
            ADD_FAILURE() << "sitecrawler did not end";
        return outcome;
    }

    // Takes the arguments without the program's own name and blocks until the program has ended.
    Outcome run(const std::vector<std::string>& args) { return finish(spawn(args)); }

    // Reads the database of the portable folder; a copy that keeps its data elsewhere needs
    // table_urls_of with that path.
    std::set<std::string> table_urls() { return table_urls_of(folder.database()); }

    // The url column holds GBK bytes, so rows are converted before they are compared with the
    // UTF-8 strings of the tests. The result is a set: it shows which URLs are stored, not their
    // order or a repeated row.
    static std::set<std::string> table_urls_of(const fs::path& database) {
        std::set<std::string> urls;
        DatabaseQuery(database).rows("select url from url", [&urls](const TextList& row) {
            urls.insert(gbk_to_utf8(row.at(0)));
            return true;
        });
        return urls;
    }

    // The home page is one row, typed without "/" and linked as "{base}/" and "/" alike.
    std::set<std::string> site_pages() {
        // These are the five keys of small_site() as full URLs. A test that expects them also
        // checks that /x.js and the link to the other host were dropped.
        return {site.url("/a.html"), site.url("/news/b.html"), site.url("/news/c.html"),
                site.url("/c.html"), site.url("/")};
    }
};

TEST_F(Headless, CrawlOnlyWritesEveryFetchedUrl) {
    fs::path urls = folder.dir() / "urls.txt";
    Outcome outcome = run({"--crawl-only", site.base(), "--urls-out", urls.string()});
    // ASSERT ends the test here on a failed run and prints the program's error text, so the file
    // checks below do not run against output that was not written.
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(lines_of(read_whole_file(urls)), site_pages());
    EXPECT_EQ(table_urls(), site_pages());
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    EXPECT_FALSE(fs::exists(folder.dir() / "articles")); // no article is collected
}

TEST_F(Headless, CrawlsAnHttpsSiteWithTheCaOfSetIni) {
    TestCa ca;
    // The server's certificate comes from `ca`, so the run can succeed only if the program accepts
    // that authority through the ca_file setting written next.
    SiteServer secure({{"/", R"html(<a href="/a.html">a</a>)html"}, {"/a.html", "end"}}, ca);
    write_ini("[settings]\nlink_retry_wait_ms=0-0\nca_file=" + ca.ca_file().string() + "\n");
    fs::path urls = folder.dir() / "urls.txt";
    Outcome outcome = run({"--crawl-only", secure.url("/"), "--urls-out", urls.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(lines_of(read_whole_file(urls)),
              (std::set<std::string>{secure.url("/"), secure.url("/a.html")}));
}

// The status texts, never the start button's captions; --progress logs the URLs analysed, and
// only --verbose every found link.
TEST_F(Headless, FullRunPrintsTheResultListAndStatusTexts) {
    // The start page links to one page, so the list has exactly two rows. No option asks for index
    // state or status code, which leaves the last three columns as bare tabs.
    Outcome outcome = run({"--headless", "--progress", site.url("/news/b.html")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "序号\t链接\t收录状态\t快照\t状态码\n1\t" + site.url("/news/b.html") +
                               "\t\t\t\n2\t" + site.url("/news/c.html") + "\t\t\t\n");
    EXPECT_NE(outcome.err.find("正在采集：" + site.url("/news/b.html")), std::string::npos);
    EXPECT_NE(outcome.err.find("未采集url库存：1"), std::string::npos);
    // lines_of makes this a whole-line match: the URL may appear inside a progress message, but
    // not alone on a line, which is the form --verbose gives a found link.
    EXPECT_FALSE(lines_of(outcome.err).contains(site.url("/news/c.html"))) << outcome.err;
    for (const char* caption : {"开始采集", "停止采集", "正在执行url分析.."})
        EXPECT_EQ(outcome.err.find(caption), std::string::npos) << caption << "\n" << outcome.err;

    // A second run in the same folder works on the same data.mdb, so it also shows that an earlier
    // finished run does not hinder a new one.
    const Outcome verbose = run({"--headless", "--verbose", site.url("/news/b.html")});
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_TRUE(lines_of(verbose.err).contains(site.url("/news/c.html"))) << verbose.err;
}

// Standard error gets the summary alone; standard output keeps the list.
TEST_F(Headless, QuietPrintsOnlyTheSummary) {
    const Outcome outcome = run({"--headless", "-q", "--progress", site.base()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // --progress is given together with -q, so a single line here shows that -q wins over it.
    EXPECT_EQ(lines_of(outcome.err).size(), 1u) << outcome.err;
    // rfind with position 0 tests for a prefix. The end of the line holds the elapsed time, which
    // differs from run to run and cannot be compared.
    EXPECT_EQ(outcome.err.rfind("sitecrawler: 共5个URL，已收录0个，未收录0个，查询失败0个", 0), 0u)
        << outcome.err;
    // Six lines are the header and the five pages of small_site().
    EXPECT_EQ(lines_of(outcome.out).size(), 6u) << outcome.out;
}

// The progress box logs each URL whose index is queried.
TEST_F(Headless, OptionsStartFromSetIni) {
    FakeSearchEngine engine;
    engine.start();
    // Queries are answered by default with a results page without entries, so the run needs no
    // outside search engine.
    engine.answer_index_default(engine_pages::results_page({}));
    // The start URL and the two ticked boxes come from this file alone; the command line below has
    // nothing but --headless. The engine's address goes in here too, since its port is known only
    // after start().
    write_ini("[settings]\nlink_retry_wait_ms=0-0\nindex_wait_ms=0-0\nsearch_results_page=" +
              engine.address() +
              "\n[选择框]\n选择框_查页面收录=真\n选择框_开启进度显示=真\n"
              "[编辑框]\n编辑框_待采集URL=" +
              site.url("/news/b.html") + "\n");
    Outcome outcome = run({"--headless"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(table_urls(),
              (std::set<std::string>{site.url("/news/b.html"), site.url("/news/c.html")}));
    // The trailing newline pins the end of the URL, so a longer address starting the same way
    // would not match.
    EXPECT_NE(outcome.err.find("正在分析" + site.url("/news/c.html") + "\n"), std::string::npos);
}

TEST_F(Headless, ExportsTheResultList) {
    fs::path file = folder.dir() / "result.csv";
    Outcome outcome = run({"--headless", "--export", file.string(), site.url("/c.html")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(read_whole_file(file).find(site.url("/c.html")), std::string::npos);
}

TEST_F(Headless, UrlsOutWithSourceNamesThePageThatFirstLinkedEachUrl) {
    fs::path urls = folder.dir() / "urls.txt";
    // Each expected line is URL, tab, source. The start page has an empty source and keeps it even
    // though /a.html links back to "/". /c.html is linked from /a.html alone, so its line ends
    // with /a.html.
    Outcome outcome =
        run({"--crawl-only", site.base(), "--urls-out", urls.string(), "--with-source"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(
        lines_of(read_whole_file(urls)),
        (std::set<std::string>{site.url("/") + "\t", site.url("/a.html") + "\t" + site.url("/"),
                               site.url("/news/b.html") + "\t" + site.url("/"),
                               site.url("/c.html") + "\t" + site.url("/a.html"),
                               site.url("/news/c.html") + "\t" + site.url("/news/b.html")}));
}

// The .csv export holds 来源页 and then the page facts' columns; the list printed keeps its five
// columns. Without the analysis' options the table's 标题, 字数, 原创度 and 飘红 are empty, and
// without the page facts their columns.
TEST_F(Headless, CsvExportEndsEachRowWithTheTablesColumnsAndItsSource) {
    // Turning page_facts off is what makes the six columns after the source empty, so that whole
    // rows can be compared without values such as response times.
    write_ini("[settings]\nlink_retry_wait_ms=0-0\npage_facts=0\n");
    fs::path file = folder.dir() / "result.csv";
    Outcome outcome = run({"--headless", "--export", file.string(), site.url("/a.html")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // A row has 16 columns and so 15 commas: one after the number, eight from the URL to the
    // source page, six after it. A null source gives the empty field of the start page.
    auto line = [&](int n, const char* page, const char* source) {
        return std::to_string(n) + "," + site.url(page) + ",,,,,,,," +
               (source ? site.url(source) : "") + ",,,,,,\r\n";
    };
    // The whole file is compared, including the UTF-8 byte order mark and CRLF line ends. Row
    // order follows discovery: /a.html comes first, its links "/" and /c.html are rows 2 and 3,
    // then /news/b.html found on "/", and /news/c.html found on that page.
    EXPECT_EQ(
        read_whole_file(file),
        "\xEF\xBB\xBF序号,链接,收录状态,快照,状态码,标题,字数,原创度,飘红,来源页,诊断,最终URL,"
        "响应毫秒,规范链接,入链数,描述\r\n" +
            line(1, "/a.html", nullptr) + line(2, "/", "/a.html") + line(3, "/c.html", "/a.html") +
            line(4, "/news/b.html", "/") + line(5, "/news/c.html", "/news/b.html"));
    // Compares the header line alone, which shows that the extra export columns do not reach
    // standard output.
    EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n')), "序号\t链接\t收录状态\t快照\t状态码");
}

// Every link to a page answering 404 is exported beside the list, with its source and anchor.
TEST_F(Headless, CsvExportListsEveryLinkToAnErrorPageInAFileBesideIt) {
    // /gone has no entry, so the server answers 404 for it. Three pages link to it with different
    // anchors: one with nested markup, one with rel="nofollow" and one plain.
    SiteServer linked({
        {"/", R"html(<a href="/p1">一</a> <a href="/p2">two</a> <a href="/p3">three</a>)html"},
        {"/p1", R"html(<a href="/gone">旧的 <b>新闻</b></a>)html"},
        {"/p2", R"html(<a href="/gone" rel="nofollow">archive</a>)html"},
        {"/p3", R"html(<a href="/gone">old</a> <a href="/">home</a>)html"},
    });
    const fs::path file = folder.dir() / "result.csv";
    const Outcome outcome =
        run({"--headless", "--status", "--export", file.string(), linked.url("/")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string gone = linked.url("/gone") + ",404,";
    // The second file's name is derived from the export's: result.csv gives result-links.csv. The
    // `<b>` tags vanish from the anchor text, and the last column holds "nofollow" or nothing.
    EXPECT_EQ(read_whole_file(folder.dir() / "result-links.csv"),
              "\xEF\xBB\xBF目标网址,状态码,来源页,锚文本,nofollow\r\n" + gone + linked.url("/p1") +
                  ",旧的 新闻,\r\n" + gone + linked.url("/p2") + ",archive,nofollow\r\n" + gone +
                  linked.url("/p3") + ",old,\r\n");
    // In the main export /gone is a single row naming the first page that linked it, /p1. The
    // status code is the fifth column, so three commas stand before it and five between it and the
    // source page.
    EXPECT_NE(read_whole_file(file).find(linked.url("/gone") + ",,,404,,,,," + linked.url("/p1")),
              std::string::npos)
        << read_whole_file(file);
}

// A portable folder without data.mdb is refused; no database of the home folder stands in.
TEST_F(Headless, MissingDatabaseIsAnError) {
    for (const bool folder_in_its_place : {false, true}) {
        SCOPED_TRACE(folder_in_its_place ? "a folder as data.mdb" : "no data.mdb");
        // remove_all takes away either a file or a folder and does not mind a missing path, so the
        // same line serves both rounds.
        fs::remove_all(folder.database());
        if (folder_in_its_place)
            fs::create_directory(folder.database());
        TempFolder home;
        // Goes through env because run() offers no way to give the program another HOME. The new
        // home folder starts empty, so anything the program creates there is noticed below.
        const Outcome outcome = finish(spawn_program(
            "/usr/bin/env", {"HOME=" + home.path().string(), program, "--headless", site.base()},
            folder.dir()));
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find("data.mdb数据库文件不存在，请联系作者获取！！！"),
                  std::string::npos)
            << outcome.err;
        EXPECT_TRUE(site.requested().empty());
        EXPECT_TRUE(fs::is_empty(home.path()));
        // The user data folder must stay empty as well: a portable copy does not fall back to it
        // when its own database is missing.
        EXPECT_TRUE(fs::is_empty(user_data.path()));
    }
}

// Each file below `folder` with its size and time of change.
std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> listing(const fs::path& folder) {
    // Folders are entered with size 0 but with their real time of change. That time moves when an
    // entry is added or removed, so comparing two listings also reveals a file that was created
    // and deleted in between.
    std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path()] = {entry.is_regular_file() ? entry.file_size() : 0,
                               entry.last_write_time()};
    return files;
}

// A copy installed by a package keeps its data in $XDG_DATA_HOME/sitecrawler, made at the first
// start with the shipped data.mdb; nothing is written in its program folder.
TEST_F(Headless, AnInstalledCopyKeepsItsDataInTheUsersDataFolder) {
    // The presence of this empty file is what turns the copy from a portable into an installed
    // one.
    write_whole_file(folder.dir() / "installed-copy", "");
    const fs::path data = user_data / "sitecrawler";
    fs::create_directories(data);
    // The settings move with the data, since an installed copy looks for them there. A rename
    // works within one file system, so both temporary folders have to lie on the same one.
    fs::rename(folder.dir() / "set.ini", data / "set.ini");
    // Taken after the marker is written and set.ini has moved; an earlier listing would count
    // those changes as the program's.
    const auto before = listing(folder.dir());
    TempFolder output; // the program's standard output and error, outside its folder
    Outcome outcome = finish_program(
        spawn_program(program, {"--headless", site.url("/news/b.html")}, output.path()),
        output.path(), 30);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(table_urls_of(data / "data.mdb"),
              (std::set<std::string>{site.url("/news/b.html"), site.url("/news/c.html")}));
    EXPECT_FALSE(fs::exists(data / "articles")); // no collect option
    // Equal listings mean that no file in the program folder was added, removed, resized or
    // rewritten, not even a lock file.
    EXPECT_EQ(listing(folder.dir()), before);
    EXPECT_TRUE(table_urls().empty()); // the shipped data.mdb stays empty
}

// An unwritable data.mdb still holds the rows of an earlier run: they must not be printed or
// exported as this run's result.
TEST_F(Headless, DatabaseThatCannotBeWrittenIsAnErrorAndShowsNoOldRows) {
    // The temporary store is gone at the end of this statement, so the row is written before the
    // file is made unwritable on the next line.
    UrlStore(folder.database()).queue().add_if_new("http://old.test/", 0);
    UnwritableFile unwritable(folder.database());
    // Where the file could not be made unwritable the program would simply succeed, so the test is
    // skipped instead of failing.
    if (!unwritable.made())
        GTEST_SKIP() << "no way to make a file unwritable here";
    Outcome outcome =
        run({"--headless", "--export", (folder.dir() / "out.csv").string(), site.base()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("数据库打开失败！"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out.find("old.test"), std::string::npos) << outcome.out;
    EXPECT_FALSE(fs::exists(folder.dir() / "out.csv"));
    EXPECT_TRUE(site.requested().empty());
}

// The database of another program is refused before anything is written to it.
TEST_F(Headless, AForeignDatabaseIsRefusedUnchanged) {
    fs::remove(folder.database());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(folder.database().c_str(), &db), SQLITE_OK);
    // The table has the name this program uses but lacks its url column, so recognising a foreign
    // database takes more than looking up the table name.
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE url (id INTEGER PRIMARY KEY, address TEXT)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Closed before the bytes are read, so that `before` is the finished file and no open
    // connection can affect the run.
    sqlite3_close(db);
    const std::string before = read_whole_file(folder.database());
    const Outcome outcome = run({"--headless", site.base()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("数据库打开失败！"), std::string::npos) << outcome.err;
    EXPECT_EQ(read_whole_file(folder.database()), before);
    // The refusal also has to come before a history database is made beside the foreign one.
    EXPECT_FALSE(fs::exists(folder.dir() / "history.mdb"));
    EXPECT_TRUE(site.requested().empty());
}

// Each is refused before any request, and data.mdb keeps the rows it had. Every message starts
// with the program's name. A locked folder is refused for the superuser too (immutable then).
TEST_F(Headless, WrongCommandLinesAreRefusedBeforeAnyRequest) {
    // This row marks the table: it is still there at the end only if none of the refused runs
    // cleared or refilled it.
    UrlStore(folder.database()).queue().add_if_new("http://old.test/", 0);
    const std::string missing = (folder.dir() / "missing" / "out.csv").string();
    // The name ends in .csv so that it passes the check of the extension and is refused for being
    // a folder.
    const fs::path folder_csv = folder.dir() / "folder.csv";
    fs::create_directory(folder_csv);
    const fs::path locked = folder.dir() / "locked";
    fs::create_directory(locked);
    const UnwritableFile unwritable(locked);
    const std::string in_locked = (locked / "out.csv").string();
    // The message is searched for inside the error text. Those ending in a newline fix the whole
    // line; the others match its beginning and leave room for more text.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // "--" ends the options, which is why "-x y" is reported as a bad address and not as an
    // unknown option. The last two cases lack --headless and show that such arguments are not
    // silently passed on to the window.
    std::vector<Case> cases = {
        Case{{"--headless", ""}, "sitecrawler: 请输入域名或者URL\n"},
        Case{{"--headless", "http://../"}, "sitecrawler: 请输入域名或者URL：http://../\n"},
        Case{{"--headless", "not a url"}, "sitecrawler: 请输入域名或者URL：not a url\n"},
        Case{{"--headless", "--", "-x y"}, "sitecrawler: 请输入域名或者URL：-x y\n"},
        Case{{"--headless", "ftp://127.0.0.1/"},
             "sitecrawler: 只能采集http或https网址：ftp://127.0.0.1/\n"},
        Case{{"--headless", "--export", missing, site.base()},
             "sitecrawler: 无法写入文件：" + missing + "（文件夹不存在）\n"},
        Case{{"--crawl-only", "--urls-out", missing, site.base()},
             "sitecrawler: 无法写入文件：" + missing + "（文件夹不存在）\n"},
        Case{{"--headless", "--export", folder_csv.string(), site.base()},
             "sitecrawler: 无法写入文件：" + folder_csv.string() + "（这是一个文件夹）\n"},
        Case{{"--headless", "--export", "out.ods", site.base()},
             "sitecrawler: --export wants a .xls, .xlsx or .csv file"},
        Case{{"--headless", "--export", "out", site.base()},
             "sitecrawler: --export wants a .xls, .xlsx or .csv file"},
        Case{{"--headless", "--no-such-flag", site.base()},
             "sitecrawler: unknown option --no-such-flag"},
        Case{{"--no-such-flag"}, "sitecrawler: unknown option --no-such-flag"},
        Case{{"--index", site.base()}, "sitecrawler: --index works with --headless only"},
        Case{{site.base()}, "sitecrawler: " + site.base() + " works with --headless only"},
    };
    // Added only when the folder really refuses writing; otherwise this export would be accepted
    // and the case would fail for the wrong reason.
    if (unwritable.made())
        cases.push_back(Case{{"--headless", "--export", in_locked, site.base()},
                             "sitecrawler: 无法写入文件：" + in_locked + "（文件夹不能写入）\n"});
    for (const Case& c : cases) {
        const Outcome outcome = run(c.args);
        // Status 2 marks a wrong command line, as opposed to 1 for a run that could not be carried
        // out.
        EXPECT_EQ(outcome.status, 2) << c.args.back() << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
    EXPECT_TRUE(site.requested().empty());
    EXPECT_EQ(table_urls(), std::set<std::string>{"http://old.test/"});
}

// Port 1 refuses the connection; one connection or four.
TEST_F(Headless, AStartPageWithoutAnyAnswerEndsTheRunWithAMessage) {
    // Both values must end alike, so that neither the single nor the parallel crawl waits for ever
    // or reports success on a dead start page.
    for (const char* connections : {"1", "4"}) {
        const Outcome outcome =
            run({"--headless", "--connections", connections, "http://127.0.0.1:1/"});
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_NE(outcome.err.find("无法打开起始页面：http://127.0.0.1:1/\n"), std::string::npos)
            << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << outcome.out; // no list: nothing was analysed
    }
    const Outcome answered = run({"--headless", "--connections", "4", site.url("/c.html")});
    EXPECT_EQ(answered.status, 0) << answered.err; // a page without links is an answer
}

TEST_F(Headless, EndsWithASummaryLine) {
    const Outcome outcome = run({"--headless", site.base()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("共5个URL，已收录0个，未收录0个，查询失败0个，写入文章0篇，用时"),
              std::string::npos)
        << outcome.err;
}

// One page of each index state, articles collected from every page that has one.
TEST_F(Headless, TheSummaryCountsIndexStatesFailedQueriesAndArticlesWritten) {
    FakeSearchEngine engine;
    engine.start();
    ArticleSite articles;
    articles.start();
    // The home page holds links but no article text, which is why three URLs lead to just two
    // written articles.
    articles.add_raw("/", R"(<a href="/a.html">a</a> <a href="/b.html">b</a>)");
    articles.add("/a.html", ArticlePage{"甲", {}, article_pages::chinese_prose(200)});
    articles.add("/b.html", ArticlePage{"乙", {}, article_pages::chinese_prose(300)});
    engine.answer_index_default(engine_pages::results_page({}));
    const std::string home = articles.url("/");
    engine.answer_index(home, engine_pages::results_page(
                                  {engine_pages::ordinary_block(home.substr(7), "2024-01-02")}));
    engine.fail_query(articles.url("/b.html"), QueryFailure::status);
    write_ini("[settings]\nlink_retry_wait_ms=0-0\nindex_wait_ms=0-0\nsearch_results_page=" +
              engine.address() + "\n");

    // --index is not given, yet the summary below counts index states, so --collect-all brings the
    // index query with it.
    const Outcome outcome = run({"--headless", "--collect-all", home});
    EXPECT_EQ(outcome.status, 3) << outcome.err; // completed, with a query that stayed failed
    EXPECT_NE(outcome.err.find("共3个URL，已收录1个，未收录1个，查询失败1个，写入文章2篇，用时"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("\nsitecrawler: 1个查询失败，结果不完整\n"), std::string::npos)
        << outcome.err;
    const fs::path written = folder.dir() / "articles" / "127.0.0.1";
    // Counts the entries of the folder named after the host, which carries no port. Two entries
    // match the two articles of the summary.
    EXPECT_EQ(std::distance(fs::directory_iterator(written), fs::directory_iterator()), 2);
}

// The run completes, its list and export written, and says first that the engine answered nothing.
TEST_F(Headless, AnEngineThatAnswersNoQueryEndsTheRunWithStatus3) {
    FakeSearchEngine engine;
    engine.start();
    // The 100 failures are far more than the run can use up, so every query and retry fails.
    engine.fail_next(100, QueryFailure::status);
    write_ini("[settings]\nlink_retry_wait_ms=0-0\nindex_wait_ms=0-0\nsearch_results_page=" +
              engine.address() + "\n");
    const fs::path file = folder.dir() / "result.csv";
    const Outcome outcome =
        run({"--headless", "--index", "--export", file.string(), site.url("/news/b.html")});
    EXPECT_EQ(outcome.status, 3) << outcome.err;
    EXPECT_NE(outcome.err.find("\nsitecrawler: 搜索引擎没有回答任何查询：" + engine.address() +
                               "；2个查询失败，结果不完整\n"),
              std::string::npos)
        << outcome.err;
    // Two URLs are queried, and each costs one attempt and three retries: 2 × 4 = 8.
    EXPECT_EQ(engine.query_count(), 8u); // each query and its three retries
    EXPECT_NE(read_whole_file(file).find(site.url("/news/c.html")), std::string::npos);
}

// A second program on the folder leaves it alone until the first has ended, however it ended.
TEST_F(Headless, AnotherRunningProgramLeavesTheFolderAlone) {
    UrlStore(folder.database()).queue().add_if_new("http://old.test/", 0);
    // Stands in the place of a running program by holding the folder's lock; the assertion below
    // makes sure of it, as without the lock the run would not be refused.
    LockHolder running(folder.dir());
    ASSERT_TRUE(running.holds());
    const Outcome refused = run({"--headless", site.base()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("sitecrawler或update已经在这个文件夹运行，请先关闭它！！！"),
              std::string::npos)
        << refused.err;
    EXPECT_TRUE(site.requested().empty());
    EXPECT_EQ(table_urls(), std::set<std::string>{"http://old.test/"});

    // The holder gets no chance to tidy up, so the next run must cope with whatever a killed
    // program leaves in the folder.
    running.kill();
    EXPECT_EQ(run({"--headless", site.base()}).status, 0);
    // The row of old.test is gone now: a new run replaces the table, whereas the refused one left
    // it as it was.
    EXPECT_EQ(table_urls(), site_pages());
}

// A lock file that cannot be opened is named with the cause, not taken for a running program.
TEST_F(Headless, ALockFileThatCannotBeOpenedIsNamed) {
    const fs::path lock_file = folder.dir() / ".sitecrawler.lock";
    // A folder under the lock file's name cannot be opened for writing, even by the superuser,
    // which makes the failure reproducible.
    fs::create_directory(lock_file);
    const Outcome refused = run({"--headless", site.base()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("无法打开锁文件：" + lock_file.string() + "（这是一个文件夹）"),
              std::string::npos)
        << refused.err;
    EXPECT_TRUE(site.requested().empty());
}

// A run started as "127.0.0.1:PORT" and killed while a page is in flight is found by --resume
// written with its scheme and "/", and continues to the table of the whole site.
TEST_F(Headless, ResumeFindsTheRunHoweverItsInputWasWritten) {
    // Withholds the answer for /a.html, so the kill below lands while the crawl is unfinished and
    // there is something left to resume.
    site.server().hold([](const httplib::Request& request) { return request.path == "/a.html"; },
                       1);
    const pid_t pid = spawn({"--headless", "127.0.0.1:" + std::to_string(site.port())});
    ASSERT_TRUE(site.server().wait_until_held(std::chrono::seconds(60)));
    // SIGKILL cannot be handled, so the program saves nothing at this point; the resumed run has
    // to rely on what is already on disk.
    kill(pid, SIGKILL);
    EXPECT_EQ(finish_program(pid, folder.dir(), 30).status, -1); // killed
    // Released only after the first program has ended, so that the page is served to the resumed
    // run and not to the killed one.
    site.server().release();

    const Outcome resumed = run({"--headless", "--resume", site.url("/")});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(table_urls(), site_pages());
}

// Neither reads a display: without one, Qt would end the program.
TEST_F(Headless, HelpAndVersionNeedNoDisplay) {
    // `env -u` removes each variable for the child alone; the test process keeps its own display
    // settings.
    const auto without_display = [this](const std::string& arg) {
        return run_program("/usr/bin/env",
                           {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                            program.string(), arg},
                           folder.dir(), 30);
    };
    const Outcome help = without_display("--help");
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    for (const char* arg : {"--version", "-V"}) {
        const Outcome version = without_display(arg);
        EXPECT_EQ(version.status, 0) << version.err;
        EXPECT_EQ(version.out, "sitecrawler 1.0\n");
    }
}

// The window without a display says which it could not open, where Qt would abort (134).
TEST_F(Headless, TheWindowWithoutADisplaySaysSoAndEndsWith1) {
    const Outcome outcome = run_program("/usr/bin/env",
                                        {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                         "QT_QPA_PLATFORM", "-u", "XDG_SESSION_TYPE", program},
                                        folder.dir(), 30);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "sitecrawler: 无法打开显示 DISPLAY（未设置）\n");
    // The display is checked before the folder is locked, so a failed start leaves no lock file
    // behind.
    EXPECT_FALSE(fs::exists(folder.dir() / ".sitecrawler.lock"));
}

// A display that is named but cannot be opened ends the program the same way.
TEST_F(Headless, TheWindowWithADisplayThatIsGoneSaysSoAndEndsWith1) {
    // DISPLAY names a path inside the test's folder where no server listens, which cannot collide
    // with a real display of the machine.
    const Outcome outcome =
        run_program("/usr/bin/env",
                    {"-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "-u", "XDG_SESSION_TYPE",
                     "DISPLAY=" + (folder.dir() / "no-server").string() + ":0", program},
                    folder.dir(), 30);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("sitecrawler: 无法打开显示 DISPLAY=" +
                               (folder.dir() / "no-server").string() + ":0\n"),
              std::string::npos)
        << outcome.err;
}

TEST_F(Headless, WrongCommandLineAndHelp) {
    EXPECT_EQ(run({"--headless", "--no-such-flag", site.base()}).status, 2);
    // An option's value is checked as well as its name: "many" is not a number and counts as a
    // wrong command line.
    EXPECT_EQ(run({"--headless", "--min-words", "many", site.base()}).status, 2);
    Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--crawl-only"), std::string::npos);
    EXPECT_NE(help.out.find("--min-words N"), std::string::npos);
}
// A site whose second page answers only when the test lets it, so that Ctrl-C can be pressed
// while the crawl is on that page.
class InterruptedRun : public Headless {
protected:
    TestServer slow_site;
    // Guards `arrived` and `released`, which the server's thread and the test's thread both use;
    // `changed` announces a change of either.
    std::mutex mutex;
    std::condition_variable changed;
    bool arrived = false;
    bool released = false;

    void SetUp() override {
        // The override hides the base version, so it must be called here for the program copy,
        // set.ini and environment to exist.
        Headless::SetUp();
        // The handler keeps just the pointer, which is fine for string literals; a body built at
        // run time would have to be captured by value.
        auto page = [](const char* body) {
            return [body](const httplib::Request&, httplib::Response& response) {
                response.set_content(body, "text/html");
            };
        };
        slow_site.http().Get(
            "/", page(R"html(<a href="/slow.html">s</a> <a href="/after.html">a</a>)html"));
        slow_site.http().Get("/after.html", page("end"));
        slow_site.http().Get("/late.html", page("end"));
        slow_site.http().Get(
            "/slow.html", [this](const httplib::Request&, httplib::Response& response) {
                // The wait gives up the mutex while it sleeps, so wait_for_arrival() and release()
                // can take it from the test's thread. The ten-second limit frees the server thread
                // even if nobody releases it, and the predicate lets a release that came first
                // pass at once.
                std::unique_lock lock(mutex);
                arrived = true;
                changed.notify_all();
                changed.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
                response.set_content(R"html(<a href="/late.html">l</a>)html", "text/html");
            });
        // Started last, when all handlers are in place.
        slow_site.start();
    }

    // Runs after a failed ASSERT too, so the slow page's handler does not sit out its wait while
    // the server is shut down.
    void TearDown() override { release(); }

    // True as soon as the slow page has been requested, even if that was before the call; false
    // after ten seconds.
    bool wait_for_arrival() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return arrived; });
    }

    // May be called repeatedly: the flag stays true, so TearDown after a test's own release does
    // no harm and later requests for the slow page are answered at once.
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

    // Another process writes err.txt, so there is nothing to be notified by and the file is
    // polled: 1000 rounds of 10 ms give at least ten seconds before it returns false.
    bool wait_for_log(const std::string& text) {
        for (int i = 0; i < 1000; ++i) {
            if (read_whole_file(folder.dir() / "err.txt").find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::vector<std::string> requested() {
        std::vector<std::string> targets;
        for (const RecordedRequest& request : slow_site.requests())
            targets.push_back(request.target);
        return targets;
    }
};

TEST_F(InterruptedRun, CtrlCStopsTheCrawlAndAnalysesWhatWasFound) {
    pid_t pid = spawn({"--headless", slow_site.url("/")});
    ASSERT_TRUE(wait_for_arrival());
    kill(pid, SIGINT);
    // Waiting for the hint proves that the program has handled the signal. If the page were
    // released earlier, the crawl could move on to /after.html before it noticed Ctrl-C.
    ASSERT_TRUE(wait_for_log(gbk_to_utf8(stop_hint(RunPhase::stopping))));
    release();
    Outcome outcome = finish(pid);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // /late.html is in the table although it was not fetched: the page in flight is still read to
    // its end and its links are stored.
    EXPECT_EQ(table_urls(),
              (std::set<std::string>{slow_site.url("/"), slow_site.url("/slow.html"),
                                     slow_site.url("/after.html"), slow_site.url("/late.html")}));
    // Neither /after.html nor /late.html is requested, so the crawl stops after the page it was
    // on.
    EXPECT_EQ(requested(), (std::vector<std::string>{"/robots.txt", "/", "/", "/slow.html"}));
    EXPECT_NE(outcome.out.find(slow_site.url("/late.html")), std::string::npos); // listed
}

TEST_F(InterruptedRun, SecondCtrlCEndsTheRun) {
    pid_t pid = spawn({"--headless", slow_site.url("/")});
    ASSERT_TRUE(wait_for_arrival());
    kill(pid, SIGINT);
    ASSERT_TRUE(wait_for_log(gbk_to_utf8(stop_hint(RunPhase::stopping))));
    // Sent only after the first was acknowledged, because two pending SIGINTs can merge into one
    // and the second press would be lost.
    kill(pid, SIGINT);
    ASSERT_TRUE(wait_for_log(gbk_to_utf8(stop_hint(RunPhase::closing))));
    release();
    Outcome outcome = finish(pid);
    // 130 follows the shell convention of 128 plus the signal number, and SIGINT is 2.
    EXPECT_EQ(outcome.status, 130) << outcome.err;
}
} // namespace

namespace {
TEST_F(Headless, AnAvailableUpdateIsReportedAndTheRunGoesOn) {
    // The offered version 1.1 is newer than the program's 1.0. The checksum has the 64 hexadecimal
    // digits of a SHA-256 value, so the entry has the expected form.
    SiteServer source({{"/update.ini", "[update]\nversion=1.1\nnotice=新功能\n"
                                       "path=http://127.0.0.1/new.zip\nsha256=" +
                                           std::string(64, 'a') + "\n"}});
    write_ini("[settings]\nlink_retry_wait_ms=0-0\nupdate_info_url=" + source.url("/update.ini") +
              "\n");
    Outcome outcome = run({"--crawl-only", site.url("/c.html")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("当前版本：1.0\n最新版本：1.1\n\n新功能\n"), std::string::npos)
        << outcome.err;
    // The crawl still does its work after the notice: the start page has no links, so its own row
    // is the whole table.
    EXPECT_EQ(table_urls(), (std::set<std::string>{site.url("/c.html")}));
}
} // namespace
