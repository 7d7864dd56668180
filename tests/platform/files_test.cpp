#include "platform/system/files.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace {

using testing_support::MakeOld;
using testing_support::TempFolder;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct CaseBlindFiles : ::testing::Test {
    TempFolder root;
    void SetUp() override {
        root.Write("Data/Sounds/Zoom1.wav", "zoom");
        root.Write("Data/Sounds/crashwh.wav", "lower");
        root.Write("Data/Sounds/Crashwh.wav", "upper");
        root.Write("Data/RESOURCE/resource.000", "0123456789");
        root.MakeFolder("Data/SaveLoad");
    }
};

TEST_F(CaseBlindFiles, ResolvesEitherSeparatorAndAnyCase) {
    struct Case {
        const char* given;
        const char* resolved;
    };
    const Case cases[] = {
        {"Data\\Sounds\\Zoom1.wav", "Data/Sounds/Zoom1.wav"},
        {"data/sounds/ZOOM1.WAV", "Data/Sounds/Zoom1.wav"},
        {"DATA\\resource\\RESOURCE.000", "Data/RESOURCE/resource.000"},
        {"Data//Sounds/\\zoom1.wav", "Data/Sounds/Zoom1.wav"},
        // the exact name wins over another case; among case-blind matches the first in name order
        {"Data/Sounds/crashwh.wav", "Data/Sounds/crashwh.wav"},
        {"Data/Sounds/Crashwh.wav", "Data/Sounds/Crashwh.wav"},
        {"data/sounds/CRASHWH.WAV", "Data/Sounds/Crashwh.wav"},
        // a new file goes into the existing folder; what is missing is kept as given
        {"data\\SAVELOAD\\zd1.sav", "Data/SaveLoad/zd1.sav"},
        {"data/Missing/Sounds/x.wav", "Data/Missing/Sounds/x.wav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::ResolvePath(root.Path() + "\\" + c.given), root / c.resolved) << c.given;
    }
}

TEST_F(CaseBlindFiles, BufferedFilesOpenThroughTheResolver) {
    {
        std::unique_ptr<std::FILE, FileCloser> out(
            plat::fopen((root / "DATA\\saveload\\ZD1.SAV").c_str(), "wb"));
        ASSERT_NE(out, nullptr);
        std::fputs("saved", out.get());
    }
    std::unique_ptr<std::FILE, FileCloser> in(plat::fopen((root / "Data/SaveLoad/ZD1.SAV").c_str(), "rb"));
    ASSERT_NE(in, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, in.get()), 5u);
    EXPECT_STREQ(text, "saved");
    EXPECT_EQ(plat::fopen((root / "Data/Sounds/none.wav").c_str(), "rb"), nullptr);
}

TEST_F(CaseBlindFiles, LowLevelReadSeekAndClose) {
    const plat::HFILE file = plat::_lopen((root / "data\\resource\\resource.000").c_str(), plat::OF_READ);
    ASSERT_NE(file, plat::HFILE_ERROR);
    char bytes[8] = {};
    EXPECT_EQ(plat::_lread(file, bytes, 4), 4u);
    EXPECT_EQ(std::string(bytes, 4), "0123");
    EXPECT_EQ(plat::_llseek(file, 8, plat::FILE_BEGIN), 8);
    EXPECT_EQ(plat::_lread(file, bytes, 4), 2u);  // short at the end of the file
    EXPECT_EQ(std::string(bytes, 2), "89");
    EXPECT_EQ(plat::_lread(file, bytes, 4), 0u);
    EXPECT_EQ(plat::_llseek(file, -3, plat::FILE_END), 7);
    EXPECT_EQ(plat::_llseek(file, 1, plat::FILE_CURRENT), 8);
    EXPECT_EQ(plat::_llseek(file, -20, plat::FILE_BEGIN), plat::HFILE_ERROR);
    EXPECT_EQ(plat::_llseek(file, 0, 7), plat::HFILE_ERROR);
    EXPECT_EQ(plat::_lclose(file), 0);

    EXPECT_EQ(plat::_lopen((root / "Data/RESOURCE/resource.001").c_str(), plat::OF_READ), plat::HFILE_ERROR);
    EXPECT_EQ(plat::_lread(plat::HFILE_ERROR, bytes, 4), UINT32_MAX);
    EXPECT_EQ(plat::_llseek(plat::HFILE_ERROR, 0, plat::FILE_BEGIN), plat::HFILE_ERROR);
    EXPECT_EQ(plat::_lclose(plat::HFILE_ERROR), plat::HFILE_ERROR);
}

