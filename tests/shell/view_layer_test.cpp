// The view layer: opening and closing the library, the view table, the notices and boxes,
// destroying a view, and rendering real scenes into windows on the headless desktop.
#include <gtest/gtest.h>

#include <string>

#include "gfx3d/gfx3d.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_draw_calls.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_palette_calls.h"
#include "platform/gdi/pen_drawing.h"
#include "platform/window/window.h"
#include "quest/stage_data.h"
#include "shell/gfx/model_helpers.h"
#include "shell/gfx/view_layer.h"
#include "support/platform_harness.h"
#include "support/test_paths.h"

namespace {

using testing_support::PlatformHarness;
using testing_support::RecordedBox;

// Converts a real number to the library's fixed-point value; being constexpr, it can build the
// camera figures used below, such as F(0.2679) for the view window.
constexpr GfxFixed F(double v) {
    return GfxRealToFixed(v);
}

// The notice has exactly one %s, which Notice fills with the colour count that
// ShowColourDepthNotice is expected to print.
const char* const NOTICE =
    "Your video adapter is currently running in %s color mode.\n"
    "Although this application will operate correctly in this mode,\n"
    "it is recommend that you change the mode of your video adapter\n"
    "to 256 color mode (for best performance) or 65536 color mode\n"
    "(for highest quality rendering).";

std::string Notice(const std::string& colours) {
    std::string text = NOTICE;
    // Only the first %s is replaced, and the template holds just one, so the result is the full
    // notice for that count.
    text.replace(text.find("%s"), 2, colours);
    return text;
}

// The test windows need no behaviour of their own, so every message goes to the default handling.
plat::LRESULT ViewWindowProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    return plat::DefWindowProc(hwnd, msg, wParam, lParam);
}

struct ViewLayer : ::testing::Test {
    // Each test gets a 640x480 desktop at 16 bits per pixel; ColourDepthOfTheViewsDisplay relies
    // on the 16 to expect no notice.
    PlatformHarness harness{640, 480, 16};

    // Every view slot, the robot record and the global tables go back to their empty values, and
    // both the view layer and the library are closed, so a test that left either one open does not
    // leak into the next.
    void TearDown() override {
        for (int16_t v = 0; v < VIEW_COUNT; ++v)
            GetView(v) = {};
        robotRecord = {};
        globalTables = {};
        CloseGraphicsLibrary();
        GfxCloseLibrary();
    }

    // A CS_OWNDC pop-up at (x, y) whose client area is width x height.
    plat::HWND MakeViewWindow(int32_t x, int32_t y, int32_t width, int32_t height) {
        plat::WNDCLASS wc;
        wc.style = plat::CS_OWNDC;
        wc.lpfnWndProc = ViewWindowProc;
        wc.hInstance = plat::GetProgramInstance();
        wc.lpszClassName = "ViewTestWindow";
        plat::RegisterClass(&wc);
        return plat::CreateWindowEx(0, "ViewTestWindow", "", plat::WS_POPUP | plat::WS_VISIBLE, x, y, width,
                                    height, nullptr, 0, plat::GetProgramInstance(), nullptr);
    }
};

// Index 6 and the negative indexes are outside the view table; each call must give nulls or 0
// rather than touch memory.
TEST_F(ViewLayer, OutOfRangeViewsGiveNullsAndAreNeverReady) {
    GetView(VIEW_ASSEMBLY).ready = 1;
    // Non-null sentinel values let the checks below prove that GetViewContext wrote a null into
    // every output.
    plat::HWND window = reinterpret_cast<plat::HWND>(1);
    plat::HINSTANCE instance = reinterpret_cast<plat::HINSTANCE>(1);
    plat::HDC dc = reinterpret_cast<plat::HDC>(1);
    GfxScene scene{7};
    GfxCamera camera{7};
    GetViewContext(6, &scene, &camera, &window, &instance, &dc);
    EXPECT_FALSE(scene);
    EXPECT_FALSE(camera);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(dc, nullptr);
    // With an out-of-range index and null output pointers, nothing may be written through them.
    GetViewContext(-1, nullptr, nullptr, nullptr, nullptr, nullptr);  // no output asked for
    EXPECT_EQ(IsViewReady(3), 0);
    EXPECT_EQ(IsViewReady(6), 0);
    EXPECT_EQ(IsViewReady(VIEW_ASSEMBLY), 1);
    EXPECT_EQ(RenderView(6), 0);
    // PaintView has no result; it only has to return for a negative index.
    PaintView(-3);
}

