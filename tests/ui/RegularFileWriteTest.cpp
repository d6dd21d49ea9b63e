// Saving over what stands at a path: only what a plain write by this user could change, never
// half a file, and the target's owner, group, mode, links and name kept.
#include "ui/RegularFileWrite.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "tests/support/AsUser.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A user and group id other than the ordinary user's; a file can be given to it by root alone.
constexpr uid_t kOtherUser = 12345;
const std::string kOld = "old contents";
// The odd line ending must come back byte for byte, which would fail if a save converted line
// ends.
const std::string kNew = "new contents\r\r\n";

// A folder of the ordinary user's own inside the test's folder.
struct SaveFolder {
    // The members are initialised in this order: work is made from temp, so temp has to come
    // first.
    TempFolder temp{"dtu-save"};
    TestUser user = OrdinaryUser();
    std::string work = temp.Path("work");

    SaveFolder()
    {
        // The folder above is opened to mode 0755 so that the ordinary user can pass through it,
        // and the work folder is then handed to that user.
        fs::create_directory(work);
        ::chmod(temp.Root().c_str(), 0755);
        Own(work);
    }
    ~SaveFolder() { ::chmod(work.c_str(), 0755); }  // so that it can be removed

    std::string Path(const std::string& name) const { return work + "/" + name; }
    // The default owner, -1 as a uid_t, means the ordinary user. It cannot clash with a real id,
    // as chown reserves that value for "leave unchanged".
    std::string File(const std::string& name, mode_t mode, uid_t owner = static_cast<uid_t>(-1)) const
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << kOld;
        ::chmod(path.c_str(), mode);
        if (owner == static_cast<uid_t>(-1)) {
            Own(path);
        } else {
            // The same number serves as user and group, which the group check in RunSaveCases
            // relies on.
            EXPECT_EQ(::lchown(path.c_str(), owner, owner), 0) << path;
        }
        return path;
    }
    void Own(const std::string& path) const { EXPECT_EQ(::lchown(path.c_str(), user.uid, user.gid), 0) << path; }

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(work)) names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to be comparable with a
        // written list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The save as the ordinary user (a child process), or as root in this process.
bool Save(bool asRoot, const std::string& path, const std::string& bytes, std::string& error)
{
    if (asRoot) {
        // The umask belongs to the whole process, so it is fixed at 022 for the save, to make
        // modes predictable, and put back afterwards.
        const mode_t mask = ::umask(022);
        const bool saved = WriteRegularFile(path, bytes, &error);
        ::umask(mask);
        return saved;
    }
    // Variables set in the child do not come back to this process, so the error text travels
    // through the descriptor and the result through the exit status, 0 for saved.
    const ChildResult child = RunInChild([&](int out) {
        ::umask(022);
        std::string why;
        const bool saved = WriteRegularFile(path, bytes, &why);
        WriteText(out, why);
        return saved ? 0 : 1;
    });
    error = child.output;
    // A child that was killed by a signal counts as a failed save.
    return child.exited && child.status == 0;
}

enum class Owner { User, Other };

// One save: setUp prepares the folder and returns the path, and RunSaveCases then compares the
// file named by landing with the remaining fields.
struct SaveCase {
    const char* what;
    bool asRoot;                                          // else as an ordinary user
    bool otherOwner;                                      // setting it up gives a file to another user (root only)
    std::function<std::string(const SaveFolder&)> setUp;  // the path to save
    bool saved;
    // It differs from the saved path when that is a link. Null means that no file may exist
    // afterwards.
    const char* landing;  // the name that holds the bytes
    mode_t mode;
    Owner owner;
    // False makes no claim: the inode is then not compared.
    bool inPlace;  // the file keeps its inode
    std::function<void(const SaveFolder&)> alsoCheck;
};

