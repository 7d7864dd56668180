#include "platform/system/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/temp_folder.h"

namespace {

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

TEST(CaseBlindText, ComparesAsciiLettersWithoutCase) {
    EXPECT_TRUE(plat::EqualsCaseBlind("Installation", "INSTALLATION"));
    EXPECT_FALSE(plat::EqualsCaseBlind("HDPath", "HDPat"));
    EXPECT_FALSE(plat::EqualsCaseBlind("[", "{"));  // only letters fold
    EXPECT_EQ(plat::_stricmp("MainBk", "mainbk"), 0);
    EXPECT_LT(plat::_stricmp("cabin1", "CABIN2"), 0);
    EXPECT_GT(plat::_stricmp("cabin", "CABI"), 0);
}

}  // namespace