TEST_F(ViewLayer, OpenFailureShowsTheBoxAndCloseThenDoesNothing) {
    ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);  // taken: the view layer cannot open it
    EXPECT_EQ(OpenGraphicsLibrary(), 0);
    // The harness's hook records each box, so exactly one means OpenGraphicsLibrary reported its
    // failure once.
    ASSERT_EQ(harness.boxes.size(), 1u);
    const RecordedBox& box = harness.boxes[0];
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.text, "Error opening graphic library");
    EXPECT_EQ(box.caption, "ERROR: Zandrel");
    EXPECT_EQ(box.flags, plat::MB_ICONERROR | plat::MB_OK);
    EXPECT_EQ(IsLibraryOpen(), 0);
    // The scratch matrices are made only after a successful open.
    EXPECT_FALSE(GetScratchMatrixA());

    // Closing after a failed open leaves the library that someone else opened alone.
    CloseGraphicsLibrary();
    CloseGraphicsLibrary();
    EXPECT_TRUE(GfxCreateMatrix());
    GfxCloseLibrary();
}

TEST_F(ViewLayer, OpenMakesTheScratchMatricesAndClosingTwiceIsHarmless) {
    // Three rounds show that each close resets the state, so the next open succeeds and makes
    // fresh matrices.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(OpenGraphicsLibrary(), 1);
        EXPECT_EQ(IsLibraryOpen(), 1);
        EXPECT_TRUE(GetScratchMatrixA());
        EXPECT_TRUE(GetScratchMatrixB());
        EXPECT_TRUE(GetScratchMatrixC());
        // The scratch matrices are separate objects, not one shared handle.
        EXPECT_NE(GetScratchMatrixA(), GetScratchMatrixB());
        CloseGraphicsLibrary();
        EXPECT_EQ(IsLibraryOpen(), 0);
        EXPECT_FALSE(GetScratchMatrixA());
        EXPECT_FALSE(GfxCreateMatrix());  // really closed
        // A second close on a closed library must do nothing, or the next round's open would fail.
        CloseGraphicsLibrary();
    }
    // No round showed an error box.
    EXPECT_TRUE(harness.boxes.empty());
}

TEST_F(ViewLayer, ColourDepthNoticeTextsAndNumbers) {
    // A real window is passed so the recorded owner can be compared with it.
    const plat::HWND owner = MakeViewWindow(0, 0, 10, 10);
    struct Case {
        int16_t bits;
        const char* colours;  // null: no notice
    };
    // At 8 and 16 bits, the two modes the notice recommends, no box is shown; every other depth
    // gets a box whose count is 2 to the power of the bits, for example 4 gives 16 and 15 gives
    // 32768.
    const Case cases[] = {{8, nullptr},     {16, nullptr}, {4, "16"},          {15, "32768"},
                          {24, "16777216"}, {32, "1"},     {31, "-2147483648"}};
    for (const Case& c : cases) {
        // The list is cleared for each case, so the size check counts only this call's box.
        harness.boxes.clear();
        ShowColourDepthNotice(owner, c.bits);
        if (!c.colours) {
            EXPECT_TRUE(harness.boxes.empty()) << c.bits;
            continue;
        }
        ASSERT_EQ(harness.boxes.size(), 1u) << c.bits;
        EXPECT_EQ(harness.boxes[0].text, Notice(c.colours));
        EXPECT_EQ(harness.boxes[0].owner, owner);
        EXPECT_EQ(harness.boxes[0].caption, "Error");  // no caption: the system's default
        EXPECT_EQ(harness.boxes[0].flags, plat::MB_ICONINFORMATION | plat::MB_OK);
    }
}