std::vector<SaveCase> SaveCases()
{
    // Static because the table keeps a pointer into this string after the function has returned,
    // and a lambda uses it without a capture.
    static const std::string longName(250, 'n');
    // The cases tell apart what the file allows and what its folder allows. A file of mode 444 is
    // refused although its owner could replace it by way of the folder. A file of another user
    // with mode 666 is written in place, since a replacement made by this user would change the
    // owner.
    return {
        {"mode 444, as a user", false, false, [](const SaveFolder& f) { return f.File("site.cfg", 0444); }, false,
         "site.cfg", 0444, Owner::User, true, nullptr},
        {"mode 444, as root (a plain write of root's may)", true, false,
         [](const SaveFolder& f) { return f.File("site.cfg", 0444); }, true, "site.cfg", 0444, Owner::User, false,
         nullptr},
        {"another user's file, as a user", false, true,
         [](const SaveFolder& f) { return f.File("site.cfg", 0644, kOtherUser); }, false, "site.cfg", 0644,
         Owner::Other, true, nullptr},
        {"another user's file, as root", true, true,
         [](const SaveFolder& f) { return f.File("site.cfg", 0640, kOtherUser); }, true, "site.cfg", 0640, Owner::Other,
         false, nullptr},
        {"another user's file that anyone may write, as a user", false, true,
         [](const SaveFolder& f) { return f.File("site.cfg", 0666, kOtherUser); }, true, "site.cfg", 0666, Owner::Other,
         true, nullptr},
        {"a file with a second hard link", false, false,
         [](const SaveFolder& f) {
             const std::string path = f.File("site.cfg", 0640);
             // Both names must go on sharing one inode. Renaming a new file over site.cfg would
             // leave copy.cfg with the old contents.
             fs::create_hard_link(path, f.Path("copy.cfg"));
             return path;
         },
         true, "site.cfg", 0640, Owner::User, true,
         [](const SaveFolder& f) {
             EXPECT_EQ(ReadWholeFile(f.Path("copy.cfg")), kNew);
             EXPECT_EQ(fs::hard_link_count(f.Path("copy.cfg")), 2u);
         }},
        {"a dangling link", false, false,
         [](const SaveFolder& f) {
             // The link's target is relative and does not exist yet. The save has to create
             // gone.cfg beside the link and leave the link itself a link.
             fs::create_symlink("gone.cfg", f.Path("link.cfg"));
             EXPECT_EQ(::lchown(f.Path("link.cfg").c_str(), f.user.uid, f.user.gid), 0);
             return f.Path("link.cfg");
         },
         true, "gone.cfg", 0600, Owner::User, false,
         [](const SaveFolder& f) {
             EXPECT_TRUE(fs::is_symlink(f.Path("link.cfg")));
             EXPECT_EQ(fs::read_symlink(f.Path("link.cfg")), "gone.cfg");
         }},
        {"a new file with a 250-byte name", false, false, [](const SaveFolder& f) { return f.Path(longName); }, true,
         longName.c_str(), 0600, Owner::User, false, nullptr},
        {"a writable file in a folder the user may not write", false, false,
         [](const SaveFolder& f) {
             // With mode 0555 on the folder no temporary can be created beside the file, but the
             // file itself is writable, so the save must go in place.
             const std::string path = f.File("site.cfg", 0644);
             ::chmod(f.work.c_str(), 0555);
             return path;
         },
         true, "site.cfg", 0644, Owner::User, true, nullptr},
        {"a new file in a folder the user may not write", false, false,
         [](const SaveFolder& f) {
             ::chmod(f.work.c_str(), 0555);
             // Here neither the file nor a temporary can be created, so the save must fail and
             // leave nothing behind.
             return f.Path("site.cfg");
         },
         false, nullptr, 0, Owner::User, false, nullptr},
        {"a new file (it holds passwords)", false, false, [](const SaveFolder& f) { return f.Path("site.cfg"); }, true,
         "site.cfg", 0600, Owner::User, false, nullptr},
    };
}

void RunSaveCases(bool needingRoot)
{
    for (const SaveCase& c : SaveCases()) {
        // Each case runs in exactly one of the two tests: those that save as root or give a file
        // away need root, the rest do not.
        if ((c.asRoot || c.otherOwner) != needingRoot) continue;
        SCOPED_TRACE(c.what);
        const SaveFolder folder;
        const std::string path = c.setUp(folder);
        struct stat before {};
        // Looks at the landing name, not the path, because the two differ for a link. The contents
        // of before count only when existed is true.
        const bool existed = c.landing && ::stat(folder.Path(c.landing).c_str(), &before) == 0;

        std::string error;
        EXPECT_EQ(Save(c.asRoot, path, kNew, error), c.saved) << error;
        if (!c.saved) {
            // The message has to have the form of a subject, a colon and a reason.
            EXPECT_NE(error.find(": "), std::string::npos) << error;
        }
        // Checked after failed saves as well: neither outcome may leave a temporary in the folder.
        for (const std::string& name : folder.Entries()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        if (!c.landing) {
            EXPECT_FALSE(fs::exists(path));
            continue;
        }
        const std::string landing = folder.Path(c.landing);
        // A refused save must leave the old contents whole, not cut short or partly overwritten.
        EXPECT_EQ(ReadWholeFile(landing), c.saved ? kNew : kOld);
        struct stat after {};
        ASSERT_EQ(::stat(landing.c_str(), &after), 0);
        // The mask drops the file type and keeps the permission bits together with set-user-id,
        // set-group-id and sticky.
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_uid, c.owner == Owner::User ? folder.user.uid : kOtherUser);
        EXPECT_EQ(after.st_gid, c.owner == Owner::User ? folder.user.gid : kOtherUser);
        if (c.inPlace && existed) {
            // The same inode number before and after shows that the existing file was written and
            // not replaced.
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        if (c.alsoCheck) c.alsoCheck(folder);
    }
}

// A save changes only what a plain write by this user could, and keeps the target's owner,
// group, mode, links and name.
TEST(RegularFileWrite, ASaveAsAUserWritesWhatAPlainWriteCouldKeepingModeAndLinks)
{
    RunSaveCases(false);
}

TEST(RegularFileWrite, ASaveAsRootOrOverAnotherUsersFileKeepsItsOwner)
{
    if (!RunningAsRoot()) GTEST_SKIP() << "only root can give a file to another user or save as root";
    RunSaveCases(true);
}

// Returns the names that begin with the prefix, in sorted order; rfind from position 0 can match
// at the start alone.
std::vector<std::string> Temporaries(const SaveFolder& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const std::string& name : folder.Entries())
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    return names;
}

