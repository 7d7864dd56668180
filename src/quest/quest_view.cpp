/*
 * Runs the quest's 3D window: its window procedure turns creation, destruction, key, mouse and
 * timer messages into calls on the shared questView state and the quest world. Keys and mouse
 * drags set turnRate, stepRate and moveMode, which the tick reads on each timer message to move
 * the robot. Creation loads the world and destruction unloads it, while MSG_START_QUEST starts the
 * 20 ms timer and the music. The timer is killed while paused with no overview shown, and the
 * pause and overview keys restart it. Codes typed into a dialog toggle keys, change floors, grant
 * weapons or send floor events.
 */
#include "quest/quest_view.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "audio/sound_front_end.h"
#include "platform/controls/dialog.h"
#include "quest/floor_change.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/overview.h"
#include "quest/pickups.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_scene.h"
#include "quest/robot_status.h"
#include "quest/stage_data.h"
#include "quest/status_overlay.h"
#include "quest/weapons.h"
#include "screens/help_window.h"
#include "screens/movie_screens.h"
#include "screens/options_window.h"
#include "screens/quit_window.h"
#include "shell/dialog_templates.h"
#include "shell/gfx/view_layer.h"
#include "shell/install_settings.h"
#include "workshop/workshop_frame.h"

using namespace plat;

// Shared through the header with the tick and movement code; CreateQuestView sets only running,
// cockpitWindow and moveMode, so the other fields carry over from one view to the next.
QuestViewState questView;

namespace {

// Turn rate for a held left or right arrow, left positive; ToFixed in the tick turns 1.0 into
// 65536.
constexpr float KEY_TURN = 1.0f;
// Step rate for a held up or down arrow; ToFixed makes 0.3 into trunc(19660.8) = 19660 fixed units
// a tick.
constexpr float KEY_STEP = 0.3f;
// Size of the text buffer the code dialog fills; AskHiddenCode and CodeEntryDlgProc both use it as
// the limit.
constexpr int32_t CODE_BUFFER = 256;

// A paused quest with no overview shown has nothing to tick: its timer stops, so that the
// program waits for input without waking fifty times a second, and starts again when the pause
// ends or an overview is shown.
bool tickerStopped = false;

// Sets the timer again only when the WM_TIMER handler stopped it, so a timer that is still running
// is never set a second time.
void RestartTicker() {
    if (!tickerStopped) return;
    tickerStopped = false;
    if (HWND view = GetQuestView()) SetTimer(view, QUEST_TIMER, QUEST_TICK_MS, nullptr);
}

// After every arrow key: idle when both rates are 0; with Shift held the turn is halved and
// becomes a sideways step (every repeat of a held arrow halves it again).
void ApplyMoveModeRule() {
    QuestViewState& v = questView;
    // Both rates at zero means the keys were released; the tick then takes its default branch and
    // sets idleBeforeStep.
    if (v.turnRate == 0.0f && v.stepRate == 0.0f) {
        v.moveMode = MOVE_IDLE;
    } else if (v.shiftHeld) {
        // A left arrow with Shift sets 1.0 and halves it to 0.5 here; the tick turns that into
        // 32768 and StrafeRobot steps -(32768 / 2) = -16384 along the camera's right vector.
        v.turnRate = v.turnRate / 2;
        v.moveMode = MOVE_STRAFE;
    } else {
        v.moveMode = MOVE_WALK;
    }
}

void HandleOverviewKey(uint32_t key, int32_t down) {
    QuestViewState& v = questView;
    // Key repeats arrive as further key-downs; the held flag keeps BeginOverview from being called
    // again for each one.
    if (down && v.overviewKeyHeld) return;  // the key's repeats
    v.overviewKeyHeld = down;
    if (down) {
        BeginOverview(static_cast<int32_t>(key));
        return;
    }
    EndOverview();
    // On release the earlier view comes back: smallViewShown changes only with the 'B' key, so it
    // records which of the two views is current.
    if (v.smallViewShown == 1)
        ShowSmallView();
    else
        ShowBigView();
}

void EnterHiddenCode() {
    const std::string text = AskHiddenCode();
    ApplyHiddenCode(text.c_str());
    // The focus goes back to the cockpit frame once the modal dialog has returned.
    SetFocus(GetQuestFrame());
}

// Handles WM_CREATE; returning -1 makes the window's creation fail.
LRESULT CreateQuestView(HWND hwnd, const CREATESTRUCT* create) {
    ViewContext& view = GetView(VIEW_QUEST);
    view.window = hwnd;
    view.instance = create->hInstance;
    // Marked running and the ticker flag cleared before the world loads; the timer itself is set
    // only by MSG_START_QUEST.
    questView.running = 1;
    tickerStopped = false;
    CreateStatusOverlay();
    if (!LoadQuestWorld()) {
        // The load has named the file it could not read; what it made goes with this window,
        // and the cockpit that wanted it gives way to the main menu (CreateQuestFrame).
        return -1;
    }
    // The parent is the window that the tick posts the panel, battery and game-over messages to.
    questView.cockpitWindow = create->hwndParent;
    questView.moveMode = MOVE_IDLE;
    return 0;
}

void DestroyQuestView(HWND hwnd) {
    StopMusic();
    // The timer is killed before UnloadQuestWorld, so no later tick reaches the unloaded world.
    KillTimer(hwnd, QUEST_TIMER);
    questView.running = 0;
    DestroyStatusOverlay();
    DiscardOverview();
    UnloadQuestWorld();
    ViewContext& view = GetView(VIEW_QUEST);
    // The view slot is cleared only while it still names this window, so a newer view already
    // registered keeps its entry.
    if (view.window == hwnd) view.window = nullptr;
}

LRESULT StartQuest(HWND hwnd) {
    // A pop-up opened during the start movie has disabled the view already: the quest then waits
    // for it to close, as it would have stopped had the pop-up come later (WM_ENABLE).
    questView.running = IsWindowEnabled(hwnd) ? 1 : 0;
    tickerStopped = false;
    // Timer QUEST_TIMER at QUEST_TICK_MS drives TickQuestFrame through WM_TIMER.
    SetTimer(hwnd, QUEST_TIMER, QUEST_TICK_MS, nullptr);
    RefreshQuestStatus();
    PlayMusic(floorHeader.musicFile);
    return 0;
}

LRESULT UseItem(WPARAM event) {
    // Each use adds the robot's per-use points before the floor event runs; the event's result
    // goes back to the sender.
    AddScore(robotRecord.pointsItemUse);
    return DispatchFloorEvent(static_cast<int16_t>(event));
}

}  // namespace

