#include "cli/UnitsCsv.h"

#include "cli/CliTexts.h"

#include <csv.h>

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Whether the bytes are UTF-8 text: well-formed sequences of the shortest form, no surrogates,
// no zero byte.
bool IsUtf8Text(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char c = byte(i);
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Continuation bytes cannot lead a sequence, and C0 and C1 could only start overlong
        // forms, so both get length 0 and are refused.
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length == 0 || c > 0xF4 || i + length > text.size()) return false;
        // Keeps the lead's payload bits. For C3 A9 the length is 2, the mask 0x1F and the point 3,
        // then 3 * 64 + 0x29 = 0xE9.
        unsigned long point = c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return false;
            point = (point << 6) | (byte(i + k) & 0x3F);
        }
        // The smallest point that needs this length: E0 80 80 decodes to 0, below 0x800, and is
        // refused as overlong.
        const unsigned long least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

struct Reader {
    int line = 1;     // the line being fed
    int rowLine = 0;  // the line of the row being read
    std::vector<std::string> cells;
    std::vector<CsvRow> rows;
};

void OnCell(void* data, std::size_t length, void* reader)
{
    auto& r = *static_cast<Reader*>(reader);
    // Taken with the row's first cell only, because later cells may stand on later lines.
    if (r.cells.empty()) r.rowLine = r.line;
    r.cells.emplace_back(static_cast<const char*>(data), length);
}

void OnRowEnd(int, void* reader)
{
    auto& r = *static_cast<Reader*>(reader);
    r.rows.push_back({r.rowLine, std::move(r.cells)});
    // A moved-from vector has no promised content, and OnCell relies on an empty one to recognise
    // a new row.
    r.cells.clear();
}

}  // namespace

bool ReadCsv(std::string_view text, CsvTable& table, CsvProblem& problem)
{
    constexpr CliText kUtf16{"the file is UTF-16: save it as UTF-8 CSV", "该文件为 UTF-16：请另存为 UTF-8 的 CSV"};
    constexpr CliText kNotUtf8{"the row is not UTF-8 text: save the file as UTF-8 CSV",
                               "该行不是 UTF-8 文本：请把文件另存为 UTF-8 的 CSV"};
    constexpr CliText kNotCsv{"the row is not comma-separated values: a quote inside a cell that does not start "
                              "with one, text after a closing quote, or a quote left open",
                              "该行不是逗号分隔值：不以引号开头的单元格中有引号、右引号后还有文字，或引号未闭合"};
    constexpr CliText kEmpty{"the file has no header row", "该文件没有标题行"};
    constexpr CliText kCells{"the row has {count} cells, the header {header}",
                             "该行有 {count} 个单元格，标题行有 {header} 个"};
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
        problem = {0, Say(kUtf16)};
        return false;
    }
    // Otherwise the mark would become part of the first header cell.
    if (text.substr(0, kUtf8Mark.size()) == kUtf8Mark) text.remove_prefix(kUtf8Mark.size());

    csv_parser parser{};
    // CSV_STRICT makes misplaced quotes an error, and CSV_STRICT_FINI does so for a quote still
    // open at the end.
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        problem = {0, Say(kNotCsv)};
        return false;
    }
    Reader reader;
    bool ok = true;
    // Line by line, so that a row and an error know their line (a quoted cell may go on over
    // several: the parser keeps its state).
    for (std::size_t at = 0; at < text.size() && ok;) {
        // The chunk includes its line feed; the last one may have none. "a,b\n1,2" is fed as 4 and
        // then 3 bytes.
        const std::size_t end = std::min(
            text.size(), text.find('\n', at) == std::string_view::npos ? text.size() : text.find('\n', at) + 1);
        const std::string_view chunk = text.substr(at, end - at);
        // A count below the chunk's size means a parse error. The line number is then not
        // advanced, so it still names the line at fault.
        ok = csv_parse(&parser, chunk.data(), chunk.size(), OnCell, OnRowEnd, &reader) == chunk.size();
        if (ok) {
            at = end;
            ++reader.line;
        }
    }
    if (ok) {
        --reader.line;  // a quote left open is the last line's
        // Also completes a last row without a line feed, so the callbacks may run once more here.
        ok = csv_fini(&parser, OnCell, OnRowEnd, &reader) == 0 && csv_error(&parser) == CSV_SUCCESS;
    }
    // Done before any of the returns below, so that success and failure both release the parser.
    csv_free(&parser);
    if (!ok) {
        problem = {reader.line, Say(kNotCsv)};
        return false;
    }
    if (reader.rows.empty()) {
        problem = {0, Say(kEmpty)};
        return false;
    }
    for (const CsvRow& row : reader.rows)
        for (const std::string& cell : row.cells)
            if (!IsUtf8Text(cell)) {
                problem = {row.line, Say(kNotUtf8)};
                return false;
            }
    // The header sets the width: under 3 header cells, a row of 2 or 4 is refused, with both
    // counts in the message.
    const std::size_t columns = reader.rows.front().cells.size();
    for (const CsvRow& row : reader.rows)
        if (row.cells.size() != columns) {
            problem = {row.line,
                       Say(kCells, {{"count", std::to_string(row.cells.size())}, {"header", std::to_string(columns)}})};
            return false;
        }
    // Moves the cells out of the reader, whose rows are not used after this; a file with only a
    // header gives an empty list of rows.
    table.header = std::move(reader.rows.front().cells);
    table.rows.assign(std::make_move_iterator(reader.rows.begin() + 1), std::make_move_iterator(reader.rows.end()));
    return true;
}