// Something else where a data file should be is never opened for reading, so nothing waits on
// it: a pipe opened the plain way would wait for a writer that never comes. It is refused at
// once, through any of the ways the game opens files, as a file that cannot be read.
TEST_F(CaseBlindFiles, OnlyRegularFilesOpenForReadingAndNothingWaits) {
    const std::string sounds = root / "Data/Sounds";
    const struct {
        const char* what;
        const char* name;
        std::function<void(const std::string&)> make;
        int error;
    } cases[] = {
        {"a named pipe", "pipe.wav", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         EINVAL},
        {"a link to a named pipe", "linked.wav",
         [&](const std::string& p) {
             ASSERT_EQ(mkfifo((sounds + "/target").c_str(), 0600), 0);
             ASSERT_EQ(symlink("target", p.c_str()), 0);
         },
         EINVAL},
        {"a device", "device.wav",
         [](const std::string& p) { ASSERT_EQ(symlink("/dev/null", p.c_str()), 0); }, EINVAL},
        {"a socket", "socket.wav",
         [](const std::string& p) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(p.size(), sizeof address.sun_path);
             std::memcpy(address.sun_path, p.c_str(), p.size() + 1);
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_GE(fd, 0);
             EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             close(fd);
         },
         EINVAL},
        {"a folder", "folder.wav", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); },
         EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(sounds + "/" + c.name);
        // Given as the game names its files: another case, the other separator.
        const std::string given = root / ("DATA\\SOUNDS\\" + std::string(c.name));
        for (const char* mode : {"rb", "r"}) {
            errno = 0;
            EXPECT_EQ(plat::fopen(given.c_str(), mode), nullptr) << mode;
            EXPECT_EQ(errno, c.error) << mode;
        }
        errno = 0;
        EXPECT_EQ(plat::_lopen(given.c_str(), plat::OF_READ), plat::HFILE_ERROR);
        EXPECT_EQ(errno, c.error);
        errno = 0;
        EXPECT_EQ(plat::OpenRegularFile(given.c_str(), UINT64_MAX), nullptr);
        EXPECT_EQ(errno, c.error);
    }
    EXPECT_EQ(plat::DescribeOpenError(EINVAL), "not a regular file");
    EXPECT_EQ(plat::DescribeOpenError(ENOENT), "No such file or directory");
    // A regular file through a link still opens, in either mode.
    ASSERT_EQ(symlink("Zoom1.wav", (sounds + "/alias.wav").c_str()), 0);
    for (const char* mode : {"rb", "r"}) {
        std::unique_ptr<std::FILE, FileCloser> in(
            plat::fopen((root / "data/sounds/ALIAS.WAV").c_str(), mode));
        ASSERT_NE(in, nullptr) << mode;
        char text[8] = {};
        EXPECT_EQ(std::fread(text, 1, sizeof text, in.get()), 4u);
        EXPECT_STREQ(text, "zoom");
    }
}

TEST(DisplayedPaths, HaveOneSeparatorBetweenFolders) {
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"/data\\SAVELOAD", "/data/SAVELOAD"},  {"/data/\\SAVELOAD\\zd0.sav", "/data/SAVELOAD/zd0.sav"},
        {"/\\SAVELOAD", "/SAVELOAD"},           {"\\RESOURCE\\resource.006", "/RESOURCE/resource.006"},
        {"//data//RESOURCE", "/data/RESOURCE"}, {"data/RESOURCE/", "data/RESOURCE/"},
        {"resource.000", "resource.000"},       {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::DisplayPath(c.given), c.shown) << c.given;
}