// Called with down 1 for every WM_KEYDOWN, auto-repeats included, and 0 for WM_KEYUP; one-shot
// actions check down, while held states copy it.
void HandleQuestKey(uint32_t vk, int32_t down) {
    QuestViewState& v = questView;
    switch (vk) {
        case VK_TAB:
            ShowStatusOverlay(down);
            break;
        case VK_SHIFT:
            v.shiftHeld = down;
            break;
        case VK_CONTROL:
            if (down) FireWeapon();
            break;
        case VK_SPACE:
            if (down) OperateDoor(0);
            break;
        case VK_LEFT:
        case VK_RIGHT:
            // Releasing either arrow sets the turn to zero, even while the other arrow is still
            // held.
            v.turnRate = down ? (vk == VK_LEFT ? KEY_TURN : -KEY_TURN) : 0.0f;
            ApplyMoveModeRule();
            break;
        case VK_UP:
        case VK_DOWN:
            // Up is forward; releasing either arrow stops the step.
            v.stepRate = down ? (vk == VK_UP ? KEY_STEP : -KEY_STEP) : 0.0f;
            ApplyMoveModeRule();
            break;
        case '1':
        case '2':
        case '3':
        case '4': {
            // Key '1' selects weapon 0, '2' weapon 3, '3' weapon 2 and '4' weapon 1; vk - '1' is
            // always 0..3 because only these four cases reach here.
            static const int16_t weaponOfKey[4] = {0, 3, 2, 1};
            if (down) SelectWeapon(weaponOfKey[vk - '1']);
            break;
        }
        case 'B':
            if (!down) break;
            // Switches views and records the one now shown, which the overview key's release reads
            // back.
            if (v.smallViewShown)
                ShowBigView();
            else
                ShowSmallView();
            v.smallViewShown = !v.smallViewShown;
            break;
        case 'C':
        case 'Q':
            HandleOverviewKey(vk, down);
            // An overview ticks even while paused, so either press or release restarts the timer;
            // after a release while paused, the next WM_TIMER kills it again.
            RestartTicker();
            break;
        case 'G':
            // Works only after the first hidden code has turned it on.
            if (down && v.vanishKeyEnabled) VanishVisibleEnemies();
            break;
        case 'H':
            if (down && v.restoreKeyEnabled) RestoreRobot();
            break;
        case 'O':
            EnterHiddenCode();
            break;
        case 'P':
            // Toggles on key-down; the restart also runs on key-up, where it does nothing unless
            // the timer was stopped.
            if (down) v.paused = !v.paused;
            if (!v.paused) RestartTicker();
            break;
        case 'T':
            // Toggles whether the tick picks at the sight point on every second frame.
            if (down) v.pickAtSight = !v.pickAtSight;
            break;
        default:
            break;
    }
}

