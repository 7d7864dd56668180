/*
 * Checks how the settings file in the current folder becomes the six data folders the game asks
 * for. Each test runs in the fixture's temporary folder and writes a settings file. It then calls
 * the folder requests or ReadInstallSettings directly and compares the built path, the return code
 * and the failure text. Paths are joined with a backslash, and plat::DisplayPath turns that into
 * the slash that messages show. Every request rereads the file, so a test can rewrite it between
 * calls and see the new values at once.
 */
#include "shell/install_settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/system/files.h"
#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

using FolderRequest = int16_t (*)(std::string&);

// Pairs a folder name with the request that builds it; the name is both the expected last path
// component and the label in failure output.
struct Folder {
    const char* name;
    FolderRequest request;
};
// Every request must follow the same settings rules, so the tests loop over this table instead of
// calling each request by hand.
const Folder FOLDERS[] = {
    {"TEXTURES", GetTexturesPath}, {"FLOORS", GetFloorsPath}, {"RESOURCE", GetResourcePath},
    {"MOVIES", GetMoviesPath},     {"SOUNDS", GetSoundsPath}, {"SAVELOAD", GetSaveLoadPath},
};

// Runs in a temporary current folder that holds the settings file.
struct InstallSettings : ::testing::Test {
    TempFolder folder;
    std::string before;
    // The current folder is saved before switching so TearDown can return to it; otherwise later
    // tests would keep running in this test's temporary folder.
    void SetUp() override {
        before = plat::GetCurrentFolder();
        ASSERT_TRUE(plat::SetCurrentFolder(folder.Path().c_str()));
    }
    void TearDown() override { plat::SetCurrentFolder(before.c_str()); }

    // Each call replaces the whole file, always with the [Installation] header first, so only the
    // keys in body are present.
    void Settings(const std::string& body) { folder.Write("zandrel.ini", "[Installation]\n" + body); }
};

TEST_F(InstallSettings, FoldersFollowTheSettings) {
    struct Case {
        const char* what;
        const char* full;
        const char* moviesBase;
    };
    // Only the movies depend on FullInstallation: a value whose first non-blank character is '0'
    // puts them under CDPath, and anything else puts them under HDPath. Every other folder is
    // always under HDPath.
    const Case cases[] = {
        {"only a leading '0' puts the movies on the CD", "0", "/cd"},
        {"'1'", "1", "/hd"},
        {"'yes'", "yes", "/hd"},
        {"'no'", "no", "/hd"},
        {"'00'", "00", "/cd"},
        {"' 0' trimmed", " 0", "/cd"},
    };
    for (const Case& c : cases) {
        Settings(std::string("FullInstallation=") + c.full + "\nCDPath=/cd\nHDPath=/hd\n");
        for (const Folder& f : FOLDERS) {
            std::string path;
            ASSERT_EQ(f.request(path), 0) << c.what << " " << f.name;
            // For example, with "00", MOVIES expects "/cd\\MOVIES" and SOUNDS expects
            // "/hd\\SOUNDS".
            const std::string base = std::string(f.name) == "MOVIES" ? c.moviesBase : "/hd";
            EXPECT_EQ(path, base + "\\" + f.name) << c.what;
        }
    }
}

// A base folder written with its separator at the end is joined with one separator, so that
// no path built on it, nor any message that shows one, has two in a row.
TEST_F(InstallSettings, ABaseEndingInASeparatorIsJoinedWithOne) {
    const struct {
        const char* base;
        const char* saveLoad;  // as built
        const char* shown;     // as messages show it
    } cases[] = {
        {"/hd/", "/hd\\SAVELOAD", "/hd/SAVELOAD"},  {"/hd\\", "/hd\\SAVELOAD", "/hd/SAVELOAD"},
        {"/hd//", "/hd\\SAVELOAD", "/hd/SAVELOAD"}, {"/", "\\SAVELOAD", "/SAVELOAD"},
        {"\\", "\\SAVELOAD", "/SAVELOAD"},
    };
    // Trailing separators of either kind are dropped before the join. "/hd//" gives
    // "/hd\\SAVELOAD", shown as "/hd/SAVELOAD". A base of only "/" leaves nothing, so the result
    // starts with the separator.
    for (const auto& c : cases) {
        Settings(std::string("FullInstallation=0\nCDPath=") + c.base + "\nHDPath=" + c.base + "\n");
        std::string path;
        ASSERT_EQ(GetSaveLoadPath(path), 0) << c.base;
        EXPECT_EQ(path, c.saveLoad) << c.base;
        EXPECT_EQ(plat::DisplayPath(path), c.shown) << c.base;
        ASSERT_EQ(GetMoviesPath(path), 0) << c.base;  // on the CD
        // FullInstallation=0 sends MOVIES through CDPath, so the same joining rule is checked on
        // the other base.
        EXPECT_EQ(plat::DisplayPath(path).find("//"), std::string::npos) << path;
    }
}