TEST_F(CaseBlindFiles, RelativePathsStartAtTheCurrentFolder) {
    const std::string before = plat::GetCurrentFolder();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(plat::SetCurrentFolder((root / "DATA").c_str()));
    EXPECT_EQ(plat::GetCurrentFolder(), root / "Data");
    EXPECT_EQ(plat::ResolvePath("sounds\\zoom1.wav"), "Sounds/Zoom1.wav");
    const plat::HFILE file = plat::_lopen("Resource\\Resource.000", plat::OF_READ);
    EXPECT_NE(file, plat::HFILE_ERROR);
    plat::_lclose(file);
    EXPECT_FALSE(plat::SetCurrentFolder((root / "Nowhere").c_str()));
    ASSERT_TRUE(plat::SetCurrentFolder(before.c_str()));
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(CaseBlindFiles, RenameReplacesRemoveDeletesAndExistenceFollowsTheResolver) {
    root.Write("Data/SaveLoad/zd0.tmp", "new");
    root.Write("Data/SaveLoad/zd0.sav", "old");
    EXPECT_TRUE(plat::FileExists((root / "data\\saveload\\ZD0.SAV").c_str()));
    EXPECT_TRUE(plat::RenameFile((root / "data\\saveload\\zd0.tmp").c_str(),
                                 (root / "DATA\\SAVELOAD\\zd0.sav").c_str()));
    EXPECT_EQ(ReadAll(root / "Data/SaveLoad/zd0.sav"), "new");
    EXPECT_FALSE(plat::FileExists((root / "Data/SaveLoad/zd0.tmp").c_str()));
    EXPECT_FALSE(
        plat::RenameFile((root / "Data/SaveLoad/zd0.tmp").c_str(), (root / "Data/SaveLoad/zd1.sav").c_str()));
    EXPECT_TRUE(plat::RemoveFile((root / "data/saveload/ZD0.sav").c_str()));
    EXPECT_FALSE(plat::FileExists((root / "Data/SaveLoad/zd0.sav").c_str()));
    EXPECT_FALSE(plat::RemoveFile((root / "Data/SaveLoad/zd0.sav").c_str()));
}

// Each step a save takes, made to fail in turn through the hook: the step reports the failure
// and the steps before it stand.
TEST_F(CaseBlindFiles, FaultHookFailsTheChosenWriteFlushCloseRenameOrRemove) {
    const std::string file = root / "Data/SaveLoad/zd1.tmp";
    const std::string other = root / "Data/SaveLoad/zd1.sav";
    struct Counting {
        int seen = 0;
        int failAt = 0;
        std::vector<plat::FileStep> steps;
    } c;
    plat::SetFileFaultHook([&](plat::FileStep step, const std::string& path) {
        EXPECT_TRUE(path == file || path == other) << path;
        c.steps.push_back(step);
        return ++c.seen == c.failAt;
    });
    // Writes after a seek back land in place, as the chunk writer needs.
    auto run = [&](int failAt) {
        c = Counting{0, failAt, {}};
        bool ok = true;
        std::FILE* f = plat::fopen(file.c_str(), "wb");
        if (!f) return false;
        ok = ok && std::fwrite("abcd", 1, 4, f) == 4;
        ok = ok && std::fseek(f, 1, SEEK_SET) == 0 && std::fwrite("XY", 1, 2, f) == 2;
        ok = ok && std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) == 4;
        ok = ok && plat::FlushFile(f);
        ok = (std::fclose(f) == 0) && ok;
        ok = ok && plat::RenameFile(file.c_str(), other.c_str());
        return ok;
    };
    ASSERT_TRUE(run(0));
    EXPECT_EQ(ReadAll(other), "aXYd");
    const std::vector<plat::FileStep> expected = {plat::FileStep::Write, plat::FileStep::Write,
                                                  plat::FileStep::Flush, plat::FileStep::Close,
                                                  plat::FileStep::Rename};
    EXPECT_EQ(c.steps, expected);
    for (int failAt = 1; failAt <= 5; ++failAt) {
        EXPECT_FALSE(run(failAt)) << failAt;
    }
    c = Counting{0, 1, {}};
    EXPECT_FALSE(plat::RemoveFile(other.c_str()));
    EXPECT_EQ(c.steps, std::vector<plat::FileStep>{plat::FileStep::Remove});
    EXPECT_TRUE(plat::FileExists(other.c_str()));

    // Without the hook the program's files are plain again.
    plat::SetFileFaultHook({});
    std::FILE* f = plat::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fwrite("ok", 1, 2, f), 2u);
    EXPECT_TRUE(plat::FlushFile(f));
    std::fclose(f);
    EXPECT_EQ(ReadAll(file), "ok");
}

