// The help pane and the version texts.
#include "app/Frame.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "ProgramVersion.h"
#include "app/settings/Settings.h"
#include "ui/Dialogs.h"

namespace {

constexpr int kReleaseYear = 2017, kReleaseMonth = 12, kReleaseDay = 26;

// The first `characters` UTF-8 characters of text.
std::string FirstCharacters(const std::string& text, std::size_t characters)
{
    std::size_t i = 0, count = 0;
    while (i < text.size() && count < characters) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++count;
    }
    return text.substr(0, i);
}

// The quick guide, beside the skins, wherever the program was started from: at most 9999 bytes,
// up to a zero byte; nothing when there is no such file.
std::optional<std::string> ReadHelpFile()
{
    const std::string path = GetDataFolder() + "Help.txt";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return std::nullopt;
    std::vector<char> text(10000, 0);
    const std::size_t n = std::fread(text.data(), 1, 9999, file);
    std::fclose(file);
    return std::string(text.data(), strnlen(text.data(), n));
}

}  // namespace

void CK7T40FrameWnd::SetWindowIcon()
{
    static constexpr const char* kAppId = "org.dtu6350.DtuConfig";
    const std::string file = std::string("256x256/") + (kAppId) + ".png";
    const std::string& data = GetDataFolder();
    // A build folder keeps the icons beside the programs; an installed copy beside its share folder.
    for (const std::string& path : {data + "icons/" + file, data + "../icons/hicolor/256x256/apps/" + kAppId + ".png"})
        if (SetIcon(path)) return;
    if (SetIcon(kAppId)) return;
    SetIcon(CPaintManagerUI::GetResourcePath() + "image/icon.png");
}

void CK7T40FrameWnd::ShowHelp()
{
    const std::optional<std::string> text = ReadHelpFile();
    GetDialogs().ShowText(this, GetLangText("Help", "Caption"), text ? *text : GetLangText("InitValue", "Text"),
                          GetLangText("Help", "Close"));
}

void CK7T40FrameWnd::InitValue()
{
    if (auto* help = dynamic_cast<CRichEditUI*>(m_pm.FindControl("HelpRichEdit"))) {
        if (const std::optional<std::string> text = ReadHelpFile()) help->AppendText(*text);
        else help->AppendText(FirstCharacters(GetLangText("InitValue", "Text", "\r\n"), 99));
    }
    const std::string version = std::string("V") + kProgramVersion;
    if (CControlUI* ver = m_pm.FindControl("Ver")) {
        const char* model = m_ioModel == 1 ? "6350" : "6350_E";
        const char* tool = m_language == 0 ? " ZudizozedAvuz " : " 配置工具 ";
        ver->SetText(std::string(model) + tool + version);
    }
    if (CControlUI* verDown = m_pm.FindControl("VerDown")) {
        char line[128];
        if (m_language == 0)
            std::snprintf(line, sizeof line, "Velmora %04d/%02d/%02d %s", kReleaseYear, kReleaseMonth, kReleaseDay,
                          version.c_str());
        else
            std::snprintf(line, sizeof line, "Velmora %04d年%02d月%02d日 %s", kReleaseYear, kReleaseMonth, kReleaseDay,
                          version.c_str());
        verDown->SetText(line);
    }
}