TEST_F(InstallSettings, AnyMissingPieceFailsEveryFolder) {
    struct Case {
        const char* what;
        const char* file;  // null: no settings file
    };
    const Case cases[] = {
        {"no settings file", nullptr},
        {"no section", "[Setup]\nFullInstallation=1\nCDPath=/cd\nHDPath=/hd\n"},
        {"no FullInstallation", "[Installation]\nCDPath=/cd\nHDPath=/hd\n"},
        {"empty CDPath, also for the hard-disk folders",
         "[Installation]\nFullInstallation=1\nCDPath=\nHDPath=/hd\n"},
        {"no CDPath", "[Installation]\nFullInstallation=1\nHDPath=/hd\n"},
        {"no HDPath", "[Installation]\nFullInstallation=1\nCDPath=/cd\n"},
        {"blank HDPath", "[Installation]\nFullInstallation=1\nCDPath=/cd\nHDPath=   \n"},
    };
    for (const Case& c : cases) {
        // The previous case's file is removed first so that the null case really runs with no
        // file.
        std::remove((folder / "zandrel.ini").c_str());
        if (c.file) folder.Write("zandrel.ini", c.file);
        for (const Folder& f : FOLDERS) {
            // A failing request must leave the caller's string as it was.
            std::string path = "untouched";
            EXPECT_EQ(f.request(path), -1) << c.what << " " << f.name;
            EXPECT_EQ(path, "untouched") << c.what;
        }
    }
}

TEST_F(InstallSettings, ReadStopsAtTheFirstMissingKey) {
    char cd[INSTALL_VALUE_SIZE] = "";
    char hd[INSTALL_VALUE_SIZE] = "";
    int16_t full = 7;
    Settings("FullInstallation=0\nHDPath=/hd\n");
    EXPECT_EQ(ReadInstallSettings(cd, INSTALL_VALUE_SIZE, hd, INSTALL_VALUE_SIZE, &full), -1);
    // FullInstallation is read before CDPath, so it is already stored when the missing CDPath
    // makes the call fail; in the next case, with no FullInstallation, full keeps 7.
    EXPECT_EQ(full, 0);  // the first key was read
    full = 7;
    Settings("CDPath=/cd\nHDPath=/hd\n");
    EXPECT_EQ(ReadInstallSettings(cd, INSTALL_VALUE_SIZE, hd, INSTALL_VALUE_SIZE, &full), -1);
    EXPECT_EQ(full, 7);
    Settings("FullInstallation=1\nCDPath=/cd\nHDPath=/hd\n");
    EXPECT_EQ(ReadInstallSettings(cd, INSTALL_VALUE_SIZE, hd, INSTALL_VALUE_SIZE, &full), 0);
    EXPECT_EQ(full, 1);
    EXPECT_STREQ(cd, "/cd");
    EXPECT_STREQ(hd, "/hd");
    // Four bytes hold "/cd" and its terminator exactly, so the read still succeeds.
    char small[4];
    EXPECT_EQ(ReadInstallSettings(small, sizeof small, hd, INSTALL_VALUE_SIZE, &full), 0);
    EXPECT_STREQ(small, "/cd");
}

