#include "cli/CliTexts.h"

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

namespace {

struct Reason {
    int error;
    CliText words;
};
const Reason kReasons[] = {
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
    {EFBIG, {"File too large", "文件过大"}},
    {ENAMETOOLONG, {"File name too long", "文件名过长"}},
    {ELOOP, {"Too many levels of symbolic links", "符号连接的层数过多"}},
};

// What the file readers and writers below dtucfg say of a file in words of their own.
constexpr CliText kFilePhrases[] = {
    {"no such file", "没有那个文件"},
    {"is a folder", "是文件夹"},
    {"is a FIFO", "是 FIFO"},
    {"is a device", "是设备"},
    {"is a socket", "是套接字"},
    {"is not a regular file", "不是普通文件"},
    {"not a regular file", "不是普通文件"},
    {"not a file name", "不是文件名"},
    {"changed while it was being saved", "保存期间被改动"},
    {"no free name", "没有可用的文件名"},
    {"no folder for backups", "没有存放备份的文件夹"},
    {"more than 4 MiB", "超过 4 MiB"},
};

std::string ReasonInLanguage(const std::string& reason)
{
    for (const Reason& r : kReasons)
        if (reason == std::strerror(r.error)) return Say(r.words);
    for (const CliText& phrase : kFilePhrases)
        if (reason == phrase.en) return Say(phrase);
    constexpr std::string_view kLarger = "is larger than ";
    constexpr std::string_view kBytes = " bytes";
    if (reason.size() > kLarger.size() + kBytes.size() && reason.rfind(kLarger, 0) == 0 &&
        reason.compare(reason.size() - kBytes.size(), kBytes.size(), kBytes) == 0) {
        constexpr CliText kLargerThan{"is larger than {bytes} bytes", "大于 {bytes} 字节"};
        const std::string bytes = reason.substr(kLarger.size(), reason.size() - kLarger.size() - kBytes.size());
        return Say(kLargerThan, {{"bytes", bytes}});
    }
    return reason;
}

}  // namespace

std::string SystemReason(int error)
{
    for (const Reason& r : kReasons)
        if (r.error == error) return Say(r.words);
    return std::strerror(error);
}

std::string FileReason(const std::string& why)
{
    if (g_language != 1) return why;
    // The reason is the last piece: after "PATH: " where a path comes first.
    const std::size_t colon = why.rfind(": ");
    if (colon == std::string::npos) return ReasonInLanguage(why);
    return why.substr(0, colon + 2) + ReasonInLanguage(why.substr(colon + 2));
}

int ParseLanguageName(const std::string& name)
{
    if (name == "0" || name == "en") return 0;
    if (name == "1" || name == "zh") return 1;
    return -1;
}

int LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang)
{
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) return std::string_view(value).substr(0, 2) == "zh" ? 1 : 0;
    return -1;
}

int ChooseCliLanguage(int fromOption)
{
    if (fromOption >= 0) return fromOption;
    const int fromLocale = LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    if (fromLocale >= 0) return fromLocale;
    LoadSettings();
    return GetLanguageValue() != 0 ? 1 : 0;
}