// CheckColourDepth takes only a view index, so the view's window and deviceContext are filled in
// for it to read the depth through.
TEST_F(ViewLayer, ColourDepthOfTheViewsDisplay) {
    const plat::HWND window = MakeViewWindow(0, 0, 10, 10);
    GetView(VIEW_ASSEMBLY).window = window;
    GetView(VIEW_ASSEMBLY).deviceContext = plat::GetDC(window);
    CheckColourDepth(VIEW_ASSEMBLY);  // a 16-bit desktop
    EXPECT_TRUE(harness.boxes.empty());
}

TEST_F(ViewLayer, ColourDepthOfAnEightBitDisplay) {
    // A second harness rebuilds the desktop at 8 bits, and its constructor installs its own box
    // hook, so any notice would be recorded in eightBit.boxes rather than the fixture's.
    PlatformHarness eightBit(640, 480, 8);
    // A screen context, taken with a null window, stands for the view's context; it is released by
    // hand because TearDown only clears the view slot.
    GetView(VIEW_PARTS).deviceContext = plat::GetDC(nullptr);
    CheckColourDepth(VIEW_PARTS);
    plat::ReleaseDC(nullptr, GetView(VIEW_PARTS).deviceContext);
    EXPECT_TRUE(eightBit.boxes.empty());
}

TEST_F(ViewLayer, ReadModelFileShowsTheDebugBoxOnFailure) {
    ASSERT_EQ(OpenGraphicsLibrary(), 1);
    // A model file that is not found gives a null model and exactly one warning box.
    EXPECT_FALSE(ReadModelFile("nosuchmodel.rwx"));
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].owner, nullptr);
    EXPECT_EQ(harness.boxes[0].text, "Error reading resource.001");
    EXPECT_EQ(harness.boxes[0].caption, "DEBUG");
    EXPECT_EQ(harness.boxes[0].flags, plat::MB_ICONWARNING | plat::MB_OK);
}

TEST_F(ViewLayer, DestroyViewTakesTheBackdropWithTheCameraOnlyWhenAScene) {
    ASSERT_EQ(OpenGraphicsLibrary(), 1);
    // Two bytes of pixel data for a one-pixel raster that can serve as a backdrop.
    const GfxBitmapSource pixels{1, 1, 2, 16, reinterpret_cast<const uint8_t*>("\0\0"), nullptr};

    // Without a scene the camera and its backdrop stay.
    GfxCamera camera = GfxCreateCamera(8, 8, 0);
    GfxRaster raster = GfxCreateRasterFromBitmap(18, &pixels);
    GfxSetCameraBackdrop(camera, raster);
    GfxMatrix matrix = GfxCreateMatrix();
    int32_t ready = 1;
    // Without a scene, DestroyView still clears ready and destroys the matrix, but the camera and
    // its backdrop survive.
    DestroyView({}, camera, matrix, nullptr, &ready);
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(GfxGetCameraImage(camera));
    EXPECT_EQ(GfxGetCameraBackdrop(camera), raster);
    // A 0 from destroying the matrix again means DestroyView already destroyed it.
    EXPECT_EQ(GfxDestroyMatrix(matrix), 0);  // already gone

    // With a scene: the scene, the backdrop, the camera, the bitmap and the matrix all go.
    GfxScene scene = GfxCreateScene();
    matrix = GfxCreateMatrix();
    // A GDI bitmap is handed over so it is released along with the rest.
    plat::HBITMAP bitmap = plat::CreateBitmapOfDepth(4, 4, 16);
    ready = 1;
    DestroyView(scene, camera, matrix, bitmap, &ready);
    EXPECT_EQ(ready, 0);
    // Each of the following checks fails on its object because DestroyView has already destroyed
    // the scene, the camera (no image), the backdrop raster (no size) and the matrix.
    EXPECT_EQ(GfxDestroyScene(scene), 0);
    EXPECT_FALSE(GfxGetCameraImage(camera));
    int32_t w = 0, h = 0;
    EXPECT_EQ(GfxGetRasterSize(raster, &w, &h), 0);
    EXPECT_EQ(GfxDestroyMatrix(matrix), 0);

    // Nothing given: only ready changes.
    ready = 1;
    // With empty handles and no bitmap, DestroyView touches nothing but the ready flag.
    DestroyView({}, {}, {}, nullptr, &ready);
    EXPECT_EQ(ready, 0);
    // A null ready pointer must not be written through either.
    DestroyView({}, {}, {}, nullptr, nullptr);
}