TEST(RegularFileWrite, AKilledSaveLeavesATemporaryForItsOwnerAloneWhichTheNextSaveRemoves)
{
    const SaveFolder folder;
    const std::string path = folder.File("site.cfg", 0644);
    // The disk's limit kills the save in the middle of writing its temporary.
    const ChildResult killed = RunInChild([&](int) {
        // The signal's default action also dumps core, and a limit of zero keeps a core file from
        // being written.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // Writing 5000 bytes goes past this limit of 1000, which raises SIGXFSZ; with its default
        // action the signal ends the child before any cleanup code can run.
        const rlimit small{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_DFL);
        return WriteRegularFile(path, std::string(5000, 'z')) ? 0 : 1;
    });
    ASSERT_EQ(killed.signal, SIGXFSZ);
    EXPECT_EQ(ReadWholeFile(path), kOld);
    const std::vector<std::string> left = Temporaries(folder, ".site.cfg.tmp-");
    ASSERT_EQ(left.size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(folder.Path(left[0]).c_str(), &st), 0);
    // The leftover is 0600 although the target is 0644, so a half-written copy is not readable by
    // others.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, folder.user.uid);

    // Not ours to remove: a temporary of a process that still runs, and one of another file.
    folder.File(".site.cfg.tmp-1-0", 0600);
    // The names end in a process id and a counter. Process 1 runs as long as the system does, so
    // its temporary has to stay. This one carries the id of the killed process but belongs to
    // other.cfg, so saving site.cfg must leave it alone.
    const std::string otherFile = ".other.cfg.tmp-" + std::to_string(killed.pid) + "-0";
    folder.File(otherFile, 0600);

    std::string error;
    ASSERT_TRUE(Save(false, path, kNew, error)) << error;
    EXPECT_EQ(ReadWholeFile(path), kNew);
    // The killed save's temporary is gone and the two others remain. The dot sorts before the
    // letters, which puts site.cfg last.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{otherFile, ".site.cfg.tmp-1-0", "site.cfg"}));
}

TEST(RegularFileWrite, AFailedWriteInPlaceLeavesEveryNameAsItWas)
{
    const SaveFolder folder;
    const std::string path = folder.File("site.cfg", 0644);
    // The second hard link makes the save write in place, where a failure hits the existing file
    // and not a temporary.
    fs::create_hard_link(path, folder.Path("copy.cfg"));
    const ChildResult child = RunInChild([&](int out) {
        // The disk fills up after 20 bytes (a file size limit stands in for it).
        const rlimit small{20, 20};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, the write fails with the "File too large" error instead of killing
        // the child. The limit of 20 bytes still leaves room for the 12 bytes of the old contents.
        std::string error;
        const bool saved = WriteRegularFile(path, std::string(5000, 'z'), &error);
        WriteText(out, error);
        return saved ? 0 : 1;
    });
    EXPECT_EQ(child.status, 1);
    EXPECT_NE(child.output.find("site.cfg: File too large"), std::string::npos) << child.output;
    EXPECT_EQ(ReadWholeFile(path), kOld);
    EXPECT_EQ(ReadWholeFile(folder.Path("copy.cfg")), kOld);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"copy.cfg", "site.cfg"}));
}

TEST(RegularFileWrite, TemporaryNamesFitTheLongestNameAndCutNoCharacter)
{
    EXPECT_EQ(TemporaryPrefix("site.cfg"), ".site.cfg.tmp-");
    std::string chinese;
    for (int i = 0; i < 84; ++i) chinese += "配";  // 252 bytes
    for (const std::string& name : {std::string(255, 'n'), chinese}) {
        // The full name adds up to ten digits, a dash and ten more digits, 21 bytes in all. With a
        // limit of 255 the prefix may have 234, and without its dot and ".tmp-" that leaves at
        // most 228 bytes of the original name.
        const std::string prefix = TemporaryPrefix(name);
        // Room for the longest process id and counter.
        EXPECT_LE(prefix.size() + 10 + 1 + 10, 255u);
        // Strips the leading dot and the five bytes of ".tmp-". For ".site.cfg.tmp-", 14 bytes
        // long, this takes 8 bytes from position 1, which is "site.cfg".
        const std::string kept = prefix.substr(1, prefix.size() - 1 - 5);
        EXPECT_EQ(name.rfind(kept, 0), 0u);
        if (name == chinese) {
            // Each character of this name takes three bytes in UTF-8, so a length that is a
            // multiple of three means that the cut fell between characters.
            EXPECT_EQ(kept.size() % 3, 0u);
        }
    }
}

}  // namespace