// A folder longer than the 79 characters kept would only fail later, cut: it is named instead.
TEST_F(InstallSettings, AFolderLongerThan79CharactersIsNamedNotCut) {
    // "/" plus 78 letters is exactly 79 characters, the longest accepted; each loop case adds one
    // more letter to one key.
    const std::string fits = "/" + std::string(78, 'h');
    Settings("FullInstallation=1\nCDPath=/cd\nHDPath=" + fits + "\n");
    std::string path;
    ASSERT_EQ(GetResourcePath(path), 0);
    EXPECT_EQ(path, fits + "\\RESOURCE");
    // A successful request leaves no failure text behind.
    EXPECT_TRUE(GetInstallSettingsFailure().empty());
    for (const char* key : {"CDPath", "HDPath"}) {
        const std::string cd = key[0] == 'C' ? fits + "h" : "/cd";
        const std::string hd = key[0] == 'H' ? fits + "h" : "/hd";
        // The 100-character FullInstallation does not draw the message itself; the message names
        // only the overlong path key.
        Settings("FullInstallation=" + std::string(100, '1') + "\nCDPath=" + cd + "\nHDPath=" + hd + "\n");
        EXPECT_EQ(GetResourcePath(path), -1) << key;
        // A refused request leaves path holding the previous successful result.
        EXPECT_EQ(path, fits + "\\RESOURCE");
        const std::string expected = std::string("the ") + key + " of the settings file " + folder.Path() +
                                     "/zandrel.ini is longer than the 79 characters it may have";
        EXPECT_EQ(GetInstallSettingsFailure(), expected);
    }
}

TEST_F(InstallSettings, AFailureSaysWhatIsWrongWithTheFile) {
    std::string path;
    EXPECT_EQ(GetResourcePath(path), -1);
    EXPECT_EQ(GetInstallSettingsFailure(),
              "cannot read the settings file " + folder.Path() + "/zandrel.ini: No such file or directory");
    // A file that is there but cannot be read is not called missing.
    ASSERT_EQ(symlink("zandrel.ini", (folder / "zandrel.ini").c_str()), 0);
    // The link points at itself, so opening fails with a loop error rather than "no such file",
    // and the message carries that error's text.
    EXPECT_EQ(GetResourcePath(path), -1);
    EXPECT_NE(GetInstallSettingsFailure().find("Too many levels of symbolic links"), std::string::npos)
        << GetInstallSettingsFailure();
    std::remove((folder / "zandrel.ini").c_str());
    Settings("FullInstallation=1\nCDPath=/cd\n");
    EXPECT_EQ(GetResourcePath(path), -1);
    EXPECT_EQ(GetInstallSettingsFailure(),
              "the settings file " + folder.Path() + "/zandrel.ini has no HDPath in [Installation]");
}

TEST_F(InstallSettings, EveryRequestReadsTheFileAgain) {
    Settings("FullInstallation=1\nCDPath=/cd\nHDPath=/first\n");
    std::string path;
    ASSERT_EQ(GetSoundsPath(path), 0);
    EXPECT_EQ(path, "/first\\SOUNDS");
    Settings("FullInstallation=0\nCDPath=/cd\nHDPath=/second\n");
    ASSERT_EQ(GetSoundsPath(path), 0);
    EXPECT_EQ(path, "/second\\SOUNDS");
    ASSERT_EQ(GetMoviesPath(path), 0);
    EXPECT_EQ(path, "/cd\\MOVIES");
    // After the file is removed the request fails, although the previous one succeeded, so nothing
    // from an earlier reading is kept.
    std::remove((folder / "zandrel.ini").c_str());
    EXPECT_EQ(GetSoundsPath(path), -1);
}

// The settings file is looked for in the current folder, however long its name.
TEST_F(InstallSettings, SettingsFileInTheCurrentFolderOfAnyLength) {
    EXPECT_EQ(GetInstallSettingsFile(), folder.Path() + "\\zandrel.ini");
    // Three 60-letter folders make a current folder far longer than the 79 characters allowed for
    // values.
    const std::string deep = std::string(60, 'a') + "/" + std::string(60, 'b') + "/" + std::string(60, 'c');
    // An upper-case file name and a lower-case section and keys are still found, so the lookup
    // ignores case.
    folder.Write(deep + "/ZANDREL.INI", "[installation]\nfullinstallation=1\ncdpath=/cd\nhdpath=/deep\n");
    ASSERT_TRUE(plat::SetCurrentFolder((folder / deep).c_str()));
    std::string path;
    ASSERT_EQ(GetFloorsPath(path), 0);
    EXPECT_EQ(path, "/deep\\FLOORS");
    ASSERT_TRUE(plat::SetCurrentFolder("/"));
    // At the root, the folder name "/" adds no separator of its own, which leaves one backslash
    // before the file name.
    EXPECT_EQ(GetInstallSettingsFile(), "\\zandrel.ini");  // a single separator at the root
}

}  // namespace