TEST_F(ViewLayer, ModelHelpersOnAModelAndOnNothing) {
    ASSERT_EQ(OpenGraphicsLibrary(), 1);
    // A null model gives no polygon and -1 from the highlight.
    EXPECT_FALSE(GetFirstPolygon({}));
    EXPECT_EQ(SetModelHighlight({}, 1), -1);
    GfxVector centre{1, 2, 3};
    // The centre starts at non-zero values, so zeros afterwards show the function wrote its
    // result.
    GetModelVertexCentre({}, &centre);
    EXPECT_EQ(centre.x, 0);  // no vertices: zero, not a division by zero
    EXPECT_EQ(centre.z, 0);

    GfxModel model = GfxCreateEmptyModel();
    GfxModel child = GfxCreateEmptyModel();
    // A model tree with no polygons still accepts highlighting on and off, returning 0 both times.
    GfxAddChildModel(model, child);
    EXPECT_EQ(SetModelHighlight(model, 1), 0);
    EXPECT_EQ(SetModelHighlight(model, 0), 0);
}

// The view layer's show hook draws on the window; a pixel of the window as the desktop has it.
plat::COLORREF WindowPixel(const PlatformHarness& h, plat::HWND window, int32_t x, int32_t y) {
    // Harness pixels are in desktop coordinates, so the client point is moved to the screen first.
    plat::POINT p{x, y};
    plat::ClientToScreen(window, &p);
    return h.Pixel(p.x, p.y);
}

// The generated models along the generated data set's folders.
void UseGeneratedData() {
    // REPLACE first drops any search path left from another test; then FLOORS is appended, so
    // files in either folder are found.
    const std::string data = testing_support::TestDataDir();
    GfxSetSearchPath((data + "\\TEXTURES").c_str(), GFX_PATH_REPLACE);
    GfxSetSearchPath((data + "\\FLOORS").c_str(), GFX_PATH_ADD);
}

TEST_F(ViewLayer, GeneratedModelsRead) {
    ASSERT_EQ(OpenGraphicsLibrary(), 1);
    UseGeneratedData();
    // Each generated model must read without a box, and its first polygon must carry a material.
    for (const char* name : {"p2d.rwx", "gun.rwx", "arrow.rwx", "watern.rwx"}) {
        const GfxModel model = ReadModelFile(name);
        ASSERT_TRUE(model) << name;
        // Each takes a material from its first polygon.
        EXPECT_TRUE(GfxGetPolygonMaterial(GetFirstPolygon(model))) << name;
    }
    EXPECT_TRUE(harness.boxes.empty());
    // Once the models are read, the texture named water can be found, and it has at least two
    // frames.
    const GfxTexture water = GfxFindTexture("water");
    ASSERT_TRUE(water);
    EXPECT_GE(GfxGetTextureFrameCount(water), 2);
}

// A camera looking straight down on the generated map marker, in a window of twice its size.
struct MarkerScene {
    // These handles are owned by the test; it passes the scene and camera to DestroyView when it
    // is done.
    GfxScene scene;
    GfxCamera camera;
    GfxModel marker;
};

