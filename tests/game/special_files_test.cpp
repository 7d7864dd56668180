// Something other than a regular file where a data file should be (a named pipe, a folder): the
// program never waits on it, takes it for the missing or unreadable file it stands for, says so
// as it does for that file, and ends with status 1 when that failure ends the run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "quest_program.h"
#include "screens/main_menu.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

using namespace plat;
using testing_support::TempFolder;

namespace {

// An installation in t/data whose files are links to the sample data set's, one by one, so that
// any of them can be put aside; the settings file in t.
void InstallLinkedSampleData(const TempFolder& t) {
    const std::string data = t / "data";
    t.MakeFolder("data/SAVELOAD");
    for (const char* folder : {"RESOURCE", "TEXTURES", "FLOORS", "SOUNDS", "MOVIES"}) {
        t.MakeFolder("data/" + std::string(folder));
        for (const auto& entry :
             std::filesystem::directory_iterator(testing_support::TestDataDir() + "/" + folder))
            std::filesystem::create_symlink(entry.path(),
                                            data + "/" + folder + "/" + entry.path().filename().string());
    }
    t.Write("zandrel.ini", "[Installation]\nFullInstallation=1\nCDPath=" + data + "\nHDPath=" + data + "\n");
}

enum class Kind { PIPE, FOLDER };

void PutInPlace(const std::string& path, Kind kind) {
    std::filesystem::remove(path);
    if (kind == Kind::PIPE) {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    } else {
        std::filesystem::create_directory(path);
    }
}

enum class Reach { START, MAIN_MENU, QUEST, MAIN_MENU_AFTER_QUEST };

struct Case {
    const char* what;
    std::vector<std::string> files;  // in the installation's folder; "data/SOUNDS/*": every sound
    Kind kind;
    Reach reach;      // how far the script goes
    bool carries;     // the run goes on to the end of the script and quits with 0
    std::string box;  // the start of the one box shown, or empty for none
    const char* caption;
    std::string line;  // on standard error, after "velkor: "; DATA is the data folder, ROOT its parent
};

// A file the quest's world is built from: the quest cannot start, the box names the file, and
// the main menu comes, from which the run goes on.
Case QuestFailure(const char* what, const char* file, const std::string& named) {
    const std::string text = "Missing or damaged file: " + named;
    return {what, {file}, Kind::PIPE, Reach::MAIN_MENU_AFTER_QUEST, true, text, "ERROR", text};
}

const Case CASES[] = {
    {"the settings file",
     {"zandrel.ini"},
     Kind::PIPE,
     Reach::START,
     false,
     "",
     "",
     "cannot read the settings file ROOT/zandrel.ini: not a regular file"},
    {"the animation archive",
     {"data/RESOURCE/resource.006"},
     Kind::PIPE,
     Reach::START,
     false,
     "Unable to open resouce file",
     "resource.006",
     "cannot open the animation archive DATA/RESOURCE/resource.006: not a regular file"},
    {"the animation archive as a folder",
     {"data/RESOURCE/resource.006"},
     Kind::FOLDER,
     Reach::START,
     false,
     "Unable to open resouce file",
     "resource.006",
     "cannot open the animation archive DATA/RESOURCE/resource.006: Is a directory"},
    {"the bitmap archive",
     {"data/RESOURCE/resource.000"},
     Kind::PIPE,
     Reach::START,
     false,
     "Can't Read  File RESOURCE.000 \nnot a regular file\n               Good-bye!",
     "ERROR",
     "cannot read DATA/RESOURCE/resource.000: not a regular file"},
    // A movie that cannot be opened is passed over without a word, as a missing one is.
    {"the first logo movie", {"data/MOVIES/logo1.avi"}, Kind::PIPE, Reach::MAIN_MENU, true, "", "", ""},
    // So are sounds and music.
    {"every sound and piece of music", {"data/SOUNDS/*"}, Kind::PIPE, Reach::QUEST, true, "", "", ""},
    QuestFailure("the stage data file", "data/RESOURCE/resource.008", "DATA/RESOURCE/resource.008"),
    QuestFailure("a floor model", "data/FLOORS/floor1.rwx", "floor1.rwx"),
    // The model that uses it is named, as when the texture is missing.
    QuestFailure("a floor texture", "data/FLOORS/wall1.bmp", "floor1.rwx"),
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

// Each case a run of its own, on a harness of its own.
struct SpecialFiles : QuestProgram, ::testing::WithParamInterface<Case> {
    int RunIn(const std::string& folder) {
        EXPECT_TRUE(SetCurrentFolder(folder.c_str()));
        return WinMain(GetProgramInstance(), nullptr, "", SW_SHOWNORMAL);
    }
};

TEST_P(SpecialFiles, IsNeverWaitedOnAndIsTakenForTheFileItStandsFor) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.what);
    TempFolder t;
    InstallLinkedSampleData(t);
    for (const std::string& file : c.files) {
        if (file != "data/SOUNDS/*") {
            PutInPlace(t / file, c.kind);
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(t / "data/SOUNDS"))
            PutInPlace(entry.path().string(), c.kind);
    }
    const auto expand = [&](std::string text) {
        for (const auto& [name, path] : {std::pair{"DATA", t / "data"}, std::pair{"ROOT", t.Path()}}) {
            if (const size_t at = text.find(name); at != std::string::npos) text.replace(at, 4, path);
        }
        return text;
    };

    bool reachedEnd = false;
    std::vector<testing_support::PlatformHarness::Step> steps;
    if (c.reach == Reach::MAIN_MENU) {
        // The logo sequence goes on without the movie, as without a missing one.
        steps.push_back(harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 10000));
    } else if (c.reach == Reach::QUEST) {
        steps = StartLevelZeroQuest();
    } else if (c.reach == Reach::MAIN_MENU_AFTER_QUEST) {
        steps = StartLevelZeroQuest();
        steps.resize(3);  // up to the level choice's Start: no cockpit comes
        steps.push_back(harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 2000));
    }
    steps.push_back([&] {
        reachedEnd = true;
        HWND screen = FindWindow("MainDlg", nullptr);
        if (c.reach == Reach::MAIN_MENU_AFTER_QUEST) {
            EXPECT_TRUE(IsWindowVisible(screen));
            EXPECT_EQ(GetQuestFrame(), nullptr);
        }
        QuitProgram(screen ? screen : GetQuestFrame());
    });
    harness.Script(steps);
    ::testing::internal::CaptureStderr();
    const int status = RunIn(t.Path());
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(reachedEnd, c.carries);
    EXPECT_EQ(status, c.carries ? 0 : 1);
    if (!c.line.empty()) {
        EXPECT_NE(err.find("velkor: " + expand(c.line)), std::string::npos) << err;
    }
    if (c.box.empty()) {
        EXPECT_TRUE(harness.boxes.empty()) << harness.boxes[0].text;
        return;
    }
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].text.rfind(expand(c.box), 0), 0u) << harness.boxes[0].text;
    EXPECT_EQ(harness.boxes[0].caption, c.caption);
    EXPECT_EQ(GetMainWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(InPlaceOfADataFile, SpecialFiles, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
