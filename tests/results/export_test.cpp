/*
 * Exports small tables to .xls, .xlsx and .csv in temporary folders and checks the files that
 * result. A .csv is compared as a whole, an .xlsx by the XML that zip_entry takes out of the
 * archive, and an .xls by its bytes, by comparison with a second export or through a Python
 * reader. Rows go in as GBK and come out of .xlsx and .csv as UTF-8, so the expected texts are
 * plain literals. Failed exports are checked for their message and for what is left in the folder.
 */
#include "crawler/results/export.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <regex>

#include "crawler/results/csv_writer.h"
#include "crawler/results/xls_writer.h"
#include "tests/platform/full_disk.h"
#include "tests/results/results_files.h"

using namespace sitecrawler;

namespace {

// Messages are GBK while the literals here are UTF-8, so the sought text is converted first.
bool mentions(const Text& message, const char* utf8) {
    return message.find(utf8_to_gbk(utf8)) != Text::npos;
}

TEST(ExportTable, SavingOverAnExistingFileReplacesItWhole) {
    TempFolder folder;
    const auto file = folder / "out.xls";
    // Far longer than the new file, so writing over it in place would leave a tail of z's.
    write_whole_file(file, std::string(100000, 'z'));
    const ExportOutcome outcome = export_table(file, result_titles(), result_rows(2));
    ASSERT_TRUE(outcome.ok);
    std::string expected = read_whole_file(file);
    EXPECT_EQ(expected.find('z'), std::string::npos);
    // The file must end with the empty end-of-file record of the .xls format. The explicit length
    // is needed because the literal contains zero bytes.
    EXPECT_EQ(expected.substr(expected.size() - 4), std::string("\x0A\x00\x00\x00", 4));
    EXPECT_EQ(folder.entries(), 1u); // no temporary file left beside it
}

TEST(ExportTable, FileThatCannotBeCreatedIsReported) {
    TempFolder folder;
    write_whole_file(folder / "plain", "a file where a folder should be");
    // Two ways for creation to fail, a parent folder that does not exist and a parent that is a
    // plain file, spread over the three formats.
    for (const auto& file : {folder / "missing/out.xls", folder / "plain/out.xls",
                             folder / "missing/out.xlsx", folder / "plain/out.csv"}) {
        const ExportOutcome outcome = export_table(file, result_titles(), result_rows(1));
        EXPECT_FALSE(outcome.ok) << file;
        EXPECT_TRUE(mentions(outcome.message, "导出失败")) << file;
    }
}

TEST(ExportTable, WriteThatFailsKeepsTheOldFile) {
    TempFolder folder;
    const std::string old_content = "the previous export";
    for (const char* name : {"out.xls", "out.xlsx", "out.csv"}) {
        const auto file = folder / name;
        write_whole_file(file, old_content);
        ExportOutcome outcome;
        {
            // Lives only as long as the export, so it no longer affects the checks or the old file
            // written for the next name.
            FullDisk full(4096);
            outcome = export_table(file, result_titles(), result_rows(2000));
        }
        EXPECT_FALSE(outcome.ok) << name;
        EXPECT_TRUE(mentions(outcome.message, "导出失败")) << name;
        EXPECT_EQ(read_whole_file(file), old_content) << name;
    }
    // The three old files and nothing else: a failed export leaves no partial file behind.
    EXPECT_EQ(folder.entries(), 3u);
}

TEST(ExportTable, MoreRowsThanTheXlsFormatHoldsAreRefusedBeforeWriting) {
    TempFolder folder;
    const auto file = folder / "out.xls";
    write_whole_file(file, "old");
    // The title row counts too: 65536 rows and the titles need 65537 lines, one more than a sheet
    // of this format has. The message must point to .xlsx instead.
    const ExportOutcome outcome = export_table(file, result_titles(), result_rows(65536));
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(mentions(outcome.message, ".xlsx"));
    EXPECT_EQ(read_whole_file(file), "old");
    EXPECT_EQ(folder.entries(), 1u);

    EXPECT_TRUE(export_table(file, result_titles(), result_rows(65535)).ok); // 65,536 with titles
    EXPECT_TRUE(export_table(folder / "long.xlsx", result_titles(), result_rows(65536)).ok);
}

TEST(ExportTable, UnknownExtensionIsRefused) {
    TempFolder folder;
    const ExportOutcome outcome = export_table(folder / "out.txt", result_titles(), {});
    EXPECT_FALSE(outcome.ok);
    // Refused before a file of that name is created.
    EXPECT_EQ(folder.entries(), 0u);
}

TEST(ExportTable, ExtensionCaseDoesNotMatter) {
    TempFolder folder;
    // The leading bytes below are those of an .xls file, which shows that the upper-case extension
    // chose the format and was not merely accepted. The file keeps its name as given.
    ASSERT_TRUE(export_table(folder / "OUT.XLS", result_titles(), result_rows(1)).ok);
    EXPECT_EQ(read_whole_file(folder / "OUT.XLS").substr(0, 2), "\x09\x08");
}

// Gives the unpacked content of one archive member, or an empty string if the archive or the
// member cannot be opened. A check that something is absent would also pass on that empty string,
// so it needs a check beside it that finds something.
std::string zip_entry(const std::filesystem::path& file, const char* name) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        return {};
    }
    std::string content;
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) == 0) {
        if (zip_file_t* entry = zip_fopen(archive, name, 0)) {
            content.resize(stat.size);
            // The first resize makes room for the full unpacked size, this one cuts it to what was
            // read. zip_fread returns -1 on failure, which the max turns into 0 and so into an
            // empty string.
            content.resize(static_cast<std::size_t>(
                std::max<zip_int64_t>(0, zip_fread(entry, content.data(), stat.size))));
            zip_fclose(entry);
        }
    }
    zip_close(archive);
    return content;
}