// A rename that must not replace, each way a file system may allow it: the no-replace rename; a
// hard link where there is none; where hard links are refused as well, a check of the name and a
// plain rename. Whatever has the new name already (a file, a folder, a link that leads nowhere)
// stays as it was and the rename fails with EEXIST; a free name goes to the file, which keeps no
// second name. A link refused for another reason than the file system's (another device, no
// access) fails the rename and leaves the file where it was.
TEST_F(CaseBlindFiles, ARenameThatMustNotReplaceKeepsWhateverHasTheNameWhicheverWayItIsMade) {
    struct HookRemover {
        ~HookRemover() { plat::SetFileFaultHook({}); }
    } removeHook;
    const struct {
        int renameError;  // the errno of the no-replace rename; 0 when it runs
        int linkError;    // the errno of the hard link; 0 when it runs
        int error;        // the errno of a rename that fails whatever has the name; 0 for none
    } ways[] = {
        {0, 0, 0},
        {EINVAL, 0, 0},
        {ENOSYS, 0, 0},
        {EINVAL, EPERM, 0},
        {EINVAL, EOPNOTSUPP, 0},
        {ENOSYS, ENOSYS, 0},
        {EINVAL, EXDEV, EXDEV},
        {EINVAL, EACCES, EACCES},
    };
    const std::string from = root / "Data/SaveLoad/zd0.x.tmp";
    const std::string to = root / "Data/SaveLoad/zd0.sav";
    // What has the name before the rename, made by each: nothing, a file, a folder, a dead link.
    const std::function<void()> takers[] = {
        [] {},
        [&] { root.Write("Data/SaveLoad/zd0.sav", "other"); },
        [&] { root.MakeFolder("Data/SaveLoad/zd0.sav"); },
        [&] { std::filesystem::create_symlink(root / "Data/SaveLoad/gone", to); },
    };
    for (const auto& way : ways) {
        plat::SetFileFaultHook([&](plat::FileStep step, const std::string&) -> plat::FileFault {
            if (step == plat::FileStep::NoReplaceRename && way.renameError)
                return plat::FileFault::Error(way.renameError);
            if (step == plat::FileStep::Link && way.linkError) return plat::FileFault::Error(way.linkError);
            return false;
        });
        for (size_t taker = 0; taker < std::size(takers); ++taker) {
            SCOPED_TRACE(testing::Message() << "rename errno " << way.renameError << ", link errno "
                                            << way.linkError << ", taker " << taker);
            std::filesystem::remove_all(to);
            root.Write("Data/SaveLoad/zd0.x.tmp", "new");
            takers[taker]();
            const bool free = taker == 0;
            errno = 0;
            const bool renamed = plat::RenameFile(from.c_str(), to.c_str(), false);
            const int error = errno;
            EXPECT_EQ(renamed, free && way.error == 0);
            if (!renamed) {
                EXPECT_EQ(error, way.error != 0 ? way.error : EEXIST);
            }
            EXPECT_EQ(std::filesystem::exists(from), !renamed);
            struct stat info {};
            if (renamed) {
                EXPECT_EQ(ReadAll(to), "new");
                EXPECT_EQ(::lstat(to.c_str(), &info), 0);
                EXPECT_EQ(info.st_nlink, 1u);
            } else if (free) {
                EXPECT_NE(::lstat(to.c_str(), &info), 0);
            } else if (taker == 1) {
                EXPECT_EQ(ReadAll(to), "other");
            } else if (taker == 2) {
                EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(to)));
            } else {
                EXPECT_TRUE(std::filesystem::is_symlink(to));
            }
            std::filesystem::remove(from);
        }
    }
}

// ---- Files that several programs write in one folder ----------------------------------------