// The marker is read through the search path, so UseGeneratedData must already have been called.
MarkerScene MakeMarkerScene(int32_t width, int32_t height, plat::HWND window) {
    MarkerScene s;
    s.scene = GfxCreateScene();
    s.camera = GfxCreateCamera(width, height, 0);
    s.marker = ReadModelFile("arrow.rwx");
    GfxAddModelToScene(s.scene, s.marker);
    // The marker is a cell long: the camera stands near enough for it to fill the picture.
    GfxSetCameraPosition(s.camera, F(0.075), F(2.5), F(0.125));
    // The camera looks straight down (-y), and its up is -z, so the picture's top edge faces -z.
    GfxSetCameraLookAt(s.camera, 0, -GFX_ONE, 0);
    GfxSetCameraUp(s.camera, 0, 0, -GFX_ONE);
    // The height of the view window keeps the picture's proportions; for 32x24 it is the fixed
    // width times 24, divided by 32, which is three quarters of F(0.2679).
    GfxSetCameraViewWindow(s.camera, F(0.2679), F(0.2679) * height / width);
    // A pure blue background, so uncovered pixels match BLUE exactly.
    GfxSetCameraBackground(s.camera, 0, 0, GFX_ONE);
    // The device is told the window is twice the camera's size, so showing a 32x24 image fills a
    // 64x48 window with each pixel doubled.
    GfxWindowSizeBlock block{width * 2, height * 2, s.camera};
    GfxControlDevice(GFX_CONTROL_WINDOW_SIZE, 0, &block, sizeof block);
    // The viewport and output rectangle cover the camera's whole image.
    GfxSetCameraViewport(s.camera, 0, 0, width, height);
    GfxSetCameraOutputRect(s.camera, 0, 0, width, height);
    (void)window;
    return s;
}

// Ranges rather than exact values, since the marker's shading lands near this orange rather than
// on one exact pixel value.
void ExpectMarkerColour(plat::COLORREF c) {
    EXPECT_GE(plat::GetRValue(c), 240);
    EXPECT_NEAR(plat::GetGValue(c), 216, 6);
    EXPECT_LE(plat::GetBValue(c), 8);
}

// The background set in MakeMarkerScene.
constexpr plat::COLORREF BLUE = plat::RGB(0, 0, 255);

TEST_F(ViewLayer, RenderViewShowsTheSceneStretchedInTheWindow) {
    // At (100, 60), the 64x48 window is twice the 32x24 camera.
    const plat::HWND window = MakeViewWindow(100, 60, 64, 48);
    ASSERT_EQ(OpenGraphicsLibrary(), 1);
    UseGeneratedData();
    MarkerScene s = MakeMarkerScene(32, 24, window);
    ASSERT_TRUE(s.marker);
    ViewContext& v = GetView(VIEW_ASSEMBLY);
    v.scene = s.scene;
    v.camera = s.camera;
    v.window = window;
    v.deviceContext = plat::GetDC(window);
    v.ready = 1;
    EXPECT_EQ(RenderView(VIEW_ASSEMBLY), 1);
    // The window's centre, (32, 24), lies on the marker.
    ExpectMarkerColour(WindowPixel(harness, window, 32, 24));
    // All four corners of the doubled picture are background.
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}})
        EXPECT_EQ(WindowPixel(harness, window, x, y), BLUE) << x << "," << y;
    // Nothing outside the window.
    EXPECT_NE(harness.Pixel(100 + 64, 60 + 24), BLUE);

    // PaintView shows it again, and validates.
    plat::InvalidateRect(window, nullptr, false);
    PaintView(VIEW_ASSEMBLY);
    plat::RECT update{};
    // No update rectangle remains, so PaintView validated the window after showing the picture.
    EXPECT_FALSE(plat::GetUpdateRect(window, &update, false));
    ExpectMarkerColour(WindowPixel(harness, window, 32, 24));

    int32_t ready = 1;
    // Only the scene and camera need destroying; there is no matrix or bitmap.
    DestroyView(s.scene, s.camera, {}, nullptr, &ready);
}

TEST_F(ViewLayer, RenderViewOnAnEightBitDisplay) {
    PlatformHarness eightBit(640, 480, 8);
    const plat::HWND window = MakeViewWindow(100, 60, 64, 48);
    ASSERT_EQ(OpenGraphicsLibrary(), 1);
    // Images of palette indices are shown as they are: the library's palette must be the
    // system's, as the game makes it right after opening.
    CopySystemPalette();
    UseGeneratedData();
    MarkerScene s = MakeMarkerScene(32, 24, window);
    ViewContext& v = GetView(VIEW_PARTS);
    v.scene = s.scene;
    v.camera = s.camera;
    v.window = window;
    v.deviceContext = plat::GetDC(window);
    // The view's ready flag is not set here, yet the render is still expected to succeed.
    EXPECT_EQ(RenderView(VIEW_PARTS), 1);
    EXPECT_EQ(WindowPixel(eightBit, window, 0, 0), BLUE);  // a static colour: exact
    const plat::COLORREF marker = WindowPixel(eightBit, window, 32, 24);
    // Looser bounds than on 16 bits, since the colour must come from the 8-bit palette.
    EXPECT_GE(plat::GetRValue(marker), 160);
    EXPECT_LE(plat::GetBValue(marker), 64);
    DestroyView(s.scene, s.camera, {}, nullptr, nullptr);
}