std::string AskHiddenCode() {
    // Zeroed so the text is terminated even if the dialog leaves the buffer untouched.
    char text[CODE_BUFFER] = {};
    HWND cockpit = GetQuestFrame();
    // The dialog's resources come from the module that owns the cockpit frame.
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLong(cockpit, GWL_HINSTANCE));
    DialogBoxParam(instance, MAKEINTRESOURCE(DLG_CODE_ENTRY), cockpit, CodeEntryDlgProc,
                   reinterpret_cast<LPARAM>(text));
    text[CODE_BUFFER - 1] = '\0';
    return text;
}

void ApplyHiddenCode(const char* text) {
    // Compared without regard to case; index + 1 is the code number the switch acts on.
    static const char* const codes[11] = {"brisk-yam", "sunflower-gravy", "plumbatrixed", "tempavo",
                                          "kelpwise",  "bramblehoist",    "quodlen",      "glum-on-ice",
                                          "crimp",     "moonbucket",      "tangle-pod"};
    for (int code = 1; code <= 11; ++code) {
        if (strcasecmp(text, codes[code - 1]) != 0) continue;
        switch (code) {
            case 1:
                questView.vanishKeyEnabled = !questView.vanishKeyEnabled;
                break;
            case 2:
                questView.restoreKeyEnabled = !questView.restoreKeyEnabled;
                break;
            case 3:
            case 4:
            case 5:
            case 6:
            case 7:
                // Unless the settings cannot be read, the view and the cockpit that took the key
                // are gone when this returns, whether the new floor or the main menu took their
                // place; when they cannot, the player is told why.
                if (GoToFloor(static_cast<int16_t>(code - 2)) != 0)
                    ReportInstallSettingsFailure(questView.cockpitWindow);
                break;
            case 8:
                // Marks every weapon slot owned and changes nothing else about the weapons.
                for (WeaponRecord& w : robotRecord.weapons)
                    w.owned = 1;
                break;
            case 9:
                // Codes 9, 10 and 11 send floor events 0, 2 and 1.
                DispatchFloorEvent(0);
                break;
            case 10:
                DispatchFloorEvent(2);
                break;
            default:
                DispatchFloorEvent(1);
                break;
        }
    }
}

intptr_t CodeEntryDlgProc(HWND dialog, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    // Static so that the caller's buffer, handed over in WM_INITDIALOG, is still known when OK is
    // pressed; it points into AskHiddenCode's array while the modal dialog runs.
    static char* buffer = nullptr;
    switch (msg) {
        case WM_INITDIALOG:
            buffer = reinterpret_cast<char*>(lParam);
            SetFocus(GetDlgItem(dialog, IDC_CODE_TEXT));
            return 0;  // the focus is set here
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                // GetDlgItemText copies at most CODE_BUFFER - 1 characters plus a terminator.
                if (buffer) GetDlgItemText(dialog, IDC_CODE_TEXT, buffer, CODE_BUFFER);
                EndDialog(dialog, 0);
                return 1;
            }
            // Escape does not close it: only OK does.
            return LOWORD(wParam) == IDCANCEL ? 1 : 0;
        default:
            return 0;
    }
}

void BeginMouseSteering(HWND window, int16_t, int16_t) {
    SetCapture(window);
    // Shift at the moment of the press decides walk or strafe for the whole drag; both rates start
    // at zero until the first move.
    questView.moveMode = questView.shiftHeld ? MOVE_STRAFE : MOVE_WALK;
    questView.turnRate = 0;
    questView.stepRate = 0;
}

