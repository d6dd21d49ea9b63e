// dtucfg's language and its help as a terminal shows it.
#include <gtest/gtest.h>

#include "cli/CliArgs.h"
#include "cli/CliTexts.h"
#include "app/settings/Settings.h"

#include <sstream>

namespace {

// The three arguments are tried in the order lcAll, lcMessages, lang, and the first that is
// neither null nor empty decides alone: "C.UTF-8" before two Chinese values gives 0, and
// "de_DE.UTF-8" gives 0 without a look at lang. -1 means no value was set.
TEST(CliTexts, LocaleChoosesTheLanguageWhenNoOptionDoes)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int language;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, -1},
        {"", "", "", -1},
        {nullptr, nullptr, "zh_CN.UTF-8", 1},
        {nullptr, nullptr, "zh_TW.Big5", 1},
        {nullptr, nullptr, "en_US.UTF-8", 0},
        {nullptr, nullptr, "C", 0},
        {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", 1},
        {"C.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", 0},
        {"", "de_DE.UTF-8", "zh_CN.UTF-8", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromLocale(c.lcAll, c.lcMessages, c.lang), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    // Names must match exactly: "EN" gives -1 although "en" gives 0.
    for (const auto& [name, language] : {std::pair{"0", 0}, {"en", 0}, {"1", 1}, {"zh", 1}, {"EN", -1}, {"2", -1}})
        EXPECT_EQ(ParseLanguageName(name), language) << name;
}

TEST(CliTexts, PlacesAreFilledAsPlainText)
{
    constexpr CliText text{"{a} and {b}, {a}", "{b}和{a}，{a}"};
    SetCliLanguage(0);
    // The value put in for {a} looks like a place itself. It must come out as it is; filling the
    // result a second time would give "x and x, x".
    EXPECT_EQ(Say(text, {{"a", "{b}"}, {"b", "x"}}), "{b} and x, {b}");
    SetCliLanguage(1);
    EXPECT_EQ(Say(text, {{"a", "1"}, {"b", "2"}}), "2和1，1");
    SetCliLanguage(0);
}

// The file layers' English reasons in a Chinese run, in its language file's words: only the
// reason after the last ": " changes.
TEST(CliTexts, FileReasonsSpeakTheRunsLanguage)
{
    // The path holds a colon of its own in "pci-0:1", so the split has to be at colon and space. A
    // reason without a translation comes back unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/serial/by-path/pci-0:1.cfg: Permission denied", "/dev/serial/by-path/pci-0:1.cfg: 权限不够"},
        {"is a FIFO", "是 FIFO"},
        {"more than 4 MiB", "超过 4 MiB"},
        {"site.cfg: what no table holds", "site.cfg: what no table holds"},
    };
    for (int language : {0, 1}) {
        LoadSettingsFrom(DTU_BUILD_DIR "/");
        UseLanguageValue(language);
        for (const auto& [english, chinese] : cases) EXPECT_EQ(FileReason(english), language ? chinese : english);
    }
    // The last pass leaves language 1 in use, so the settings are loaded once more for the tests
    // that follow.
    LoadSettingsFrom(DTU_BUILD_DIR "/");
}

// Columns a terminal gives the UTF-8 text: two for each character past U+1100 we use (CJK).
std::size_t Columns(const std::string& line)
{
    std::size_t columns = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        // Continuation bytes (10xxxxxx) are skipped, so a character counts once, at its lead byte:
        // 中 is E4 B8 AD and gives 2 + 0 + 0.
        if ((byte & 0xC0) == 0x80) continue;
        columns += byte >= 0xE3 ? 2 : 1;  // U+3000 and up: the CJK characters and punctuation
    }
    return columns;
}

TEST(CliTexts, HelpFitsEightyColumnsInBothLanguages)
{
    for (const int language : {0, 1}) {
        SetCliLanguage(language);
        std::istringstream help(CliHelpText());
        int lines = 0;
        for (std::string line; std::getline(help, line); ++lines) {
            EXPECT_LE(Columns(line), 80u) << language << ": " << line;
            EXPECT_TRUE(line.empty() || line.back() != ' ') << language << ": '" << line << "'";
        }
        // Without a lower bound, an empty help text would pass the loop above unchecked.
        EXPECT_GT(lines, 40);
    }
    SetCliLanguage(0);
}

}  // namespace