TEST(ExportTable, XlsxHoldsTheTextsAsUtf8Strings) {
    TempFolder folder;
    const auto file = folder / "out.xlsx";
    std::vector<TextList> rows = result_rows(3);
    // Sits in a text column of the second row; as a formula it would be written in an <f> element.
    rows[1][2] = "=HYPERLINK(\"http://evil/\")";
    ASSERT_TRUE(export_table(file, result_titles(), rows).ok);
    const std::string sheet = zip_entry(file, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("序号"), std::string::npos);
    EXPECT_NE(sheet.find("已收录"), std::string::npos);
    EXPECT_NE(sheet.find("http://www.example.cn/news/3.html"), std::string::npos);
    EXPECT_EQ(sheet.find("<f>"), std::string::npos); // a text, never a formula
}

TEST(ExportTable, CsvIsUtf8WithByteOrderMarkAndQuotedFields) {
    TempFolder folder;
    const auto file = folder / "out.csv";
    // Covers the three reasons to quote a field: a comma, a quote, which is also doubled, and a
    // line break. The break inside the field stays a bare \n, while rows end in \r\n. Empty fields
    // keep their commas, so every row has five fields.
    const std::vector<TextList> rows = {{"1", "http://a.cn/?a=1,2", "已收录"_gbk, "", "200"},
                                        {"2", "say \"hi\"", "line\nbreak", "", ""}};
    ASSERT_TRUE(export_table(file, result_titles(), rows).ok);
    EXPECT_EQ(read_whole_file(file), "\xEF\xBB\xBF"
                                     "序号,链接,收录状态,快照,状态码\r\n"
                                     "1,\"http://a.cn/?a=1,2\",已收录,,200\r\n"
                                     "2,\"say \"\"hi\"\"\",\"line\nbreak\",,\r\n");
}