TEST_F(ViewLayer, PaintViewValidatesAViewThatIsNotReady) {
    const plat::HWND window = MakeViewWindow(10, 10, 20, 20);
    GetView(VIEW_PARTS).window = window;
    plat::InvalidateRect(window, nullptr, false);
    PaintView(VIEW_PARTS);  // the library is not even open
    plat::RECT update{};
    // The window is validated even though nothing was drawn, so it does not keep asking to be
    // painted.
    EXPECT_FALSE(plat::GetUpdateRect(window, &update, false));
}

TEST_F(ViewLayer, GdiDrawsOnTheCameraImageAndTheShowHasIt) {
    const plat::HWND window = MakeViewWindow(200, 100, 64, 48);
    ASSERT_EQ(OpenGraphicsLibrary(), 1);
    UseGeneratedData();
    MarkerScene s = MakeMarkerScene(32, 24, window);
    // The camera image is cleared to the background and the scene is drawn into it between the
    // begin and end calls; that is also when its device context is there to draw on.
    GfxBeginCameraUpdate(s.camera, window);
    GfxClearCamera(s.camera);
    GfxRenderScene(s.scene);
    auto* dc = static_cast<plat::HDC>(GfxGetCameraDeviceContext(s.camera));
    ASSERT_NE(dc, nullptr);
    plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, plat::RGB(0, 255, 0));
    plat::HGDIOBJ old = plat::SelectObject(dc, pen);
    // A one-pixel line along row 2 of the 32x24 camera image; LineTo stops short of x = 32, the
    // edge.
    plat::MoveToEx(dc, 0, 2, nullptr);
    plat::LineTo(dc, 32, 2);
    // The old pen goes back into the context before the green pen is deleted.
    plat::SelectObject(dc, old);
    plat::DeleteObject(pen);
    GfxEndCameraUpdate(s.camera);
    plat::HDC windowDc = plat::GetDC(window);
    // Showing doubles each pixel, so the line on camera row 2 covers window rows 4 and 5.
    EXPECT_EQ(GfxShowCamera(s.camera, windowDc), 1);
    plat::ReleaseDC(window, windowDc);
    // The line, doubled: rows 4 and 5 of the window.
    EXPECT_EQ(WindowPixel(harness, window, 10, 4), plat::RGB(0, 255, 0));
    EXPECT_EQ(WindowPixel(harness, window, 10, 5), plat::RGB(0, 255, 0));
    EXPECT_EQ(WindowPixel(harness, window, 10, 6), BLUE);
    ExpectMarkerColour(WindowPixel(harness, window, 32, 24));
    // The camera's own image has the line too.
    const GfxImage* image = GfxGetCameraImage(s.camera);
    ASSERT_EQ(image->depth, 16);
    // The 16-bit pixel at row 2, column 10 starts at row times pitch plus two bytes per column,
    // with the low byte first; its value is the pen's green in this format.
    EXPECT_EQ(image->pixels[2 * image->pitch + 2 * 10] | (image->pixels[2 * image->pitch + 2 * 10 + 1] << 8),
              0x07E0);
}

