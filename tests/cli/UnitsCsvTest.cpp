// The file of units as `provision --vars` reads it: what a spreadsheet program writes is read as
// it means, anything else is refused with its line.
#include <gtest/gtest.h>

#include "cli/CliTexts.h"
#include "cli/UnitsCsv.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Puts the header in front of the rows, so that one comparison covers the whole table.
Rows Cells(const CsvTable& table)
{
    Rows rows{table.header};
    for (const CsvRow& row : table.rows) rows.push_back(row.cells);
    return rows;
}

TEST(UnitsCsv, ReadsWhatSpreadsheetsWrite)
{
    SetCliLanguage(0);
    struct Case {
        const char* what;
        std::string text;
        Rows rows;
    };
    // Blanks are trimmed only outside quotes: in the blank-lines case 1 loses its blanks and " 2 "
    // keeps them. The comma that ends "COM2," still opens a second, empty cell.
    const Case cases[] = {
        {"plain LF", "port,LORA ID\n/dev/ttyUSB0,1\n", {{"port", "LORA ID"}, {"/dev/ttyUSB0", "1"}}},
        {"byte-order mark, CR LF, no last line end",
         "\xEF\xBB\xBFport,APN\r\nCOM1,cmnet\r\nCOM2,",
         {{"port", "APN"}, {"COM1", "cmnet"}, {"COM2", ""}}},
        {"quotes, doubled quotes, a comma inside",
         "a,b\n\"x, y\",\"say \"\"hi\"\"\"\n",
         {{"a", "b"}, {"x, y", "say \"hi\""}}},
        {"a line break inside quotes stays in the cell", "a,b\n\"1\n2\",3\n", {{"a", "b"}, {"1\n2", "3"}}},
        {"blank lines and blanks around unquoted cells", "a , b\n\n  1,\" 2 \"\n\r\n", {{"a", "b"}, {"1", " 2 "}}},
        {"Chinese text", "port,SMS\n/dev/a,中文\n", {{"port", "SMS"}, {"/dev/a", "中文"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CsvTable table;
        CsvProblem problem;
        ASSERT_TRUE(ReadCsv(c.text, table, problem)) << problem.line << ": " << problem.what;
        EXPECT_EQ(Cells(table), c.rows);
    }
    CsvTable table;
    CsvProblem problem;
    ASSERT_TRUE(ReadCsv("a\n\n\n1\n\"2\n3\"\n4\n", table, problem));
    std::vector<int> lines;
    for (const CsvRow& row : table.rows) lines.push_back(row.line);
    EXPECT_EQ(lines, (std::vector<int>{4, 6, 7}));  // a quoted cell over lines: where it ends
}

TEST(UnitsCsv, RefusesWhatIsNotATableOfUnitsWithItsLine)
{
    // The expected pieces of the messages are English.
    SetCliLanguage(0);
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"a quote inside an unquoted cell", "a,b\n1,2\"3\n", 2, "not comma-separated"},
        {"text after a closing quote", "a,b\n1,\"2\"3\n", 2, "not comma-separated"},
        {"a quote left open", "a,b\n1,2\n3,\"4\n", 3, "not comma-separated"},
        {"a row with fewer cells", "a,b,c\n1,2,3\n1,2\n", 3, "has 2 cells, the header 3"},
        {"a row with more cells", "a\n1,2\n", 2, "has 2 cells, the header 1"},
        {"not UTF-8 (GBK)", "a,b\n1,\xD6\xD0\n", 2, "not UTF-8"},
        {"a zero byte", std::string("a,b\n1,2\0x\n", 10), 2, "not UTF-8"},
        {"UTF-16",
         "\xFF\xFE"
         "a\0,\0b\0",
         0, "UTF-16"},
        {"nothing", "\r\n\n", 0, "no header row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CsvTable table;
        CsvProblem problem;
        ASSERT_FALSE(ReadCsv(c.text, table, problem));
        EXPECT_EQ(problem.line, c.line);
        EXPECT_NE(problem.what.find(c.says), std::string::npos) << problem.what;
    }
}

}  // namespace
