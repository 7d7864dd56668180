#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/system/clock.h"
#include "platform/window/window.h"

namespace {

using namespace plat;

std::vector<uint32_t> seen;

LRESULT RecordProc(HWND h, uint32_t msg, WPARAM w, LPARAM l) {
    seen.push_back(msg);
    return DefWindowProc(h, msg, w, l);
}

struct Messages : ::testing::Test {
    void SetUp() override {
        UseVirtualClock(true);
        WNDCLASS wc;
        wc.lpfnWndProc = RecordProc;
        wc.lpszClassName = "Record";
        wc.hInstance = GetProgramInstance();
        ASSERT_NE(RegisterClass(&wc), 0);
        seen.clear();
    }
    void TearDown() override {
        ResetWindowManager();
        UseVirtualClock(false);
    }
};

TEST_F(Messages, PostFromAnotherThreadArrivesInOrderAndDeadWindowsDropThem) {
    HWND a = CreateWindow("Record", "a", WS_POPUP, 0, 0, 10, 10, nullptr, 0, GetProgramInstance(), nullptr);
    HWND b = CreateWindow("Record", "b", WS_POPUP, 0, 0, 10, 10, nullptr, 0, GetProgramInstance(), nullptr);
    std::thread poster([&] {
        for (uint32_t i = 0; i < 100; ++i)
            PostMessage(i % 2 ? a : b, 1690, i, 0);
    });
    poster.join();
    DestroyWindow(b);
    seen.clear();
    std::vector<WPARAM> got;
    SetIdleHook([] { PostQuitMessage(7); });
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        if (m.message == 1690) got.push_back(m.wParam);
        DispatchMessage(&m);
    }
    EXPECT_EQ(m.wParam, 7u);
    ASSERT_EQ(got.size(), 50u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], 2 * i + 1);
    EXPECT_FALSE(PostMessage(b, 1690, 0, 0));
}

TEST_F(Messages, MessageBoxHookRecordsAndAnswers) {
    HWND seenOwner = nullptr;
    std::string text, caption;
    uint32_t flags = 0;
    SetMessageBoxHook([&](HWND o, const char* t, const char* c, uint32_t f) {
        seenOwner = o;
        text = t;
        caption = c;
        flags = f;
        return IDOK;
    });
    EXPECT_EQ(MessageBox(nullptr, "Can't", nullptr, MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(text, "Can't");
    EXPECT_EQ(flags, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(seenOwner, nullptr);
}

}  // namespace