TEST_F(ViewLayer, QuestFrameDrawsTheGunOnlyWithAWeapon) {
    const plat::HWND window = MakeViewWindow(300, 200, 64, 40);
    ASSERT_EQ(OpenGraphicsLibrary(), 1);
    UseGeneratedData();
    GfxScene scene = GfxCreateScene();
    // A 32x20 camera shown doubled in the 64x40 window.
    GfxCamera camera = GfxCreateCamera(32, 20, 0);
    GfxSetCameraViewWindow(camera, GFX_ONE, F(0.625));
    GfxSetCameraBackground(camera, 0, 0, GFX_ONE);
    GfxWindowSizeBlock block{64, 40, camera};
    GfxControlDevice(GFX_CONTROL_WINDOW_SIZE, 0, &block, sizeof block);
    GfxSetCameraViewport(camera, 0, 0, 32, 20);
    GfxSetCameraOutputRect(camera, 0, 0, 32, 20);
    GfxModel gun = ReadModelFile("gun.rwx");
    ASSERT_TRUE(gun);
    GfxMatrix place = GfxCreateMatrix();
    // The gun is placed just ahead of a camera at its starting place, which looks along -z, as
    // CameraAxesInAModelsFrame shows.
    GfxTranslateMatrix(place, 0, 0, F(-0.99), GFX_REPLACE);
    GfxTransformModel(gun, place, GFX_REPLACE);
    GfxDestroyMatrix(place);
    // RenderQuestFrame finds its camera, gun and scene in these globals and its window in the
    // quest view slot.
    robotRecord.camera = camera;
    robotRecord.gunHolderModel = gun;
    globalTables.scene = scene;
    GetView(VIEW_QUEST).window = window;

    // The quest does not clear: start from a cleared image.
    GfxBeginCameraUpdate(camera, window);
    GfxClearCamera(camera);
    GfxEndCameraUpdate(camera);

    const uint32_t frames = questFrameCount;
    // With no weapon, -1, the gun is not drawn and the centre stays background, though the frame
    // count still goes up.
    robotRecord.currentWeapon = -1;
    RenderQuestFrame();
    EXPECT_EQ(questFrameCount, frames + 1);
    EXPECT_EQ(WindowPixel(harness, window, 32, 20), BLUE);
    // The window class has CS_OWNDC, so GetDC gives the same context each time; equality shows the
    // frame filled in the view's context from its window.
    EXPECT_EQ(GetView(VIEW_QUEST).deviceContext, plat::GetDC(window));  // its own context

    // With weapon 0 the gun is drawn, and the centre turns white.
    robotRecord.currentWeapon = 0;
    RenderQuestFrame();
    EXPECT_EQ(questFrameCount, frames + 2);
    EXPECT_EQ(WindowPixel(harness, window, 32, 20), plat::RGB(255, 255, 255));

    // The gun was never added to the scene, so it is destroyed on its own before the scene and
    // camera.
    GfxDestroyModel(gun);
    DestroyView(scene, camera, {}, nullptr, nullptr);
}

TEST_F(ViewLayer, CameraAxesInAModelsFrame) {
    ASSERT_EQ(OpenGraphicsLibrary(), 1);
    GfxCamera camera = GfxCreateCamera(8, 8, 0);
    GfxModel parent = GfxCreateEmptyModel();
    GfxModel child = GfxCreateEmptyModel();
    GfxAddChildModel(parent, child);
    GfxMatrix turn = GfxCreateMatrix();
    // A 90-degree turn about the y axis on the parent; the child inherits it.
    GfxRotateMatrix(turn, 0, GFX_ONE, 0, F(90), GFX_REPLACE);
    GfxTransformModel(parent, turn, GFX_REPLACE);
    GfxDestroyMatrix(turn);

    GfxVector up, right, look;
    GetCameraAxesInModel(camera, parent, &up, &right, &look);  // no parent: world axes
    // A tolerance of 2 fixed units allows for rounding in the matrix work.
    EXPECT_NEAR(look.z, -GFX_ONE, 2);
    EXPECT_NEAR(right.x, GFX_ONE, 2);
    EXPECT_NEAR(up.y, GFX_ONE, 2);

    // The parent turned left by 90 degrees: the world's ahead (-z) is the parent's +x.
    GetCameraAxesInModel(camera, child, &up, &right, &look);
    EXPECT_NEAR(look.x, GFX_ONE, 2);
    EXPECT_NEAR(look.z, 0, 2);
    EXPECT_NEAR(right.z, GFX_ONE, 2);
    EXPECT_NEAR(up.y, GFX_ONE, 2);
}

