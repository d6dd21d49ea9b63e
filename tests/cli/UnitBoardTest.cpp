// The lines a run of many units shows while it works: redrawn in place on a terminal, once per
// unit elsewhere.
#include <gtest/gtest.h>

#include "cli/CliTexts.h"
#include "cli/TextColumns.h"
#include "cli/UnitBoard.h"

#include <cstdio>
#include <memory>

namespace {

std::string Written(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::rewind(file);
    return text;
}

std::vector<UnitLine> Units(std::size_t count)
{
    std::vector<UnitLine> lines;
    for (std::size_t k = 0; k < count; ++k) lines.push_back({"/dev/ttyUSB" + std::to_string(k), "", "waiting"});
    return lines;
}

std::size_t Count(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST(UnitBoard, ATerminalGetsEachUnitsLineRedrawnInPlace)
{
    SetCliLanguage(0);
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
    {
        CUnitBoard board(file.get(), true, false);  // a terminal of 24 rows and 80 columns
        board.SetUnits(Units(3));
        board.Draw();
        EXPECT_EQ(Count(Written(file.get()), "\n"), 3u);
        board.Unit(1).device = "6350-L 00000002";
        board.Unit(1).doing = "写入 3/10";
        board.Changed();
        board.Draw();
        const std::string text = Written(file.get());
        // Back up over the three lines, then the three again.
        EXPECT_EQ(Count(text, "\033[3A"), 1u);
        EXPECT_NE(text.find("/dev/ttyUSB1  6350-L 00000002    写入 3/10\033[K\n"), std::string::npos) << text;
        board.Draw();  // nothing changed: nothing drawn
        EXPECT_EQ(Written(file.get()), text);
    }
    // More units than rows: the ones at work, and a count of the others, within the terminal.
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> many(std::tmpfile(), &std::fclose);
    CUnitBoard board(many.get(), true, false);
    board.SetUnits(Units(40));
    for (std::size_t k = 0; k < 40; ++k)
        board.Unit(k).state = k < 5 ? UnitLine::Ended : k < 9 ? UnitLine::Working : UnitLine::Waiting;
    board.Unit(8).doing = std::string(200, 'x');
    board.Draw();
    const std::string text = Written(many.get());
    EXPECT_EQ(Count(text, "\n"), 5u);
    EXPECT_NE(text.find("5 of 40 ended, 31 waiting"), std::string::npos) << text;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_LT(TextColumns(text.substr(at, end - at)), 90u);  // 79 columns and the escapes
}

TEST(UnitBoard, ElsewhereEachUnitIsOneLineAsItEnds)
{
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
    CUnitBoard board(file.get(), false, false);
    board.SetUnits(Units(2));
    board.Draw();
    board.Unit(1).device = "6350-L 00000002";
    board.Unit(1).doing = "2 written, confirmed";
    board.Ended(1);
    board.Finish();
    EXPECT_EQ(Written(file.get()), "/dev/ttyUSB1  6350-L 00000002  2 written, confirmed\n");
}

}  // namespace