// Each file is new, named by the start, a random part and the end, in the resolved folder; what
// is there already is never opened.
TEST_F(CaseBlindFiles, UniqueFilesAreNewFilesOfTheirOwnBesideWhatIsThere) {
    root.Write("Data/SaveLoad/zd0.sav", "kept");
    std::vector<std::string> made;
    for (int i = 0; i < 20; ++i) {
        std::string path;
        std::unique_ptr<std::FILE, FileCloser> file(
            plat::CreateUniqueFile(root / "data\\SAVELOAD\\zd0.", ".tmp", path));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(std::fputs("mine", file.get()), 1);
        const std::string name = std::filesystem::path(path).filename().string();
        ASSERT_EQ(name.size(), 4 + plat::UNIQUE_PART_LENGTH + 4) << name;
        EXPECT_TRUE(name.starts_with("zd0.") && name.ends_with(".tmp")) << name;
        EXPECT_EQ(name.substr(4, plat::UNIQUE_PART_LENGTH)
                      .find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"),
                  std::string::npos)
            << name;
        EXPECT_EQ(std::filesystem::path(path).parent_path(), root / "Data/SaveLoad");
        EXPECT_TRUE(plat::IsUniqueFileName(name, "zd0.", ".tmp")) << name;
        made.push_back(name);
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(std::unique(made.begin(), made.end()), made.end());
    std::vector<std::string> listed = plat::ListFolder((root / "DATA/saveload").c_str());
    std::sort(listed.begin(), listed.end());
    made.insert(made.begin(), "zd0.sav");  // sorts before every "zd0.<part>.tmp"
    std::sort(made.begin(), made.end());
    EXPECT_EQ(listed, made);
    for (const std::string& name : made)
        EXPECT_EQ(ReadAll(root / ("Data/SaveLoad/" + name)), name == "zd0.sav" ? "kept" : "mine");

    std::string path = "unchanged";
    EXPECT_EQ(plat::CreateUniqueFile(root / "Data/Missing/zd0.", ".tmp", path), nullptr);
    EXPECT_EQ(path, "unchanged");
    EXPECT_TRUE(plat::ListFolder((root / "Data/Missing").c_str()).empty());
}

TEST_F(CaseBlindFiles, AgesAreOfRegularFilesAndFoldersAreMadeOneAtATime) {
    const std::string file = root / "Data/SaveLoad/old.tmp";
    root.Write("Data/SaveLoad/old.tmp", "x");
    EXPECT_GE(plat::GetFileAge(file.c_str()), 0);
    EXPECT_LT(plat::GetFileAge(file.c_str()), 3600);
    MakeOld(file, 2 * 24 * 3600);
    EXPECT_GE(plat::GetFileAge((root / "DATA\\SAVELOAD\\OLD.TMP").c_str()), 2 * 24 * 3600);
    MakeOld(file, -3600);  // written "later" by a clock ahead of this one
    EXPECT_EQ(plat::GetFileAge(file.c_str()), 0);
    // A link, even an old one to an old file, a folder and nothing at all have no age.
    const std::string link = root / "Data/SaveLoad/link.tmp";
    std::filesystem::create_symlink(file, link);
    MakeOld(file, 2 * 24 * 3600);
    MakeOld(link, 2 * 24 * 3600);
    for (const std::string& path : {link, root / "Data/SaveLoad", root / "Data/SaveLoad/none.tmp"})
        EXPECT_EQ(plat::GetFileAge(path.c_str()), -1) << path;

    // Only the last folder of the path is made, and only where nothing of its name is.
    EXPECT_TRUE(plat::MakeFolder((root / "Data\\Saves").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(root / "Data/Saves"));
    EXPECT_FALSE(plat::MakeFolder((root / "Data/Saves").c_str()));
    EXPECT_FALSE(plat::MakeFolder(file.c_str()));
    EXPECT_EQ(ReadAll(file), "x");
    EXPECT_FALSE(plat::MakeFolder((root / "Gone/SAVELOAD").c_str()));
    EXPECT_FALSE(std::filesystem::exists(root / "Gone"));
}

TEST(CaseBlindText, ComparesAsciiLettersWithoutCase) {
    EXPECT_TRUE(plat::EqualsCaseBlind("Installation", "INSTALLATION"));
    EXPECT_FALSE(plat::EqualsCaseBlind("HDPath", "HDPat"));
    EXPECT_FALSE(plat::EqualsCaseBlind("[", "{"));  // only letters fold
    EXPECT_EQ(plat::_stricmp("MainBk", "mainbk"), 0);
    EXPECT_LT(plat::_stricmp("cabin1", "CABIN2"), 0);
    EXPECT_GT(plat::_stricmp("cabin", "CABI"), 0);
}

}  // namespace