// The sources of the rows close each row of the .xlsx and .csv files; the .xls file is the one
// written without them, byte for byte.
TEST(ExportTable, SourcesEndTheRowsOfXlsxAndCsvButNotOfXls) {
    TempFolder folder;
    const std::vector<TextList> rows = result_rows(2);
    // One list of cells for each row, in the same order as rows. The first row has an empty
    // source, which the .csv shows as a closing comma and the .xlsx as no cell at all.
    const FileColumns sources = {{"来源页"_gbk}, {{""}, {"http://www.example.cn/新闻/"_gbk}}};
    ASSERT_TRUE(export_table(folder / "with.csv", result_titles(), rows, &sources).ok);
    EXPECT_EQ(read_whole_file(folder / "with.csv"),
              "\xEF\xBB\xBF"
              "序号,链接,收录状态,快照,状态码,来源页\r\n"
              "1,http://www.example.cn/news/1.html,已收录,2026-12-30,200,\r\n"
              "2,http://www.example.cn/news/2.html,已收录,2026-12-30,200,http://www.example.cn/"
              "新闻/\r\n");

    ASSERT_TRUE(export_table(folder / "with.xlsx", result_titles(), rows, &sources).ok);
    const std::string sheet = zip_entry(folder / "with.xlsx", "xl/worksheets/sheet1.xml");
    // F is the sixth column, right after the list's five. Sheet row 1 holds the titles, so data
    // row n is sheet row n + 1.
    EXPECT_NE(sheet.find("<c r=\"F1\" t=\"inlineStr\"><is><t>来源页</t>"), std::string::npos)
        << sheet;
    EXPECT_EQ(sheet.find("<c r=\"F2\""), std::string::npos) << sheet; // the start page: none
    EXPECT_NE(sheet.find("<c r=\"F3\" t=\"inlineStr\"><is><t>http://www.example.cn/新闻/</t>"),
              std::string::npos)
        << sheet;

    ASSERT_TRUE(export_table(folder / "with.xls", result_titles(), rows, &sources).ok);
    ASSERT_TRUE(export_table(folder / "without.xls", result_titles(), rows).ok);
    EXPECT_EQ(read_whole_file(folder / "with.xls"), read_whole_file(folder / "without.xls"));
}

// The columns of a full export: the list's five, then what the table adds.
FileColumns table_columns(std::vector<TextList> rows) {
    // The order of these titles fixes the cell letters F to J used in the tests below.
    return {{"标题"_gbk, "字数"_gbk, "原创度"_gbk, "飘红"_gbk, "来源页"_gbk}, std::move(rows)};
}

// The last column holds a number, nothing and a message in turn, so one column shows all three
// ways of writing a cell.
const std::vector<TextList> full_rows = {
    {"1", "http://a.cn/1.html", "是"_gbk, "2024-05-03", "200"},
    {"2", "http://a.cn/2.html", "", "", ""},
    {"3", "http://a.cn/3.html", "否"_gbk, "", "数据库打开失败！"_gbk},
};
// Goes with full_rows by position. The second entry is empty rather than five empty texts, and
// must still count as five empty cells.
const FileColumns full_file_columns = table_columns({
    {"甲文章"_gbk, "523", "0.6667", "4", ""},
    {},
    {"2024", "12.5", "", "0", "http://a.cn/"},
});

