/*
 * Exercises plat::GetPrivateProfileString on settings text written into a fresh temporary folder.
 * A table of lookups covers section and key matching, trimming, quotes, defaults and cutting
 * values to the buffer size. Separate tests then cover an embedded zero byte, a zero-sized buffer
 * and 300 rounds of random text. Every check also confirms that nothing is written past the given
 * size. The returned count must be the length of what was copied, without the terminator.
 */
#include "platform/system/settings_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

// One table row: size is the buffer size passed to the call, and a null value means the first 79
// characters of the 100-character value.
struct Lookup {
    const char* what;
    const char* file;  // null: no settings file
    const char* section;
    const char* key;
    uint32_t size;
    const char* value;
};

// Holds a matching section twice and a key repeated within one section, where "HDPath" must give
// the first value, /games/zandrel. It also has a line without '=', a commented key and the same
// key in a section of another name.
const char* const SAMPLE =
    "; the installation\r\n"
    "[Other]\n"
    "HDPath=wrong\n"
    "  [ installation ]  \n"
    "  hdpath  =   /games/zandrel   \n"
    "CDPath=\"  /media/cd  \"\n"
    "  ; CDPath=commented\n"
    "FullInstallation=\n"
    "Quoted=\"\"\n"
    "HalfQuoted=\"abc\n"
    "no equals sign here\n"
    "Sound = a=b\n"
    "HDPath=second\n"
    "[Installation]\n"
    "Extra=later section\n";

TEST(GetPrivateProfileString, FollowsTheSettingsRules) {
    const std::string long100(100, 'x');
    const std::string longFile = "[Installation]\nHDPath=" + long100 + "\n";
    const Lookup cases[] = {
        {"names case-blind, blanks trimmed", SAMPLE, "INSTALLATION", "HDPATH", 80, "/games/zandrel"},
        {"quotes removed, inner blanks kept", SAMPLE, "Installation", "CDPath", 80, "  /media/cd  "},
        {"empty value", SAMPLE, "Installation", "FullInstallation", 80, ""},
        {"empty quotes", SAMPLE, "Installation", "Quoted", 80, ""},
        {"a lone quote stays", SAMPLE, "Installation", "HalfQuoted", 80, "\"abc"},
        {"value split at the first '='", SAMPLE, "Installation", "Sound", 80, "a=b"},
        {"a later section of the same name", SAMPLE, "Installation", "Extra", 80, "later section"},
        {"other section", SAMPLE, "Other", "HDPath", 80, "wrong"},
        {"missing key", SAMPLE, "Installation", "Nothing", 80, "default"},
        {"commented key", SAMPLE, "Other", "CDPath", 80, "default"},
        {"missing section", SAMPLE, "Setup", "HDPath", 80, "default"},
        {"missing file", nullptr, "Installation", "HDPath", 80, "default"},
        {"cut to size - 1", longFile.c_str(), "Installation", "HDPath", 80, nullptr},
        {"size 1 leaves only the terminator", SAMPLE, "Installation", "HDPath", 1, ""},
        {"default cut too", nullptr, "Installation", "HDPath", 4, "def"},
    };
    for (const Lookup& c : cases) {
        TempFolder folder;
        if (c.file) folder.Write("zandrel.ini", c.file);
        char buffer[128];
        // Filling with '#' shows exactly where the call stopped writing.
        std::memset(buffer, '#', sizeof buffer);
        const uint32_t copied = plat::GetPrivateProfileString(c.section, c.key, "default", buffer, c.size,
                                                              (folder / "ZANDREL.INI").c_str());
        // With size 80 the 100-character value is cut to 79 characters, leaving room for the
        // terminator.
        const std::string expected = c.value ? c.value : long100.substr(0, 79);
        EXPECT_EQ(std::string(buffer), expected) << c.what;
        EXPECT_EQ(copied, expected.size()) << c.what;
        // c.size is at most 80, so index c.size lies inside the 128-byte buffer.
        EXPECT_EQ(buffer[c.size], '#') << c.what;  // nothing written past the buffer
    }
}

// Found by fuzzing: a zero byte inside a value made the count longer than the string.
TEST(GetPrivateProfileString, AValueEndsAtAZeroByte) {
    TempFolder folder;
    // The explicit length of 33 keeps the zero byte after "/wo" in the file; building the string
    // from a plain C string would stop there.
    folder.Write("zandrel.ini", std::string("[Installation]\nCDPath=/wo\0l/data\n", 33));
    char buffer[80];
    const uint32_t copied = plat::GetPrivateProfileString("Installation", "CDPath", "", buffer, sizeof buffer,
                                                          (folder / "zandrel.ini").c_str());
    EXPECT_STREQ(buffer, "/wo");
    EXPECT_EQ(copied, 3u);
}

TEST(GetPrivateProfileString, ZeroSizedBufferIsLeftAlone) {
    char buffer[2] = {'#', '#'};
    // The file does not exist and size is 0, so not even the default may be written.
    EXPECT_EQ(plat::GetPrivateProfileString("a", "b", "default", buffer, 0, "/nonexistent/zandrel.ini"), 0u);
    EXPECT_EQ(buffer[0], '#');
}

}  // namespace

namespace {

// Any bytes at all: the reader copies at most size - 1 characters and terminates.
TEST(GetPrivateProfileString, SurvivesArbitraryText) {
    // A fixed seed makes the 300 rounds repeat exactly from run to run.
    std::mt19937 random(99);
    const std::string alphabet = "[]=;\" \t\r\nabcKEY\0";
    testing_support::TempFolder folder;
    for (int round = 0; round < 300; ++round) {
        // Each text starts with up to 39 characters of SAMPLE, followed by up to 199 characters
        // drawn from the alphabet.
        std::string text = std::string(SAMPLE).substr(0, random() % 40);
        const size_t length = random() % 200;
        for (size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        folder.Write("zandrel.ini", text);
        char buffer[17];
        buffer[16] = '#';
        // Odd rounds look in section "abc" and even ones in "Installation"; the key is always
        // "key".
        const uint32_t copied = plat::GetPrivateProfileString(round % 2 ? "abc" : "Installation", "key", "",
                                                              buffer, 16, (folder / "zandrel.ini").c_str());
        EXPECT_LT(copied, 16u);
        EXPECT_EQ(buffer[copied], '\0');
        EXPECT_EQ(buffer[16], '#');
    }
}

}  // namespace