// Rates follow the pointer's screen offset from steeringCentre: 200 pixels to its left gives
// turnRate 1.0, and 100 pixels above it gives stepRate 100 / 400 = 0.25.
void SteerWithMouse(HWND window, int16_t x, int16_t y) {
    QuestViewState& v = questView;
    POINT p{x, y};
    ClientToScreen(window, &p);
    if (v.moveMode == MOVE_WALK) {
        v.turnRate = static_cast<float>(v.steeringCentre.x - p.x) / 200;
        v.stepRate = static_cast<float>(v.steeringCentre.y - p.y) / 400;
    } else if (v.moveMode == MOVE_STRAFE) {
        v.turnRate = static_cast<float>(v.steeringCentre.x - p.x) / 200;
    }
    // In strafe mode a clamped 9.5 reaches StrafeRobot as ToFixed(9.5) = 622592, which it halves
    // to a step of 311296.
    v.turnRate = std::clamp(v.turnRate, -9.5f, 9.5f);
    v.stepRate = std::clamp(v.stepRate, -0.5f, 0.5f);
}

void EndMouseSteering() {
    // Back to idle, so the tick stops moving the robot and marks the next step as coming after a
    // rest.
    questView.moveMode = MOVE_IDLE;
    questView.turnRate = 0;
    questView.stepRate = 0;
    ReleaseCapture();
}

void FireFromMouse() {
    if (!IsOverviewShown()) FireWeapon();
}

void PickDoorAtPoint(int16_t x, int16_t y) {
    // Picks at the pointer first, then operates with argument 1, where the Space key uses 0.
    PickAtPoint(x, y);
    OperateDoor(1);
}

// Handled messages return 0, except WM_CREATE, which returns CreateQuestView's result; SC_CLOSE is
// swallowed, and everything else goes to DefWindowProc.
LRESULT QuestWindowProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            return CreateQuestView(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        case WM_DESTROY:
            DestroyQuestView(hwnd);
            return 0;
        case WM_SIZE:
            ResizeQuestView(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
            return 0;
        case WM_ENABLE:
            // A disabled view stops ticking but keeps its timer; enabling it again resumes ticking
            // and takes back the focus.
            questView.running = static_cast<int32_t>(wParam);
            SetFocus(hwnd);
            return 0;
        case WM_KEYDOWN:
            HandleQuestKey(static_cast<uint32_t>(wParam), 1);
            return 0;
        case WM_KEYUP:
            HandleQuestKey(static_cast<uint32_t>(wParam), 0);
            return 0;
        case WM_SYSCOMMAND:
            if (wParam == SC_CLOSE) return 0;
            break;
        case WM_TIMER:
            // A view that is not running ignores ticks but keeps its timer, while a pause with no
            // overview kills the timer until RestartTicker.
            if (!questView.running) return 0;
            if (questView.paused && !IsOverviewShown()) {
                KillTimer(hwnd, QUEST_TIMER);
                tickerStopped = true;
                return 0;
            }
            TickQuestFrame();
            return 0;
        case WM_MOUSEMOVE:
            // The cockpit hides its menu when the pointer is over the view.
            SendMessage(questView.cockpitWindow, WM_MOUSEMOVE, wParam, MAKELPARAM(0, 100));
            // Steering follows the pointer only while the left button is held, between
            // BeginMouseSteering and EndMouseSteering.
            if (wParam & MK_LBUTTON)
                SteerWithMouse(hwnd, static_cast<int16_t>(GET_X_LPARAM(lParam)),
                               static_cast<int16_t>(GET_Y_LPARAM(lParam)));
            return 0;
        case WM_LBUTTONDOWN:
            BeginMouseSteering(hwnd, static_cast<int16_t>(GET_X_LPARAM(lParam)),
                               static_cast<int16_t>(GET_Y_LPARAM(lParam)));
            return 0;
        case WM_LBUTTONUP:
            EndMouseSteering();
            return 0;
        case WM_RBUTTONDOWN:
            FireFromMouse();
            return 0;
        case WM_LBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
            PickDoorAtPoint(static_cast<int16_t>(GET_X_LPARAM(lParam)),
                            static_cast<int16_t>(GET_Y_LPARAM(lParam)));
            return 0;
        case MSG_START_QUEST:
            return StartQuest(hwnd);
        case MSG_USE_ITEM:
            return UseItem(wParam);
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void ResetQuestViewState() {
    // Value-initialising restores every default in the struct, including pickAtSight,
    // smallViewShown and idleBeforeStep at 1.
    questView = QuestViewState{};
}
