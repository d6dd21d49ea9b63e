// The file of units that `dtucfg provision --vars` reads: comma-separated values (RFC 4180) in
// UTF-8, a header row first. Read strictly by libcsv: a quote inside an unquoted cell, text after
// a closing quote or a quote left open is an error with its line, never a guess. A UTF-8
// byte-order mark (as spreadsheet programs write one), CR LF or LF line ends, blank lines and
// blanks around unquoted cells are taken as they come.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CsvRow {
    int line = 0;  // where the row is in the file, from 1
    std::vector<std::string> cells;
};

struct CsvTable {
    std::vector<std::string> header;
    std::vector<CsvRow> rows;  // every row has as many cells as the header
};

struct CsvProblem {
    int line = 0;      // 0: the file as a whole
    std::string what;  // in the run's language
};

// False with the problem (the first one) when the text is no such table: not CSV, not UTF-8,
// no header, a row with more or fewer cells than the header.
bool ReadCsv(std::string_view text, CsvTable& table, CsvProblem& problem);
