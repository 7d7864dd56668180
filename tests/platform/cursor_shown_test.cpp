// The program's cursors load by name and the SDL window shows the picture of the cursor set.
#include <gtest/gtest.h>

#include "platform/gdi/cursor_images.h"
#include "platform/sdl/sdl_display.h"
#include "support/platform_harness.h"

namespace {

using namespace plat;

TEST(CursorShown, ProgramCursorsLoadAndTheWindowShowsTheOneSet) {
    testing_support::PlatformHarness h;
    ASSERT_TRUE(h.displayStarted());
    // Each program cursor name with the picture it is expected to load as.
    const std::pair<const char*, CursorPicture> named[] = {
        {"CrsHand", CursorPicture::Hand},     {"CursorXY", CursorPicture::MoveXY},
        {"CursorRX", CursorPicture::RotateX}, {"CursorRY", CursorPicture::RotateY},
        {"CursorRZ", CursorPicture::RotateZ}, {"CursorZoom", CursorPicture::Zoom},
    };
    for (const auto& [name, shape] : named) {
        // Loaded by name from the program instance.
        HCURSOR c = LoadCursor(GetProgramInstance(), name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(GetCursorShape(c), shape) << name;
        SetCursor(c);
        EXPECT_EQ(GetCursor(), c);
        CursorPicture shown{};
        // SdlShownCursor reports the picture the SDL window is showing and fails when it cannot
        // tell.
        ASSERT_TRUE(SdlShownCursor(shown)) << name;
        EXPECT_EQ(shown, shape) << name;
        // Destroying the cursor in use puts the arrow back.
        EXPECT_TRUE(DestroyCursor(c));
        ASSERT_TRUE(SdlShownCursor(shown));
        EXPECT_EQ(shown, CursorPicture::Arrow) << name;
    }
    // A name the program has no cursor for loads nothing.
    EXPECT_EQ(LoadCursor(GetProgramInstance(), "CursorQ"), nullptr);
    // A system cursor comes from a null instance and an IDC_ id.
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CursorPicture shown{};
    ASSERT_TRUE(SdlShownCursor(shown));
    EXPECT_EQ(shown, CursorPicture::Wait);
    // The shape is read back from the cursor now set, the same one the window shows.
    EXPECT_EQ(GetCursorShape(GetCursor()), CursorPicture::Wait);
}

}  // namespace