TEST_F(ViewLayer, CopySystemPaletteFillsTheSettableEntries) {
    PlatformHarness eightBit(640, 480, 8);
    ASSERT_EQ(OpenGraphicsLibrary(), 1);
    int16_t palette = 0;
    // The palette figure from the library is non-zero only when it was opened for a palette
    // display.
    GfxGetDeviceInfo(GFX_INFO_PALETTE, &palette, sizeof palette);
    EXPECT_NE(palette, 0);  // the library was opened for the 8-bit display
    const GfxCamera camera = GfxCreateCamera(2, 2, 0);
    const GfxImage* image = GfxGetCameraImage(camera);
    ASSERT_EQ(image->depth, 8);
    // Entries 10 to 245 change from the library's own to the system's; the rest stay.
    GfxPaletteEntry entry{1, 2, 3, 0};
    GfxSetPaletteEntries(100, 1, &entry, 0);
    // Entry 0 is outside the copied range, so it must keep its value.
    const GfxPaletteEntry before0 = image->palette[0];
    CopySystemPalette();
    for (int i : {10, 100, 245}) {
        plat::PALETTEENTRY s{};
        // Each checked entry is compared with the system palette, read directly through the screen
        // context.
        plat::HDC dc = plat::GetDC(nullptr);
        plat::GetSystemPaletteEntries(dc, static_cast<uint32_t>(i), 1, &s);
        plat::ReleaseDC(nullptr, dc);
        EXPECT_EQ(image->palette[i].red, s.peRed) << i;
        EXPECT_EQ(image->palette[i].green, s.peGreen) << i;
        EXPECT_EQ(image->palette[i].blue, s.peBlue) << i;
    }
    EXPECT_EQ(image->palette[0].red, before0.red);
}

TEST_F(ViewLayer, BackdropsForTheWorkshopViewsOnly) {
    ASSERT_EQ(OpenGraphicsLibrary(), 1);
    // A bitmap's pixels become the backdrop that clearing the camera draws.
    plat::HBITMAP bitmap = plat::CreateBitmapOfDepth(4, 4, 16);
    plat::HDC memory = plat::CreateCompatibleDC(nullptr);
    plat::HGDIOBJ old = plat::SelectObject(memory, bitmap);
    plat::HBRUSH red = plat::CreateSolidBrush(plat::RGB(255, 0, 0));
    plat::RECT all{0, 0, 4, 4};
    plat::FillRect(memory, &all, red);
    plat::SelectObject(memory, old);
    plat::DeleteDC(memory);
    plat::DeleteObject(red);
    const GfxRaster raster = CreateRasterFromGdiBitmap(18, bitmap);
    ASSERT_TRUE(raster);
    // No bitmap gives no raster.
    EXPECT_FALSE(CreateRasterFromGdiBitmap(18, nullptr));
    const GfxCamera camera = GfxCreateCamera(4, 4, 0);
    GfxSetCameraBackdrop(camera, raster);
    // With a null window the camera is only cleared, so its image holds just the backdrop.
    GfxBeginCameraUpdate(camera, nullptr);
    GfxClearCamera(camera);
    GfxEndCameraUpdate(camera);
    const GfxImage* image = GfxGetCameraImage(camera);
    // The first pixel, read low byte first, is the backdrop's red in the 16-bit format.
    EXPECT_EQ(image->pixels[0] | (image->pixels[1] << 8), 0xF800);
    plat::DeleteObject(bitmap);

    // The quest view gets none, and neither does a workshop view whose bitmap is missing (no
    // archive is open here).
    for (int16_t view : {VIEW_QUEST, VIEW_PARTS}) {
        ViewContext& v = GetView(view);
        v.camera = GfxCreateCamera(4, 4, 0);
        GfxSetCameraBackdrop(v.camera, raster);
        SetViewBackdrop(view);
        EXPECT_FALSE(GfxGetCameraBackdrop(v.camera)) << view;
        EXPECT_FALSE(v.backdropRaster) << view;
    }
}

}  // namespace
