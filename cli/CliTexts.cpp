/*
 * Chooses the run's language and builds its messages. One file-wide number, 0 until it is set,
 * decides which half of a text Say returns. ChooseCliLanguage only works the number out; the
 * caller passes it to SetCliLanguage, and texts said before that come out in English.
 */
#include "cli/CliTexts.h"

#include "app/FileReasonText.h"
#include "app/settings/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>

namespace {

int g_language = 0;

}  // namespace

void SetCliLanguage(int language)
{
    // Any number but 1 becomes 0.
    g_language = language == 1 ? 1 : 0;
}

int CliLanguage()
{
    return g_language;
}

std::string Say(const CliText& text, CliFills fills)
{
    const std::string_view source = g_language == 1 ? text.zh : text.en;
    std::string out;
    for (std::size_t i = 0; i < source.size();) {
        // A place without a fill, or a brace never closed, is copied as it stands. A value goes
        // straight to the output and is not scanned again, so a port called "{x}" prints as "{x}".
        if (source[i] == '{') {
            const std::size_t end = source.find('}', i);
            const std::string_view name =
                end == std::string_view::npos ? std::string_view() : source.substr(i + 1, end - i - 1);
            const auto fill = std::find_if(fills.begin(), fills.end(), [&](const auto& f) { return name == f.first; });
            if (fill != fills.end()) {
                out += fill->second;
                i = end + 1;
                continue;
            }
        }
        out += source[i++];
    }
    return out;
}

std::string SystemReason(int error)
{
    struct Reason {
        int error;
        CliText words;
    };
    static const Reason reasons[] = {
        {ENOENT, {"No such file or directory", "没有那个文件或目录"}},
        {EACCES, {"Permission denied", "权限不够"}},
        {EPERM, {"Operation not permitted", "不允许的操作"}},
        {ENOSPC, {"No space left on device", "设备上没有空间"}},
        {EDQUOT, {"Disk quota exceeded", "超出磁盘配额"}},
        {EISDIR, {"Is a directory", "是一个目录"}},
        {ENOTDIR, {"Not a directory", "不是目录"}},
        {EROFS, {"Read-only file system", "只读文件系统"}},
        {EIO, {"Input/output error", "输入/输出错误"}},
        {EPIPE, {"Broken pipe", "断开的管道"}},
        {EEXIST, {"File exists", "文件已存在"}},
    };
    for (const Reason& r : reasons)
        if (r.error == error) return Say(r.words);
    return std::strerror(error);
}

std::string FileReason(const std::string& why)
{
    // The run's language file is the window's: the same words.
    return FileReasonText(why);
}

int ParseLanguageName(const std::string& name)
{
    if (name == "0" || name == "en") return 0;
    if (name == "1" || name == "zh") return 1;
    return -1;
}

int LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang)
{
    // An empty variable counts as unset: with LC_ALL empty and LC_MESSAGES "zh_CN.UTF-8" the
    // result is 1, while "C" gives 0.
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) return std::string_view(value).substr(0, 2) == "zh" ? 1 : 0;
    return -1;
}

int ChooseCliLanguage(int fromOption)
{
    if (fromOption >= 0) return fromOption;
    const int fromLocale = LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    if (fromLocale >= 0) return fromLocale;
    // The settings are loaded only when neither the option nor the locale has decided.
    LoadSettings();
    return GetLanguageValue() != 0 ? 1 : 0;
}
