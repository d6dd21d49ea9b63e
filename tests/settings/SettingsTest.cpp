/*
 * Checks how the program finds its config.ini, its resource folder and its texts, and that the
 * shipped language files are complete. Most tests build a folder tree in a TempFolder, point
 * XDG_CONFIG_HOME into it where the user's folder matters, call LoadSettingsFrom with the program
 * folder and then ask the getters. Those take no folder argument: they answer from state that the
 * last LoadSettingsFrom set for the whole process, so a test has to load its own tree before it
 * asks. The last test reads the language files straight from the source tree through
 * ProfileReadString.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/Profile.h"
#include "app/settings/Settings.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(Settings, ProgramFolderIsTheFolderOfThisProgram)
{
    const std::string folder = GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    // The closing slash matters because file names are appended to such a folder without adding
    // one, as in dir.Folder() + "config.ini" below.
    EXPECT_EQ(folder.back(), '/');
    // equivalent compares the folders themselves and not their spelling, so a symbolic link or the
    // closing slash in one of the paths makes no difference.
    EXPECT_TRUE(std::filesystem::equivalent(folder, DTU_BUILD_DIR));
}

TEST(Settings, StoredLanguageChoosesTheResourceFolder)
{
    struct Case {
        const char* what;
        const char* configIni;  // nullptr: no config.ini at all
        int value;
        const char* folder;
    };
    // A value of 0 selects ConifgENRes, and the other values here select ConifgRes. Text without
    // leading digits counts as 0, and "12ab" gives 12. The 19-character row has nineteen zeros
    // before 123, so reading a single character more would already give 1 and the other folder.
    const Case cases[] = {
        {"1", "[Set]\nLanguage=1\n", 1, "skin/ConifgRes"},
        {"7", "[Set]\nLanguage=7\n", 7, "skin/ConifgRes"},
        {"0", "[Set]\nLanguage=0\n", 0, "skin/ConifgENRes"},
        {"abc", "[Set]\nLanguage=abc\n", 0, "skin/ConifgENRes"},
        {"digits then text", "[Set]\nLanguage=  12ab\n", 12, "skin/ConifgRes"},
        {"empty", "[Set]\nLanguage=\n", 0, "skin/ConifgENRes"},
        {"key absent", "[Set]\nOther=1\n", 0, "skin/ConifgENRes"},
        {"other case", "[SET]\nlanguage=1\n", 1, "skin/ConifgRes"},
        {"only 19 characters read", "[Set]\nLanguage=0000000000000000000123\n", 0, "skin/ConifgENRes"},
        {"file absent", nullptr, 0, "skin/ConifgENRes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        ASSERT_TRUE(dir.ok());
        if (c.configIni != nullptr) dir.Write("config.ini", c.configIni);
        LoadSettingsFrom(dir.Folder());
        EXPECT_EQ(GetLanguageValue(), c.value);
        // The paths are worked out even when nothing exists there: no row creates a skin folder,
        // and the last one has no config.ini either.
        EXPECT_EQ(GetSettingsPath(), dir.Folder() + "config.ini");
        EXPECT_EQ(GetResourceFolder(), dir.Folder() + c.folder);
        EXPECT_EQ(GetLanguageIniPath(), dir.Folder() + c.folder + "/Language.ini");
    }
}

TEST(Settings, LanguageSwitchWrittenIsReadBack)
{
    TempFolder dir;
    ASSERT_TRUE(dir.ok());
    LoadSettingsFrom(dir.Folder());
    // The first load found no config.ini, so this write creates it at the path the settings gave.
    // Loading again makes the next check depend on the file and not on the earlier load.
    ASSERT_TRUE(ProfileWriteString("Set", "Language", "1", GetSettingsPath()));
    LoadSettingsFrom(dir.Folder());
    EXPECT_EQ(GetLanguageValue(), 1);
}

// Sets an environment variable (nullptr: unsets it) for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid once the variable is changed.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // Puts back the value found by the constructor, or unsets the variable if there was none.
    // Nested objects for the same name end in reverse order, so the outermost value comes back
    // last.
    ~ScopedEnv()
    {
        if (m_old) ::setenv(m_name, m_old->c_str(), 1);
        else ::unsetenv(m_name);
    }

private:
    // Just the pointer is kept, so the name has to outlive the object; the tests pass string
    // literals.
    const char* m_name;
    // Empty means that the variable was not set, which differs from one set to an empty string.
    std::optional<std::string> m_old;
};

TEST(Settings, UserConfigFolderFollowsXdgConfigHome)
{
    // HOME is fixed as well, because the fallback is built from it and would otherwise depend on
    // who runs the test.
    ScopedEnv home("HOME", "/home/tess");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/srv/conf");
        EXPECT_EQ(UserConfigFolder(), "/srv/conf/");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/conf");  // not absolute: ignored
        EXPECT_EQ(UserConfigFolder(), "/home/tess/.config/");
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(UserConfigFolder(), "/home/tess/.config/");
}

// An installed copy: programs in <prefix>/bin, resources in <prefix>/share/dtu-config.
TEST(Settings, InstalledCopyKeepsConfigIniInTheUserFolderWithInstalledDefaults)
{
    TempFolder root;
    ASSERT_TRUE(root.ok());
    // A skin folder under share and none beside the program is what makes this tree an installed
    // copy.
    root.Write("usr/share/dtu-config/skin/ConifgRes/Language.ini", "[OnStartCom]\nOpen=打开\n");
    const std::string defaults = root.Write("usr/share/dtu-config/config.ini", "[Set]\nLanguage=1\n");
    std::filesystem::create_directories(root.Path("usr/bin"));
    // The folder does not exist yet, and the pointer comes from a temporary string. That works
    // because ScopedEnv uses the value only in its constructor and setenv copies it.
    ScopedEnv xdg("XDG_CONFIG_HOME", root.Path("conf").c_str());

    LoadSettingsFrom(root.Path("usr/bin/"));
    const std::string data = root.Path("usr/share/dtu-config/");
    EXPECT_EQ(GetDataFolder(), data);
    // The user's path is given although the file is missing, so a later write goes there and not
    // into the installed tree.
    EXPECT_EQ(GetSettingsPath(), root.Path("conf/dtu-config/config.ini"));
    EXPECT_EQ(GetLanguageValue(), 1) << "the installed config.ini gives the default";
    EXPECT_EQ(GetResourceFolder(), data + "skin/ConifgRes");
    EXPECT_EQ(GetLangText("OnStartCom", "Open"), "打开");

    // The language switch writes the user's own file, making its folder; the installed one stays.
    ASSERT_TRUE(StoreSetting("Set", "Language", "0"));
    EXPECT_EQ(ReadWholeFile(root.Path("conf/dtu-config/config.ini")), "[Set]\nLanguage=0\n");
    EXPECT_EQ(ReadWholeFile(defaults), "[Set]\nLanguage=1\n");
    LoadSettingsFrom(root.Path("usr/bin/"));
    EXPECT_EQ(GetLanguageValue(), 0);
    EXPECT_EQ(GetResourceFolder(), data + "skin/ConifgENRes");

    // A user file without the key still takes the default.
    root.Write("conf/dtu-config/config.ini", "[Set]\nOther=1\n");
    // The fallback works key by key and not file by file: the user's file exists now, but Language
    // still comes from the installed one.
    LoadSettingsFrom(root.Path("usr/bin/"));
    EXPECT_EQ(GetLanguageValue(), 1);
}

// The device's code page: the user's config.ini, else the installed defaults, else none.
TEST(Settings, DeviceCodepageComesFromConfigIniOrItsDefaults)
{
    TempFolder root;
    ASSERT_TRUE(root.ok());
    root.Write("usr/share/dtu-config/skin/ConifgENRes/Language.ini", "");
    root.Write("usr/share/dtu-config/config.ini", "[Set]\nDeviceCodepage=GBK\n");
    std::filesystem::create_directories(root.Path("usr/bin"));
    ScopedEnv xdg("XDG_CONFIG_HOME", root.Path("conf").c_str());
    // The second row has a user file without the key, so GBK comes from the installed defaults.
    // The third shows that blanks around the value are dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"[Set]\nDeviceCodepage=BIG5\n", "BIG5"},
        {"[Set]\nLanguage=1\n", "GBK"},
        {"[Set]\nDeviceCodepage= UTF-8 \n", "UTF-8"},
    };
    for (const auto& [user, codepage] : cases) {
        root.Write("conf/dtu-config/config.ini", user);
        LoadSettingsFrom(root.Path("usr/bin/"));
        EXPECT_EQ(GetDeviceCodepageSetting(), codepage) << user;
    }
    // XDG_CONFIG_HOME still points to the user file with UTF-8 from the last round. The empty
    // answer therefore also shows that a copy with its skins beside it does not look there.
    TempFolder copy;
    ASSERT_TRUE(copy.ok());
    copy.Write("skin/ConifgENRes/Language.ini", "");
    LoadSettingsFrom(copy.Folder());
    EXPECT_EQ(GetDeviceCodepageSetting(), "");
}

// A copy that has its skins beside it (build/) keeps config.ini there, even next to an
// installed tree.
TEST(Settings, CopyWithSkinsBesideItKeepsConfigIniInItsFolder)
{
    TempFolder root;
    ASSERT_TRUE(root.ok());
    // Both places hold skins, so the checks below show which wins. Beside the program there is
    // only ConifgRes, which means that one of the two language folders is enough.
    root.Write("usr/share/dtu-config/skin/ConifgENRes/Language.ini", "");
    root.Write("usr/bin/skin/ConifgRes/Language.ini", "");
    root.Write("usr/bin/config.ini", "[Set]\nLanguage=1\n");
    ScopedEnv xdg("XDG_CONFIG_HOME", root.Path("conf").c_str());

    LoadSettingsFrom(root.Path("usr/bin/"));
    EXPECT_EQ(GetDataFolder(), root.Path("usr/bin/"));
    EXPECT_EQ(GetSettingsPath(), root.Path("usr/bin/config.ini"));
    EXPECT_EQ(GetLanguageValue(), 1);
    ASSERT_TRUE(StoreSetting("Set", "Language", "0"));
    EXPECT_EQ(ReadWholeFile(root.Path("usr/bin/config.ini")), "[Set]\nLanguage=0\n");
    // Storing must not leave a second config.ini in the user's folder, nor even the folder for it.
    EXPECT_FALSE(std::filesystem::exists(root.Path("conf")));
}

// Makes something other than a regular file at the path.
using MakeOddFile = std::function<void(const std::string& path)>;

const std::vector<std::pair<const char*, MakeOddFile>>& OddFiles()
{
    // Each entry would harm a plain read in its own way: a folder cannot be read as text, a FIFO
    // without a writer blocks on opening, and /dev/zero never ends. The list is built once and
    // returned by reference, so callers can loop over it directly.
    static const std::vector<std::pair<const char*, MakeOddFile>> odd = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directories(path); }},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        {"over 1 MiB",
         [](const std::string& path) {
             // The file starts with valid lines, so a reader that accepted it would return
             // Language 1 and the text Open. The tests expect 0 and an empty text, which proves
             // that the size was what ruled it out. The 1 << 20 semicolons alone make 1 MiB, and
             // the lines before them push it over.
             std::ofstream(path, std::ios::binary) << "[Set]\nLanguage=1\n[OnStartCom]\nOpen=Open\n"
                                                   << std::string(1 << 20, ';');
         }},
    };
    return odd;
}

// A config.ini that is not a regular file of a sane size reads as missing, with one line on
// stderr, and is never replaced; start-up neither hangs nor fails.
TEST(Settings, ConfigIniThatIsNoRegularFileCountsAsMissing)
{
    for (const auto& [what, make] : OddFiles()) {
        SCOPED_TRACE(what);
        TempFolder dir;
        ASSERT_TRUE(dir.ok());
        const std::string path = dir.Path("config.ini");
        make(path);
        // symlink_status does not follow the link, so the entry for /dev/zero is seen as a link.
        // Had it been replaced by a plain file, the comparison at the end would notice.
        const auto kind = std::filesystem::symlink_status(path).type();
        testing::internal::CaptureStderr();
        LoadSettingsFrom(dir.Folder());
        // The second load is there for the count below: two loads and a refused store together may
        // print one line, so the message must not be repeated for the same file.
        LoadSettingsFrom(dir.Folder());
        EXPECT_EQ(GetLanguageValue(), 0);
        EXPECT_EQ(GetResourceFolder(), dir.Folder() + "skin/ConifgENRes");
        EXPECT_FALSE(StoreSetting("Set", "Language", "1"));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), kind) << "replaced";
        // For the large file the type says nothing, since a replacement would be regular too. Its
        // size must still be over 1 MiB.
        if (kind == std::filesystem::file_type::regular) {
            EXPECT_GT(std::filesystem::file_size(path), 1u << 20);
        }
    }
}

TEST(Settings, LanguageIniThatIsNoRegularFileGivesEmptyTexts)
{
    for (const auto& [what, make] : OddFiles()) {
        SCOPED_TRACE(what);
        TempFolder dir;
        ASSERT_TRUE(dir.ok());
        // The parent folders have to exist first, because mkfifo, the link and the stream do not
        // create them.
        std::filesystem::create_directories(dir.Path("skin/ConifgENRes"));
        make(dir.Path("skin/ConifgENRes/Language.ini"));
        LoadSettingsFrom(dir.Folder());
        // Capturing starts after the load, so the single line counted below comes from the two
        // text reads alone.
        testing::internal::CaptureStderr();
        EXPECT_EQ(GetLangText("OnStartCom", "Open", "\r\n"), "\r\n");
        EXPECT_EQ(GetLangText("OnStartCom", "Open"), "");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

class LangTextTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running. GoogleTest builds a new fixture for
    // each test, so no Language.ini carries over from one to the next.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.ok());
        LoadSettingsFrom(m_dir.Folder());  // no config.ini: English folder
    }
    // Replaces the whole file, so a test can call it again to change the texts while the settings
    // stay loaded.
    void WriteLanguageIni(const std::string& content) { m_dir.Write("skin/ConifgENRes/Language.ini", content); }
    TempFolder m_dir;
};

TEST_F(LangTextTest, TextWithAndWithoutSuffix)
{
    const std::string longText(250, 'L');
    const std::string chinese = "\xE4\xB8\xAD";  // 3 bytes
    WriteLanguageIni("[OnStartCom]\nOpen=Open\n[Long]\nText=" + longText + "\nCut=" + std::string(197, 'a') + chinese +
                     "\n");

    struct Case {
        const char* section;
        const char* key;
        const char* suffix;
        std::string expected;
    };
    // A text is cut to 199 bytes before the suffix is added: 250 letters give 199 plus CR LF, so
    // the line end survives. In Cut, 197 letters and a 3-byte character make 200, so the character
    // is dropped whole. A missing text still gets its suffix.
    const Case cases[] = {
        {"OnStartCom", "Open", nullptr, "Open"},
        {"OnStartCom", "Open", "\r\n", "Open\r\n"},
        {"onstartcom", "OPEN", nullptr, "Open"},
        {"OnStartCom", "Missing", nullptr, ""},
        {"OnStartCom", "Missing", "\r\n", "\r\n"},
        {"Nowhere", "Open", "\r\n", "\r\n"},
        {"Long", "Text", "\r\n", std::string(199, 'L') + "\r\n"},
        {"Long", "Cut", nullptr, std::string(197, 'a')},  // the character would end at byte 200
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(GetLangText(c.section, c.key, c.suffix), c.expected);
    }
}

TEST_F(LangTextTest, FileIsReadAtEveryCall)
{
    // A miss must not be remembered either: the same key is found as soon as the file exists,
    // without another LoadSettingsFrom.
    EXPECT_EQ(GetLangText("OnStartCom", "Open", "\r\n"), "\r\n");  // no file yet
    WriteLanguageIni("[OnStartCom]\nOpen=Open\n");
    EXPECT_EQ(GetLangText("OnStartCom", "Open"), "Open");
    WriteLanguageIni("[OnStartCom]\nOpen=Connect\n");
    EXPECT_EQ(GetLangText("OnStartCom", "Open"), "Connect");
}

// The shipped language files: every text the program asks for is there, and the DIO
// work-mode texts are the ones the skins' item lists carry.
TEST(LanguageFiles, EveryTextExistsInBothLanguages)
{
    const std::vector<std::pair<const char*, std::vector<const char*>>> keys = {
        {"WinMain", {"WorkThread", "Codepage"}},
        {"ComSend", {"send"}},
        {"WorkerJobThreadProc", {"SaveSuccess", "SaveError", "FactorySuccess", "FactoryError", "OutTime"}},
        {"OnStartCom",
         {"Open", "Close", "OpenNotice", "CloseNotice", "OpenError", "DeviceLost", "ReaderError", "NoSuchPort",
          "NoAccess", "NoAccessRelogin", "NoAccessOther", "InUseBy", "InUse", "ModemManager", "NotATerminal",
          "PortSerial", "PseudoTerminal"}},
        {"SetDeviceState", {"szLoginOn", "szLoginOff"}},
        {"Notify", {"IpNotice", "ServerCount", "NBBandError"}},
        {"SaveChanges", {"ControlCharacter", "NotInCodepage", "TooLong", "NoConfiguration", "ReadIncomplete"}},
        {"ParseShowReply", {"Cut", "NoConfiguration"}},
        {"FormFill", {"DeviceValue", "DeviceEmpty"}},
        {"WriteRun",
         {"Backup", "BackupError", "NotSent", "Refused", "Unanswered", "Differs", "CutPortClosed", "CutDeviceLost",
          "CutLeftSettingMode", "CutGaveUp", "CheckFailed", "Summary", "SummaryUnchecked", "SummaryMixed"}},
        {"DIO workmode", {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7"}},
        {"ModeTabItemChange", {"ServerTitle1", "ServerTitle2", "Server's Label1", "Server's Label2"}},
        {"InitValue", {"Text"}},
        {"onLoadFrommFile",
         {"ReadError", "Cut", "OtherModel", "OtherModelYes", "OtherModelNo", "NotLoaded", "LeftOut", "NotOffered",
          "NotWritten", "NoItem"}},
        {"OpenFile",
         {"Opened", "ReadError", "Cut", "NoConfiguration", "NoFile", "NotSaved", "CannotCarry", "TooLong", "Saved"}},
        {"SaveToFile", {"OpenError"}},
        {"WriteReview",
         {"Caption", "Write", "WriteOne", "Load", "LoadOne", "Setting", "Device", "New", "Command", "Note", "Extra",
          "Empty", "ShowSecrets", "Send", "Cancel", "Cancelled", "Nothing", "NothingLoad"}},
    };
    for (const char* folder : {"ConifgENRes", "ConifgRes"}) {
        const std::string path = std::string(DTU_SOURCE_DIR) + "/skin/" + folder + "/Language.ini";
        // Without this stop a wrong path would show up as one failure for each key, since a
        // missing file reads as the empty default.
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        for (const auto& [section, names] : keys)
            for (const char* key : names) {
                const std::string text = ProfileReadString(section, key, "", 200, path);
                EXPECT_FALSE(text.empty()) << folder << " " << section << "/" << key;
                // A read with size 200 returns at most 199 bytes, so a result of 199 may have been
                // cut. Staying below that proves the text is whole. The count is in bytes: 198
                // hold 66 Chinese characters of 3 bytes each.
                EXPECT_LT(text.size(), 199u) << folder << " " << section << "/" << key;
            }
        EXPECT_LE(ProfileReadString("InitValue", "Text", "", 200, path).size(), 99u) << folder;
    }

    const std::vector<std::pair<const char*, const char*>> workModes = {
        {"Disabled", "禁用"},           {"Digital input", "数字输入"},     {"Digital output", "数字输出"},
        {"Center mapping", "中心映射"}, {"I/O activation", "I/O激活触发"}, {"Online control", "上线控制"},
        {"Analog input", "模拟输入"},
    };
    const std::string en = std::string(DTU_SOURCE_DIR) + "/skin/ConifgENRes/Language.ini";
    const std::string zh = std::string(DTU_SOURCE_DIR) + "/skin/ConifgRes/Language.ini";
    // The position in the list sets the key, counted from one: entry 0, Disabled, belongs to
    // Text1. Reordering the list would break the match.
    for (std::size_t i = 0; i < workModes.size(); ++i) {
        const std::string key = "Text" + std::to_string(i + 1);
        EXPECT_EQ(ProfileReadString("DIO workmode", key, "", 200, en), workModes[i].first);
        EXPECT_EQ(ProfileReadString("DIO workmode", key, "", 200, zh), workModes[i].second);
    }
}

}  // namespace
