/*
 * Reads and writes single INI values in real files. Each test writes its input into its own
 * TempFolder, calls ProfileReadString or ProfileWriteString on that path, and compares the
 * returned text or the bytes of the whole file afterwards. The read tests cover which line answers
 * a question and how a value is cut to a size; the write tests cover what changes, what is added
 * and what is refused. kSample feeds both a read test and a write test, so an edit to it affects
 * both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/settings/Profile.h"
#include "tests/support/TempFolder.h"

namespace {

// A file that uses every rule at once: BOM, both line ends, comments, blanks, duplicates.
const std::string kSample = "\xEF\xBB\xBF"
                            "; leading comment\r\n"
                            "orphan=before any section\r\n"
                            "[Set]\r\n"
                            "Language=1\n"
                            "  Padded Key  =   padded value   \r\n"
                            "# hash comment=not a key\r\n"
                            ";Language=commented out\r\n"
                            "Equals=a=b==c\r\n"
                            "Quoted=\"in quotes\"\r\n"
                            "Empty=\r\n"
                            "no equals sign here\r\n"
                            "language=second of its name\r\n"
                            "\r\n"
                            "  [  Other Section  ]  \r\n"
                            "Key=other\r\n"
                            "[set]\r\n"
                            "Late=in a later section of the same name\r\n"
                            "Language=third";

TEST(Profile, ReadFollowsTheIniRules)
{
    TempFolder dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.Write("sample.ini", kSample);

    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // The lines under [Set] and the later [set] count as one section, searched in file order:
    // Language gives 1 and Late is still found. The <def> rows ask for lines that are comments,
    // lack an equals sign, stand before the first section or belong to another one.
    const Case cases[] = {
        {"Set", "Language", "1"},  // first of duplicates; LF line end
        {"SET", "LANGUAGE", "1"},
        {"set", "padded key", "padded value"},
        {" Set\t", " Language ", "1"},  // blanks around the asked names drop, as in writing
        {"Set", "Equals", "a=b==c"},
        {"Set", "Quoted", "\"in quotes\""},
        {"Set", "Empty", ""},
        {"Other Section", "key", "other"},
        {"Set", "Late", "in a later section of the same name"},
        {"Set", "# hash comment", "<def>"},
        {"Set", "orphan", "<def>"},
        {"Set", "no equals sign here", "<def>"},
        {"Set", "Key", "<def>"},
        {"Other Section", "Language", "<def>"},
        {"Missing", "Language", "<def>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ProfileReadString(c.section, c.key, "<def>", 100, path), c.expected);
    }
    EXPECT_EQ(ProfileReadString("Set", "Language", "<def>", 100, dir.Path("missing.ini")), "<def>");
}

TEST(Profile, ReadCutsToTheBufferWithoutSplittingACharacter)
{
    TempFolder dir;
    ASSERT_TRUE(dir.ok());
    // "ab", then U+4E2D (3 bytes), then "c"
    const std::string path = dir.Write("cut.ini", "[s]\nk=ab\xE4\xB8\xAD"
                                                  "c\nbad=\x80\x80\x80\x80\x80\n");

    struct Case {
        const char* key;
        int size;
        const char* expected;
    };
    // The size counts the terminating zero. Size 6 leaves 5 bytes, enough for "ab" and the 3-byte
    // character; size 5 leaves 4, which would end inside the character, so the cut moves back to
    // "ab".
    const Case cases[] = {
        {"k", 1, ""},
        {"k", 2, "a"},
        {"k", 3, "ab"},
        {"k", 4, "ab"},
        {"k", 5, "ab"},
        {"k", 6, "ab\xE4\xB8\xAD"},
        {"k", 7,
         "ab\xE4\xB8\xAD"
         "c"},
        {"k", 50,
         "ab\xE4\xB8\xAD"
         "c"},
        {"missing", 4, "ab"},        // the default is cut the same way
        {"bad", 4, "\x80\x80\x80"},  // not UTF-8: cut at the size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " size " + std::to_string(c.size));
        char buf[64];
        // The fill makes a write past the given size visible at buf[c.size]. The largest size, 50,
        // keeps that index inside the 64 bytes.
        std::memset(buf, 'X', sizeof buf);
        const int n = ProfileReadString("s", c.key, "ab\xE4\xB8\xAD", buf, c.size, path);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
        EXPECT_STREQ(buf, c.expected);
        EXPECT_EQ(buf[c.size], 'X');  // nothing written past the buffer
    }
    // Size 0 has no room even for the terminating zero, so the byte must stay as it is.
    char untouched = 'X';
    EXPECT_EQ(ProfileReadString("s", "k", "", &untouched, 0, path), 0);
    EXPECT_EQ(untouched, 'X');
}

TEST(Profile, WriteChangesOnlyTheFirstMatchingKey)
{
    TempFolder dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.Write("sample.ini", kSample);

    ASSERT_TRUE(ProfileWriteString("SET", "language", "0", path));
    std::string expected = kSample;
    // The line keeps the file's spelling of the key although the call says "language". The 11
    // bytes replaced are the line with its LF.
    expected.replace(expected.find("Language=1\n"), 11, "Language=0\n");
    EXPECT_EQ(ReadWholeFile(path), expected);

    ASSERT_TRUE(ProfileWriteString("Set", "Padded Key", "  new  ", path));
    // Blanks around the new value are dropped, as are the three that ended the old one, while
    // those around the key and after the equals sign stay. The 17 bytes are 12 of text, 3 blanks
    // and CR LF.
    expected.replace(expected.find("padded value   \r\n"), 17, "new\r\n");
    EXPECT_EQ(ReadWholeFile(path), expected);
    EXPECT_EQ(ProfileReadString("Set", "Padded Key", "", 100, path), "new");
}

TEST(Profile, WriteAddsKeysAndSectionsInTheFilesLineEnds)
{
    TempFolder dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.Write("a.ini", "; top\r\n[Set]\r\nA=1\r\n; note\r\n\r\n[Next]\r\nB=2");

    ASSERT_TRUE(ProfileWriteString("set", "New", "x", path));
    // The new key goes after the last key of its section, ahead of the comment and the blank line
    // that follow it.
    EXPECT_EQ(ReadWholeFile(path), "; top\r\n[Set]\r\nA=1\r\nNew=x\r\n; note\r\n\r\n[Next]\r\nB=2");

    // B=2 ends the file without a line end, so one has to be added first or C=3 would run into the
    // value.
    ASSERT_TRUE(ProfileWriteString("Next", "C", "3", path));
    ASSERT_TRUE(ProfileWriteString("Third", "D", "", path));
    EXPECT_EQ(ReadWholeFile(path),
              "; top\r\n[Set]\r\nA=1\r\nNew=x\r\n; note\r\n\r\n[Next]\r\nB=2\r\nC=3\r\n[Third]\r\nD=\r\n");

    // a section without keys gets the key right after its header
    const std::string bare = dir.Write("bare.ini", "[Empty]\n[Other]\nk=v\n");
    ASSERT_TRUE(ProfileWriteString("Empty", "k", "w", bare));
    EXPECT_EQ(ReadWholeFile(bare), "[Empty]\nk=w\n[Other]\nk=v\n");

    // a file that ends in a CR: the CR ends its last line, before and after a key is added
    const std::string cr = dir.Write("cr.ini", "[Set]\nOther=x\r");
    EXPECT_EQ(ProfileReadString("Set", "Other", "", 20, cr), "x");
    ASSERT_TRUE(ProfileWriteString("Set", "Language", "1", cr));
    // An LF completes the lone CR, and the added line ends in LF as the header does.
    EXPECT_EQ(ReadWholeFile(cr), "[Set]\nOther=x\r\nLanguage=1\n");
    EXPECT_EQ(ProfileReadString("Set", "Other", "", 20, cr), "x");

    const std::string fresh = dir.Path("new.ini");
    ASSERT_TRUE(ProfileWriteString("Set", "Language", "1", fresh));
    EXPECT_EQ(ReadWholeFile(fresh), "[Set]\nLanguage=1\n");
    EXPECT_EQ(ProfileReadString("set", "language", "", 20, fresh), "1");
}

TEST(Profile, WriteRefusesWhatCannotBeStoredAndKeepsTheFile)
{
    TempFolder dir;
    ASSERT_TRUE(dir.ok());
    const std::string content = "[Set]\nLanguage=1\n";
    const std::string path = dir.Write("a.ini", content);

    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Stored as they are, these would read back as something else: a line break starts a new line,
    // ] ends the section name early, = ends the key early, and a leading ; makes the line a
    // comment.
    const Case cases[] = {
        {"Set", "Language", "1\r\n[Evil]"},
        {"Set", "Lang\nuage", "1"},
        {"S]et", "Language", "1"},
        {"Set", "a=b", "1"},
        {"Set", "  ", "1"},
        {"Set", ";x", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ProfileWriteString(c.section, c.key, c.value, path)) << c.key << c.value;
        EXPECT_EQ(ReadWholeFile(path), content);
    }
    // A missing folder makes the write fail and is not created, whereas StoreSetting does make the
    // user's folder.
    EXPECT_FALSE(ProfileWriteString("Set", "Language", "1", dir.Path("no/such/folder/a.ini")));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("no")));
}

}  // namespace
