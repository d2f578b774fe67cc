// --json: every line of standard output is a JSON object of the schema below, a row's columns
// under their keys, and the summary last; hostile texts stay one value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <QJsonDocument>
#include <QJsonObject>

#include "tests/servers/program_run.h"
#include "tests/servers/search_engine.h"
#include "tests/servers/site_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace fs = std::filesystem;

namespace {
enum class Kind { number, text, number_or_null, text_or_null };

// The schema of a row's object: every key, each of one kind.
const std::map<std::string, Kind> row_schema = {
    {"row", Kind::number},
    {"url", Kind::text},
    {"index_state", Kind::text_or_null},
    {"snapshot", Kind::text_or_null},
    {"status", Kind::number_or_null},
    {"title", Kind::text_or_null},
    {"words", Kind::number_or_null},
    {"originality", Kind::number_or_null},
    {"highlights", Kind::number_or_null},
    {"source", Kind::text_or_null},
    {"diagnosis", Kind::text_or_null},
    {"final_url", Kind::text_or_null},
    {"response_ms", Kind::number_or_null},
    {"canonical", Kind::text_or_null},
    {"inlinks", Kind::number_or_null},
    {"description", Kind::text_or_null},
};
const std::vector<std::string> summary_keys = {"urls",         "indexed",          "not_indexed",
                                               "query_failed", "articles_written", "seconds"};

bool of_kind(const QJsonValue& value, Kind kind) {
    switch (kind) {
    case Kind::number:
        return value.isDouble();
    case Kind::text:
        return value.isString();
    case Kind::number_or_null:
        return value.isDouble() || value.isNull();
    case Kind::text_or_null:
        return value.isString() || value.isNull();
    }
    return false;
}

QJsonObject parsed(const std::string& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    EXPECT_TRUE(document.isObject()) << line;
    return document.object();
}

void expect_row_schema(const QJsonObject& row, const std::string& line) {
    EXPECT_EQ(static_cast<std::size_t>(row.size()), row_schema.size()) << line;
    for (const auto& [key, kind] : row_schema)
        EXPECT_TRUE(row.contains(QString::fromStdString(key)) &&
                    of_kind(row.value(QString::fromStdString(key)), kind))
            << key << " in " << line;
}
} // namespace

TEST(HeadlessJson, EveryLineIsAnObjectOfTheSchemaAndTheSummaryComesLast) {
    TempFolder folder;
    FakeSearchEngine engine;
    engine.answer_index_default(engine_pages::results_page({}));
    engine.start();
    SiteServer site({
        {"/", R"(<title>Home</title><a href="/q">q</a> <a href="/gone">gone</a>)"},
        {"/q", "<meta name=\"description\" content='say \"hi\" \\ back\ttab'>"
               "<p>quoted page</p>"},
    });
    const fs::path program = folder.path() / "sitecrawler";
    fs::copy_file(SITECRAWLER_PROGRAM, program);
    fs::copy_file(empty_database_file(), folder.path() / "data.mdb");
    std::ofstream(folder.path() / "set.ini", std::ios::binary)
        << "[settings]\nsearch_results_page=" << engine.address()
        << "\nindex_wait_ms=0-0\nlink_retry_wait_ms=0-0\n";
    const ProgramOutcome outcome = run_program(
        program, {"--headless", "--index", "--status", "--json", site.url("/")}, folder.path());
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    std::vector<std::string> lines;
    std::stringstream out(outcome.out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << outcome.out;
    std::map<std::string, QJsonObject> rows;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        const QJsonObject row = parsed(lines[k]);
        expect_row_schema(row, lines[k]);
        EXPECT_EQ(row.value("row").toInt(), static_cast<int>(k + 1));
        rows[row.value("url").toString().toStdString()] = row;
    }
    EXPECT_EQ(rows.at(site.url("/gone")).value("status").toInt(), 404);
    EXPECT_EQ(rows.at(site.url("/gone")).value("diagnosis").toString(),
              QStringLiteral("错误页面（404）"));
    EXPECT_EQ(rows.at(site.url("/q")).value("index_state").toString(), QStringLiteral("否"));
    EXPECT_EQ(rows.at(site.url("/q")).value("description").toString(),
              QStringLiteral("say \"hi\" \\ back\ttab"));
    EXPECT_TRUE(rows.at(site.url("/")).value("source").isNull());

    const QJsonObject summary = parsed(lines.back()).value("summary").toObject();
    EXPECT_EQ(static_cast<std::size_t>(summary.size()), summary_keys.size()) << lines.back();
    for (const std::string& key : summary_keys)
        EXPECT_TRUE(summary.value(QString::fromStdString(key)).isDouble()) << key;
    EXPECT_EQ(summary.value("urls").toInt(), 3);
    EXPECT_EQ(summary.value("not_indexed").toInt(), 3);
}
