// dtucfg's own texts, each in English and Chinese side by side where it is used:
//
//     constexpr CliText kNoPort{"there is no port {port}", "没有端口 {port}"};
//     session.Fail(CLI_USAGE, Say(kNoPort, {{"port", name}}));
//
// A text names its places as {name}; both languages must name the same places, or the build
// fails. The run speaks one language (SetCliLanguage), which is also the frame's, so a line
// never mixes the two.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace cli_texts_detail {

// How often the place {name} that starts at text[at] appears in other.
consteval int CountPlace(std::string_view text, std::size_t at, std::string_view other)
{
    const std::size_t end = text.find('}', at);
    if (end == std::string_view::npos) return -1;
    const std::string_view place = text.substr(at, end - at + 1);
    int count = 0;
    for (std::size_t k = other.find(place); k != std::string_view::npos; k = other.find(place, k + 1)) ++count;
    return count;
}

consteval bool SamePlaces(std::string_view a, std::string_view b)
{
    for (std::size_t i = a.find('{'); i != std::string_view::npos; i = a.find('{', i + 1))
        if (CountPlace(a, i, a) != CountPlace(a, i, b)) return false;
    for (std::size_t i = b.find('{'); i != std::string_view::npos; i = b.find('{', i + 1))
        if (CountPlace(b, i, b) != CountPlace(b, i, a)) return false;
    return true;
}

}  // namespace cli_texts_detail

struct CliText {
    const char* en;
    const char* zh;
    consteval CliText(const char* english, const char* chinese) : en(english), zh(chinese)
    {
        if (!cli_texts_detail::SamePlaces(english, chinese)) throw "the two languages name different {places}";
    }
};

using CliFills = std::initializer_list<std::pair<const char*, std::string>>;

// 0 English, 1 Chinese: the language of this run's texts.
void SetCliLanguage(int language);
int CliLanguage();

// The text in the run's language with each {name} replaced by its value (plain text: a value
// is never read as a place).
std::string Say(const CliText& text, CliFills fills = {});

// The system's words for an errno, in the run's language where dtucfg knows them (the common
// reasons a file or a pipe fails), else the C library's.
std::string SystemReason(int error);
// A reason that the layers below give in English ("PATH: Permission denied", "is a folder"), in
// the run's language as the language file words it (FileReasonText); a "PATH: " stays.
std::string FileReason(const std::string& why);

// --lang's value: "0" or "en" English, "1" or "zh" Chinese; -1 for anything else.
int ParseLanguageName(const std::string& name);
// The language the locale asks for: the first set of LC_ALL, LC_MESSAGES and LANG; "zh..." is
// Chinese, any other value English; -1 when none is set.
int LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The run's language: --lang (-1 when not given), else the locale's, else config.ini's.
int ChooseCliLanguage(int fromOption);