// Each case: a cell of the sheet and how it is written ("" when it is not written at all).
TEST(ExportTable, XlsxWritesTheNumbersOfTheNumberColumnsAsNumbers) {
    TempFolder folder;
    ASSERT_TRUE(
        export_table(folder / "full.xlsx", result_titles(), full_rows, &full_file_columns).ok);
    const std::string sheet = zip_entry(folder / "full.xlsx", "xl/worksheets/sheet1.xml");
    struct Case {
        const char* cell;
        const char* written;
    };
    const Case cases[] = {
        {"A1", "<c r=\"A1\" t=\"inlineStr\"><is><t>序号</t></is></c>"},
        {"J1", "<c r=\"J1\" t=\"inlineStr\"><is><t>来源页</t></is></c>"},
        {"A2", "<c r=\"A2\"><v>1</v></c>"},
        {"E2", "<c r=\"E2\"><v>200</v></c>"},
        {"F2", "<c r=\"F2\" t=\"inlineStr\"><is><t>甲文章</t></is></c>"},
        {"G2", "<c r=\"G2\"><v>523</v></c>"},
        {"H2", "<c r=\"H2\"><v>0.6667</v></c>"},
        {"I2", "<c r=\"I2\"><v>4</v></c>"},
        {"J2", ""}, // the start page has no source
        {"A3", "<c r=\"A3\"><v>2</v></c>"},
        {"E3", ""},
        {"G3", ""},
        {"E4", "<c r=\"E4\" t=\"inlineStr\"><is><t>数据库打开失败！</t></is></c>"},
        {"F4", "<c r=\"F4\" t=\"inlineStr\"><is><t>2024</t></is></c>"}, // a title stays text
        {"G4", "<c r=\"G4\"><v>12.5</v></c>"},
        {"H4", ""},
        {"I4", "<c r=\"I4\"><v>0</v></c>"},
        {"J4", "<c r=\"J4\" t=\"inlineStr\"><is><t>http://a.cn/</t></is></c>"},
    };
    for (const Case& c : cases) {
        // The closing quote belongs to the search, so that A1 cannot match a cell such as A10.
        const std::size_t at = sheet.find("<c r=\"" + std::string(c.cell) + "\"");
        if (*c.written == '\0') {
            EXPECT_EQ(at, std::string::npos) << c.cell;
            continue;
        }
        // Must stop the test here, since substr throws when it is given npos.
        ASSERT_NE(at, std::string::npos) << c.cell << "\n" << sheet;
        // The 4 is the length of "</c>", so the whole element is compared and nothing after it.
        EXPECT_EQ(sheet.substr(at, sheet.find("</c>", at) + 4 - at), c.written);
    }
}

// The title row stays in view, and every column is as wide as its widest text (6 to 60).
TEST(ExportTable, XlsxFreezesTheTitleRowAndSetsTheColumnWidths) {
    TempFolder folder;
    std::vector<TextList> rows = full_rows;
    // 212 characters, well over the limit, so column B must stop at 60. The change is made on a
    // copy because other tests use full_rows.
    rows[1][1] = "http://a.cn/" + std::string(200, 'x');
    ASSERT_TRUE(export_table(folder / "full.xlsx", result_titles(), rows, &full_file_columns).ok);
    const std::string sheet = zip_entry(folder / "full.xlsx", "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                         "state=\"frozen\"/>"),
              std::string::npos)
        << sheet;
    std::vector<double> widths;
    // The \1 accepts only entries whose min and max are the same, one for each column; a range
    // over several columns would not match and the count of 10 would fail.
    const std::regex col("<col min=\"(\\d+)\" max=\"\\1\" width=\"([0-9.]+)\"");
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), col);
         it != std::sregex_iterator(); ++it) {
        widths.push_back(std::stod((*it)[2]));
    }
    ASSERT_EQ(widths.size(), 10u) << sheet;
    // libxlsxwriter stores a width of n characters as n + 0.71 (the cell padding).
    const double expected[] = {6, 60, 10, 12, 18, 8, 6, 8, 6, 14};
    // The expected widths are the widest text plus 2, with a Chinese character counting as two.
    // Column E has a message of eight such characters, 16 + 2 = 18; column D has a date of ten, 10
    // + 2 = 12; column A has only its title, 4 + 2 = 6.
    for (std::size_t column = 0; column < widths.size(); ++column) {
        EXPECT_NEAR(widths[column], expected[column] + 0.71, 0.01) << "column " << column;
    }
}

