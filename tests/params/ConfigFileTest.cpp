// The .cfg file format byte for byte, the safe replacement of an existing file, and the file
// dialogs' settings.
#include "params/ConfigFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "params/ShowReply.h"
#include "tests/support/TempFolder.h"
#include "tools/sim/SimConsole.h"

namespace {

// LORA ID is the one value set by hand. The round-trip test looks for its 4711 both in the raw
// bytes of the file and in the parsed table.
std::string SimReply()
{
    SimOptions options;
    options.promptSeconds = 0;
    options.initialValues = {{"LORA ID", "4711"}};
    return CSimConsole(options, CSimConsole::Clock::now()).ShowReply();
}

// A directory iterator gives its entries in no fixed order, so the names are sorted before a test
// compares them. A temporary file left behind by a save shows up here as an extra name.
std::vector<std::string> FolderEntries(const TempFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Root()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The CR goes in front of every LF without a look at what precedes it: a line that already ends in
// CR LF is stored as CR CR LF. A CR with no LF after it is not touched.
TEST(ConfigFile, WritingTurnsEveryLineFeedIntoCrLf)
{
    EXPECT_EQ(ToConfigFileBytes("a\r\nb\r\n"), "a\r\r\nb\r\r\n");
    EXPECT_EQ(ToConfigFileBytes("x\ny\rz"), "x\r\ny\rz");
    EXPECT_EQ(ToConfigFileBytes(""), "");
}

TEST(ConfigFile, ReadingTranslatesCrLfAndStopsWhereTextModeStops)
{
    std::string longCrLf;
    for (int i = 0; i < 5000; ++i) longCrLf += "x\r\n";
    std::string expectedLong;
    for (int i = 0; i < 4096; ++i) expectedLong += "x\n";
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\r\nb\r\r\n", "a\r\nb\r\n"},  // as saved: the reply again
        {"a\r\nb\r\n", "a\nb\n"},          // plain CR LF lines come back as LF only
        {"a\nb", "a\nb"},
        {"a\rb\r", "a\rb\r"},  // a lone CR stays
        {"ab\x1a"
         "cd",
         "ab"},  // the text-mode end of file
        {std::string("ab\0cd", 5), "ab"},
        {std::string(10000, 'x'), std::string(8192, 'x')},
        {longCrLf, expectedLong},  // the limit counts the text, not the bytes
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(bytes.substr(0, 20));
        EXPECT_EQ(FromConfigFileBytes(bytes), text);
    }
}

TEST(ConfigFile, ASavedReplyLoadsBackWholeAndCrLfLinesFindNothing)
{
    const std::string reply = SimReply();
    TempFolder folder("dtu-cfg");
    const std::string path = folder.Path("6350.cfg");
    ASSERT_TRUE(WriteConfigFile(path, reply));
    const std::string bytes = ReadWholeFile(path);
    EXPECT_NE(bytes.find("\r\r\nLORA ID: 4711\r\r\n"), std::string::npos);
    // Even a blank line of the reply is stored as CR CR LF CR CR LF, so two plain CR LF in a row
    // would mean that some LF was written without its extra CR.
    EXPECT_EQ(bytes.find("\r\n\r\n"), std::string::npos);
    // Reading cuts the text at this limit, so the comparison below can hold only for a reply
    // shorter than it.
    ASSERT_LT(reply.size(), kConfigFileReadLimit);
    EXPECT_EQ(ReadConfigFile(path), reply);

    // Every parameter the reply carries is found in the file.
    CParameterTable fromReply;
    // Both tables start from the same built rows, so a difference between them can come only from
    // the text that was parsed.
    CParameterTable fromFile;
    fromReply.BuildParameterTable();
    fromFile.BuildParameterTable();
    bool bg36 = false;
    ASSERT_TRUE(ParseShowReply(reply.data(), reply.size(), fromReply, bg36));
    const std::string text = *ReadConfigFile(path);
    ASSERT_TRUE(ParseShowReply(text.data(), text.size(), fromFile, bg36));
    EXPECT_EQ(fromFile.ParameterAt("LORA ID").value, "4711");
    for (const auto& [name, row] : fromReply) EXPECT_EQ(fromFile.ParameterAt(name).value, row.value) << name;

    // A file whose lines end in a single CR LF, as another tool might write it.
    const std::string plain = folder.Write("plain.cfg", reply);
    CParameterTable fromPlain;
    fromPlain.BuildParameterTable();
    const std::string plainText = *ReadConfigFile(plain);
    ParseShowReply(plainText.data(), plainText.size(), fromPlain, bg36);
    // Reading has turned each CR LF into a lone LF, and the parser finds no value in such lines:
    // every row keeps its empty value.
    for (const auto& [name, row] : fromPlain) EXPECT_TRUE(row.value.empty()) << name;
}

// An unreadable path gives nullopt, which differs from the text of an empty file. A file that is
// too long is no failure: 10000 characters come back as the first 8192.
TEST(ConfigFile, ReadingAMissingFileOrAFolderGivesNothing)
{
    TempFolder folder("dtu-cfg");
    EXPECT_EQ(ReadConfigFile(folder.Path("none.cfg")), std::nullopt);
    EXPECT_EQ(ReadConfigFile(folder.Root()), std::nullopt);
    EXPECT_EQ(ReadConfigFile(folder.Write("long.cfg", std::string(10000, 'y')))->size(), 8192u);
}

TEST(ConfigFile, ASaveReplacesTheFileWholeKeepingItsPermissionsAndLinks)
{
    TempFolder folder("dtu-cfg");
    const std::string path = folder.Write("a.cfg", "old");
    // Under the common umask 022 a newly created file would get 0644, so finding 0640 after the
    // save shows that the old mode was carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteConfigFile(path, "new\n"));
    EXPECT_EQ(ReadWholeFile(path), "new\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    std::filesystem::create_symlink(path, folder.Path("link.cfg"));
    // Replacing the link's own path would turn the link into a plain file and leave a.cfg with its
    // old text. The save has to follow the link and replace its target.
    ASSERT_TRUE(WriteConfigFile(folder.Path("link.cfg"), "linked\n"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.cfg")));
    EXPECT_EQ(ReadWholeFile(path), "linked\r\n");
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"a.cfg", "link.cfg"}));
}

TEST(ConfigFile, AFailedSaveLeavesTheOldFileAndNoTemporaryOne)
{
    TempFolder folder("dtu-cfg");
    std::string error;
    EXPECT_FALSE(WriteConfigFile(folder.Path("no/such/folder.cfg"), "x", &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_FALSE(WriteConfigFile(folder.Root(), "x", &error));

    // The disk fills up half-way (a file size limit stands in for it: it stops root too).
    const std::string path = folder.Write("6350.cfg", "old contents");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, which is what a full disk looks like to the
    // code under test.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, since an unprivileged process can raise it again up to the
    // unchanged hard limit.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the handler are back, so that no
    // output of the test run falls under the 1000 bytes.
    const bool written = WriteConfigFile(path, std::string(5000, 'z'), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadWholeFile(path), "old contents");
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"6350.cfg"});
}

TEST(ConfigFile, DialogSettings)
{
    EXPECT_EQ(ConfigFileFilters(0)[0].description, "cfg(*.cfg)");
    EXPECT_EQ(ConfigFileFilters(0)[1].description, " All File(*.*)");
    EXPECT_EQ(ConfigFileFilters(1)[0].description, "cfg文件(*.cfg)");
    EXPECT_EQ(ConfigFileFilters(1)[1].pattern, "*.*");
    EXPECT_EQ(DefaultConfigFileName(1), "6350.cfg");
    EXPECT_EQ(DefaultConfigFileName(0), "6350_E.cfg");

    TempFolder folder("dtu-cfg");
    // getenv gives null when HOME is unset, and a std::string must not be built from null.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    // The file x.cfg need not exist, only its folder. An empty path, or one whose folder is gone,
    // falls back to the home folder.
    EXPECT_EQ(ConfigDialogFolder(folder.Path("x.cfg")), folder.Root());
    if (!home.empty()) {
        EXPECT_EQ(ConfigDialogFolder(""), home);
        EXPECT_EQ(ConfigDialogFolder(folder.Path("gone/x.cfg")), home);
    }
}

}  // namespace
