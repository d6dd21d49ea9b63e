// The reasons a failed file read or write gives, in the window's language: the words of the
// real readers and writers, with the path before them kept.
#include "app/FileReasonText.h"

#include <gtest/gtest.h>

#include "app/settings/Settings.h"
#include "params/ConfigFile.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(FileReasonText, TheFileLayersReasonsSpeakTheWindowsLanguage)
{
    TempFolder folder("dtu-reasons");
    ASSERT_TRUE(folder.ok());
    std::string missingFolder;
    ASSERT_FALSE(WriteConfigFile(folder.Path("none/x.cfg"), "x", &missingFolder));
    std::string aFolder;
    ASSERT_FALSE(ReadConfigFile(folder.Root(), &aFolder));
    std::string noFile;
    ASSERT_FALSE(ReadConfigFile(folder.Path("none.cfg"), &noFile));
    struct Case {
        std::string why;
        std::string chinese;
    };
    const Case cases[] = {
        {missingFolder, folder.Path("none") + ": 没有那个文件或目录"},
        {aFolder, "是文件夹"},
        {noFile, "没有那个文件"},
        {"/dev/serial/by-path/pci-0:1.cfg: Permission denied", "/dev/serial/by-path/pci-0:1.cfg: 权限不够"},
        {"x.cfg: a reason of no table", "x.cfg: a reason of no table"},
    };
    for (int language : {0, 1}) {
        LoadSettingsFrom(DTU_BUILD_DIR "/");
        UseLanguageValue(language);
        for (const Case& c : cases) EXPECT_EQ(FileReasonText(c.why), language == 0 ? c.why : c.chinese) << c.why;
    }
    LoadSettingsFrom(DTU_BUILD_DIR "/");
}

}  // namespace