TEST(ExportTable, CsvWritesTheTablesColumnsAfterTheListsAndXlsNone) {
    TempFolder folder;
    ASSERT_TRUE(
        export_table(folder / "full.csv", result_titles(), full_rows, &full_file_columns).ok);
    // The second row has no cells of its own in the added columns, yet it gets all five commas, so
    // each line has ten fields.
    EXPECT_EQ(read_whole_file(folder / "full.csv"),
              "\xEF\xBB\xBF序号,链接,收录状态,快照,状态码,标题,字数,原创度,飘红,来源页\r\n"
              "1,http://a.cn/1.html,是,2024-05-03,200,甲文章,523,0.6667,4,\r\n"
              "2,http://a.cn/2.html,,,,,,,,\r\n"
              "3,http://a.cn/3.html,否,,数据库打开失败！,2024,12.5,,0,http://a.cn/\r\n");
    ASSERT_TRUE(
        export_table(folder / "full.xls", result_titles(), full_rows, &full_file_columns).ok);
    ASSERT_TRUE(export_table(folder / "list.xls", result_titles(), full_rows).ok);
    EXPECT_EQ(read_whole_file(folder / "full.xls"), read_whole_file(folder / "list.xls"));
}

// The links to the URLs answering a redirect or an error: a sheet "问题链接" of the .xlsx file,
// NAME-links.csv beside NAME.csv; the .xls file and the list's own sheet stay as they were.
TEST(ExportTable, ProblemLinksGetASheetOfXlsxAndAFileBesideCsv) {
    TempFolder folder;
    // Five cells for each link, in the order of the titles expected below. The second anchor text
    // begins with "=" and so gets an apostrophe in the .csv.
    const std::vector<TextList> links = {
        {"http://a.cn/gone", "404", "http://a.cn/", "旧页"_gbk, ""},
        {"http://a.cn/gone", "404", "http://a.cn/b", "=b", "nofollow"},
    };
    ASSERT_TRUE(
        export_table(folder / "out.csv", result_titles(), full_rows, &full_file_columns, &links)
            .ok);
    EXPECT_EQ(read_whole_file(folder / "out-links.csv"),
              "\xEF\xBB\xBF目标网址,状态码,来源页,锚文本,nofollow\r\n"
              "http://a.cn/gone,404,http://a.cn/,旧页,\r\n"
              "http://a.cn/gone,404,http://a.cn/b,'=b,nofollow\r\n");
    ASSERT_TRUE(
        export_table(folder / "plain.csv", result_titles(), full_rows, &full_file_columns).ok);
    // Asking for the links must not change the main file by a byte.
    EXPECT_EQ(read_whole_file(folder / "out.csv"), read_whole_file(folder / "plain.csv"));
    EXPECT_FALSE(std::filesystem::exists(folder / "plain-links.csv"));
    // An empty list is not the same as no list: it gives a links file with titles only, while
    // leaving the argument out gives no file.
    const std::vector<TextList> no_links;
    ASSERT_TRUE(
        export_table(folder / "none.csv", result_titles(), full_rows, nullptr, &no_links).ok);
    EXPECT_EQ(read_whole_file(folder / "none-links.csv"),
              "\xEF\xBB\xBF目标网址,状态码,来源页,锚文本,nofollow\r\n");

    ASSERT_TRUE(
        export_table(folder / "out.xlsx", result_titles(), full_rows, &full_file_columns, &links)
            .ok);
    EXPECT_NE(zip_entry(folder / "out.xlsx", "xl/workbook.xml").find("name=\"问题链接\""),
              std::string::npos);
    // The links are the second sheet. The status is a number there, as in the main sheet, and the
    // empty nofollow of the first link gives no cell E2.
    const std::string sheet = zip_entry(folder / "out.xlsx", "xl/worksheets/sheet2.xml");
    for (const char* cell :
         {"<c r=\"A1\" t=\"inlineStr\"><is><t>目标网址</t>",
          "<c r=\"E1\" t=\"inlineStr\"><is><t>nofollow</t>", "<c r=\"B2\"><v>404</v>",
          "<c r=\"D2\" t=\"inlineStr\"><is><t>旧页</t>",
          "<c r=\"C3\" t=\"inlineStr\"><is><t>http://a.cn/b</t>",
          "<c r=\"E3\" t=\"inlineStr\"><is><t>nofollow</t>"})
        EXPECT_NE(sheet.find(cell), std::string::npos) << cell << "\n" << sheet;
    EXPECT_EQ(sheet.find("<c r=\"E2\""), std::string::npos) << sheet;
    ASSERT_TRUE(
        export_table(folder / "plain.xlsx", result_titles(), full_rows, &full_file_columns).ok);
    // The whole first sheet is compared, so the links may not disturb the cells, widths or frozen
    // row of the list.
    EXPECT_EQ(zip_entry(folder / "out.xlsx", "xl/worksheets/sheet1.xml"),
              zip_entry(folder / "plain.xlsx", "xl/worksheets/sheet1.xml"));

    ASSERT_TRUE(
        export_table(folder / "out.xls", result_titles(), full_rows, &full_file_columns, &links)
            .ok);
    ASSERT_TRUE(export_table(folder / "list.xls", result_titles(), full_rows).ok);
    // Neither the added columns nor the links reach this format, and no second file appears beside
    // it.
    EXPECT_EQ(read_whole_file(folder / "out.xls"), read_whole_file(folder / "list.xls"));
    EXPECT_FALSE(std::filesystem::exists(folder / "out-links.xls"));
}

TEST(CsvField, TextThatWouldRunAsAFormulaIsDisarmed) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only the first character decides: =, +, -, @ or a tab gets an apostrophe unless the whole
    // text is a plain number, so "-1" stays and "-2+3" and a lone "-" do not. The apostrophe is
    // added before quoting and therefore ends up inside the quotes of "=A1,B1".
    const Case cases[] = {
        {"=1+2", "'=1+2"},
        {"+cmd", "'+cmd"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"=A1,B1", "\"'=A1,B1\""},
        {"-1", "-1"}, // plain numbers stay numbers
        {"+3.5", "+3.5"},
        {"-", "'-"},
        {"http://a.cn/=x", "http://a.cn/=x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(csv_field(c.in), c.out) << c.in;
    }
}

// An independent reader: Debian's python3-xlrd.
std::string python() {
    // The system's interpreter is preferred because Debian's package installs xlrd for that one;
    // another python3 found first on the path might not have it.
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

bool has_xlrd() {
    // A missing interpreter and a missing module both give a non-zero status, so either one leads
    // to a skip.
    return std::system((python() + " -c 'import xlrd' >/dev/null 2>&1").c_str()) == 0;
}

// Prints the first sheet as lines of comma-separated values. The script goes to the shell in
// double quotes and the path in single quotes, so the script must contain no double quote, dollar
// sign or backtick, and the path no single quote.
std::string run_xlrd(const std::filesystem::path& file) {
    const std::string script = "import sys, xlrd\n"
                               "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                               "for r in range(s.nrows):\n"
                               "    print(','.join(str(v) for v in s.row_values(r)))\n";
    // The encoding is set so that Chinese text prints as UTF-8 in any locale. Errors go to the
    // same pipe, so a Python traceback appears in the failed comparison.
    const std::string command = "PYTHONIOENCODING=utf-8 " + python() + " -c \"" + script + "\" '" +
                                file.string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Ends when fread returns 0; only the bytes received are appended, as the last piece
        // rarely fills the buffer.
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
            output.append(buffer, got);
        }
        pclose(pipe);
    }
    return output;
}

TEST(ExportTable, XlsReadsBackWithChineseTitlesInXlrd) {
    if (!has_xlrd()) {
        GTEST_SKIP() << "python3 with xlrd is not installed";
    }
    TempFolder folder;
    const auto file = folder / "结果.xls";
    std::vector<TextList> rows = result_rows(2);
    // An empty cell must read back as an empty text without shifting the status column.
    rows[1][3] = "";
    ASSERT_TRUE(export_table(file, result_titles(), rows).ok);
    // xlrd gives number cells as floats, which would print as 1.0 and 200.0. The bare 1 and 200
    // show that the .xls file stores these columns as text.
    EXPECT_EQ(run_xlrd(file), "序号,链接,收录状态,快照,状态码\n"
                              "1,http://www.example.cn/news/1.html,已收录,2026-12-30,200\n"
                              "2,http://www.example.cn/news/2.html,已收录,,200\n");
}

} // namespace
