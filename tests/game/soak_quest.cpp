// The soak player in the quest: the start movie skipped, errands walked cell by cell over the
// floor's map (to the next-floor mark, to a pick-up, to a locked door with its card or key, to
// the final door on the last floor), deliberate fights with every weapon at the stingers, the
// ghosts and the boss, floor codes typed into the code dialog, the cockpit's menu strip and
// inventory, idle walking, and now and then a battery run down to the game over.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "platform/controls/controls.h"
#include "quest/floor_boss.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/level_choice.h"
#include "quest/pickups.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest/stingers.h"
#include "shell/pointer_list.h"
#include "soak_player.h"

using namespace plat;

namespace soak {

namespace {

constexpr double ONE = 65536.0;
// Within this much of a cell's centre (in cells) the robot has reached it.
constexpr double ARRIVED = 0.25;
// Quest steps of one game after which the player lets the battery run down before long.
constexpr uint64_t QUEST_PATIENCE = 1500;
// An errand that takes more steps than this is given up (a stinger in the way, a door shut).
constexpr uint32_t ERRAND_STEPS = 600;

const char* const FLOOR_CODES[FLOORS] = {"plumbatrixed", "tempavo", "kelpwise", "bramblehoist", "quodlen"};
const char* const OTHER_CODES[] = {"glum-on-ice", "glum-on-ice", "brisk-yam",  "sunflower-gravy",
                                   "crimp",       "moonbucket",  "tangle-pod", "no-such-code"};

GfxVector CameraPosition() {
    GfxVector v{};
    GfxGetCameraPosition(robotRecord.camera, &v);
    return v;
}

GfxVector CameraLook() {
    GfxVector v{};
    GfxGetCameraLookAt(robotRecord.camera, &v);
    return v;
}

GfxVector ModelPosition(GfxModel m) {
    GfxVector p{};
    GfxGetModelPosition(m, &p);
    return p;
}

// The centre of cell (x, z) in world units: x east, north the +z of the world, rows counting
// south.
double CentreX(int32_t x) {
    return (x + 0.5) * ONE;
}
double CentreZ(int32_t z) {
    return -(z + 0.5) * ONE;
}

bool IsLockedDoor(int16_t d) {
    for (int16_t card : floorHeader.cardDoors)
        if (card == d) return true;
    return floorHeader.elevatorDoor == d;
}

// Whether the robot may walk over the cell: a room's cell, or a door that opens to the door
// command (not locked, not the final door, whose command ends the game).
bool Walkable(int32_t x, int32_t z) {
    const uint8_t b = CellByteAt(x, z);
    if (b == CELL_WALL) return x == robotRecord.cellX && z == robotRecord.cellZ;
    if (b < DOOR_CELL_BASE) return true;
    const auto d = static_cast<int16_t>(b - DOOR_CELL_BASE);
    return !IsLockedDoor(d) && !(floorHeader.floorNumber == FINAL_FLOOR && d == FINAL_DOOR);
}

const DoorRecord* DoorAt(int32_t x, int32_t z) {
    const uint8_t b = CellByteAt(x, z);
    if (b < DOOR_CELL_BASE || b == CELL_WALL) return nullptr;
    const size_t d = b - DOOR_CELL_BASE;
    return d < floorHeader.doors.size() ? &floorHeader.doors[d] : nullptr;
}

bool HoldsItem(int16_t item) {
    for (int16_t i = 0; i < robotRecord.itemCount; ++i)
        if (robotRecord.items[i] == item) return true;
    return false;
}

// The door (index) next to cell (x, z) that the errand is after, or -1.
int16_t LockedDoorBeside(int32_t x, int32_t z, bool finalDoor) {
    static constexpr int32_t STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : STEPS) {
        const uint8_t b = CellByteAt(x + s[0], z + s[1]);
        if (b < DOOR_CELL_BASE || b == CELL_WALL) continue;
        const auto d = static_cast<int16_t>(b - DOOR_CELL_BASE);
        if (finalDoor ? d == FINAL_DOOR : IsLockedDoor(d)) return d;
    }
    return -1;
}

}  // namespace

void Player::HoldQuestKey(uint32_t vk, uint32_t ms) {
    questKey_ = vk;
    h_.KeyDown(vk);
    Wait(ms);
}

void Player::OnCockpitArrival() {
    if (errand_ == Errand::NextFloor) ++figures.marksReached;
    lastCockpit_ = GetQuestFrame();
    ++figures.floorsEntered;
    const int32_t level = GetQuestLevel();
    const int16_t floor = floorHeader.floorNumber;
    if (level >= 0 && level < LEVELS && floor >= 1 && floor <= FLOORS)
        ++figures.floorsReached[level][floor - 1];
    errand_ = Errand::None;
    path_.clear();
    gameSteps_ = 0;
    Note("on floor " + std::to_string(floor) + " of level " + std::to_string(level));
}

void Player::OnQuest() {
    atMenu_ = atChoice_ = false;
    if (questKey_) {
        h_.KeyUp(questKey_);
        questKey_ = 0;
        Wait(10 + Pick(30));
        return;
    }
    HWND frame = GetQuestFrame();
    if (cockpit.gameOver) {
        if (errand_ != Errand::None || lastCockpit_) ++figures.gameOvers;
        errand_ = Errand::None;
        lastCockpit_ = nullptr;
        if (Chance(20)) {
            // The menu strip no longer comes down: the player tries anyway.
            h_.MouseMove(300, 5);
            Wait(50);
            return;
        }
        Note("game over (battery " + std::to_string(cockpit.batteryPercent) + "%, parts " +
             std::to_string(cockpit.integrityPercent) + "%, energy " + std::to_string(cockpit.energyLevel) +
             "): OK");
        PressButton(frame, ID_GAME_OVER_OK);
        Wait(100);
        return;
    }
    if (cockpit.movieDevice != 0) {
        Note("key past the start movie");
        h_.Key(VK_ESCAPE);
        Wait(100);
        return;
    }
    if (!IsWindowVisible(GetQuestView())) return Wait(50);
    if (frame != lastCockpit_) OnCockpitArrival();
    if (cockpit.menuShown) return OnMenuStrip();
    if (fightShots_ > 0) return Fight();
    ++questSteps_;
    if (questSteps_ > QUEST_PATIENCE && Chance(3)) {
        // The player has had enough of this quest: the battery runs down to the game over.
        Note("battery run down");
        robotRecord.battery = 2;
        return HoldQuestKey(VK_LEFT, 3000);
    }
    if ((cockpit.integrityPercent < 50 || cockpit.energyLevel < 4) && Chance(30)) {
        // Hurt: the repair key, once its code has turned it on; now and then the player lets it be.
        if (questView.restoreKeyEnabled) {
            Note("repair key");
            h_.Key('H');
        } else {
            h_.Key('O');
            Type("sunflower-gravy");
        }
        Wait(20);
        return;
    }
    if (errand_ != Errand::None && OnErrand()) return;

    const uint32_t roll = Pick(1000);
    if (roll < 300) {
        if (PlanErrand()) return;
    } else if (roll < 480) {
        fightShots_ = fightShotsPlanned_ = 1 + static_cast<int>(Pick(6));
        fightTarget_ = -1;
        lookBeforeFight_ = CameraLook();
        return Fight();
    } else if (roll < 530) {
        // A code: a floor's now and then, another code else (weapons, keys, floor events).
        h_.Key('O');
        if (Chance(60)) {
            // Mostly the floor below the one the robot is on, else any.
            ++figures.floorCodes;
            const int16_t next = floorHeader.floorNumber;  // the next floor's index
            Type(FLOOR_CODES[next < FLOORS && Chance(60) ? next : Pick(FLOORS)]);
        } else {
            Type(OTHER_CODES[Pick(sizeof OTHER_CODES / sizeof OTHER_CODES[0])]);
        }
        Wait(10);
        return;
    } else if (roll < 700) {
        static constexpr uint32_t KEYS[] = {VK_UP, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE, VK_SHIFT};
        const uint32_t key = KEYS[Pick(7)];
        Note("hold key " + std::to_string(key));
        return HoldQuestKey(key, 20 + Pick(1500));
    } else if (roll < 780) {
        Note("menu strip");
        h_.MouseMove(static_cast<int32_t>(100 + Pick(440)), 5);
        Wait(50);
        return;
    } else if (roll < 820) {
        if (robotRecord.itemCount > 0) {
            UseInventoryItem(robotRecord.items[Pick(static_cast<uint32_t>(robotRecord.itemCount))]);
            return;
        }
    } else if (roll < 840) {
        // The view's toggles: the small view, the overview, the status overlay, pause, the pick
        // at the sight; each pressed twice over two steps.
        static constexpr uint32_t KEYS[] = {'B', 'C', 'Q', VK_TAB, 'P', 'T', 'G', 'H'};
        const uint32_t key = KEYS[Pick(8)];
        Note("toggle key " + std::to_string(key));
        h_.Key(key);
        if (key != 'G' && key != 'H') typing_.push_back(key);
        Wait(100 + Pick(1000));
        return;
    } else if (roll < 848) {
        Note("battery run down");
        robotRecord.battery = 2;
        return HoldQuestKey(VK_LEFT, 3000);
    }
    Wait(100 + Pick(2000));
    Note("wait " + std::to_string(waitLeftMs_));
}

// The menu strip that has come down: one of its buttons, or the mouse away from it.
void Player::OnMenuStrip() {
    HWND frame = GetQuestFrame();
    const uint32_t roll = Pick(100);
    int32_t id = 0;
    if (roll < 30) {
        id = ID_MENU_SAVE;
    } else if (roll < 52) {
        id = ID_MENU_LOAD;
    } else if (roll < 62) {
        id = ID_MENU_HELP;
    } else if (roll < 72) {
        id = ID_MENU_OPTIONS;
    } else if (roll < 78) {
        id = ID_MENU_QUIT;
    } else if (roll < 81) {
        id = ID_MENU_NEXT;
    }
    if (id && IsWindowVisible(GetDlgItem(frame, id))) {
        PressButton(frame, id);
    } else {
        Note("mouse off the strip");
        h_.MouseMove(320, 300);
    }
    Wait(50);
}

// An inventory item selected by its row (scrolled to) and used.
void Player::UseInventoryItem(int16_t item) {
    HWND frame = GetQuestFrame();
    RobotRecord& r = robotRecord;
    int16_t entry = -1;
    for (int16_t i = 0; i < r.itemCount; ++i)
        if (r.items[i] == item) entry = i;
    if (entry < 0) return Wait(10);
    if (entry < r.inventoryTopRow) {
        PressButton(frame, ID_SCROLL_UP);
    } else if (entry > r.inventoryTopRow + 2) {
        PressButton(frame, ID_SCROLL_DOWN);
    } else if (r.inventorySelected != entry) {
        PressButton(frame, ID_INVENTORY_ROW0 + entry - r.inventoryTopRow);
    } else {
        ++figures.itemsUsed;
        if (item == ITEM_ACCESS_CARD + 1) ++figures.cardsUsed;
        PressButton(frame, Chance(90) ? ID_USE : ID_DROP);
    }
    Wait(20);
}

// The weapons in turn at an enemy of the floor: the camera pointed at it as the player turns to
// it, then the fire key.
void Player::Fight() {
    --fightShots_;
    if (robotRecord.currentWeapon < 0) {
        // Unarmed: the player goes for a weapon instead.
        fightShots_ = 0;
        if (!PlanErrand()) Wait(10);
        return;
    }
    if (Chance(30)) {
        const auto key = static_cast<uint32_t>('1' + Pick(4));
        Note("weapon key " + std::to_string(key - '0'));
        h_.Key(key);
        Wait(20);
        return;
    }
    if (fightTarget_ < 0) fightTarget_ = static_cast<int>(Pick(3));
    GfxModel target{};
    if (fightTarget_ == 0) {
        for (int16_t i = 0; i < floorHeader.stingers.count && !target; ++i) {
            auto* s = static_cast<StingerRecord*>(GetPointerAt(&floorHeader.stingers, i));
            if (s && s->state != STINGER_DEAD && s->model) target = s->model;
        }
    } else if (fightTarget_ == 1) {
        for (const GhostRecord& g : floorHeader.ghosts)
            if (g.state != GHOST_VANISHED && g.sprite && !target) target = g.sprite;
    } else if (floorHeader.boss.sprite && floorHeader.boss.phase == BOSS_ACTIVE) {
        target = floorHeader.boss.sprite;
    }
    if (!target) {
        fightShots_ = 0;
        return Wait(10);
    }
    const GfxVector at = ModelPosition(target);
    GfxPointCameraAt(robotRecord.camera, &at);
    ++figures.shots;
    ++figures.shotsAt[fightTarget_];
    if (robotRecord.currentWeapon >= 0 && robotRecord.currentWeapon < 4)
        ++figures.shotsWith[robotRecord.currentWeapon];
    Note("fire at enemy kind " + std::to_string(fightTarget_));
    h_.Key(VK_CONTROL);
    if (fightShots_ == 0) {
        // The player looks the way it looked before.
        const GfxVector from = CameraPosition();
        const GfxVector ahead{from.x + lookBeforeFight_.x, from.y, from.z + lookBeforeFight_.z};
        if (lookBeforeFight_.x != 0 || lookBeforeFight_.z != 0) GfxPointCameraAt(robotRecord.camera, &ahead);
    }
    Wait(100 + Pick(300));
}

// Finds the cells the errand is after by a walk over the map from the robot's cell (breadth
// first), and keeps the way to one of those at least minSteps away, chosen at random.
bool Player::PlanPath(bool (*isGoal)(int32_t x, int32_t z, const Player& p), int32_t minSteps) {
    const int32_t w = floorHeader.width, hgt = floorHeader.height;
    if (w <= 0 || hgt <= 0) return false;
    std::vector<int32_t> from(static_cast<size_t>(w) * hgt, -2), dist(static_cast<size_t>(w) * hgt, 0);
    std::deque<int32_t> queue;
    const int32_t start = robotRecord.cellZ * w + robotRecord.cellX;
    if (robotRecord.cellX < 0 || robotRecord.cellX >= w || robotRecord.cellZ < 0 || robotRecord.cellZ >= hgt)
        return false;
    from[start] = -1;
    queue.push_back(start);
    std::vector<int32_t> goals;
    while (!queue.empty()) {
        const int32_t c = queue.front();
        queue.pop_front();
        const int32_t x = c % w, z = c / w;
        if (dist[c] >= minSteps && isGoal(x, z, *this)) goals.push_back(c);
        static constexpr int32_t STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : STEPS) {
            const int32_t nx = x + s[0], nz = z + s[1];
            if (nx < 0 || nx >= w || nz < 0 || nz >= hgt) continue;
            const int32_t n = nz * w + nx;
            if (from[n] != -2 || !Walkable(nx, nz)) continue;
            from[n] = c;
            dist[n] = dist[c] + 1;
            queue.push_back(n);
        }
    }
    if (goals.empty()) return false;
    path_.clear();
    for (int32_t c = goals[Pick(static_cast<uint32_t>(goals.size()))]; c != start; c = from[c])
        path_.insert(path_.begin(), {c % w, c / w});
    errandSteps_ = 0;
    doorTries_ = 0;
    errandDoor_ = -1;
    return true;
}

// A new errand: to the next floor (the floor's own mark when the way is open, else one the
// player sets a few rooms on), to a pick-up, to a locked door with its card or key, or on the
// last floor to the final door.
bool Player::PlanErrand() {
    const bool lastFloor = floorHeader.floorNumber >= FINAL_FLOOR;
    // On the last floor the final door comes first now and then.
    const uint32_t roll = lastFloor && Chance(40) ? 99 : Pick(100);
    auto isMark = [](int32_t x, int32_t z, const Player&) {
        const MapCell* c = GetMapCell(floorHeader, static_cast<int16_t>(x), static_cast<int16_t>(z));
        return c && c->trigger == TRIGGER_NEXT_FLOOR;
    };
    if (roll < 40 && !lastFloor) {
        if (PlanPath(isMark, 1)) {
            errand_ = Errand::NextFloor;
            Note("errand: the floor's next-floor mark");
            return true;
        }
        // The floor's mark lies behind locked doors: the player sets one a few cells on, on a
        // plain room cell the way is open to.
        auto isRoomCell = [](int32_t x, int32_t z, const Player&) {
            const MapCell* c = GetMapCell(floorHeader, static_cast<int16_t>(x), static_cast<int16_t>(z));
            return c && c->occupancy < DOOR_CELL_BASE && c->pickupCode == NO_PICKUP &&
                   c->trigger != TRIGGER_NEXT_FLOOR &&
                   (c->trigger < TRIGGER_WATER || c->trigger > TRIGGER_CEILING);
        };
        if (!PlanPath(isRoomCell, 3 + static_cast<int32_t>(Pick(10)))) return false;
        GetMapCell(floorHeader, static_cast<int16_t>(path_.back().first),
                   static_cast<int16_t>(path_.back().second))
            ->trigger = TRIGGER_NEXT_FLOOR;
        errand_ = Errand::NextFloor;
        Note("errand: a next-floor mark set at " + std::to_string(path_.back().first) + "," +
             std::to_string(path_.back().second));
        return true;
    }
    if (robotRecord.currentWeapon < 0 && roll < 70) {
        // Unarmed: a weapon first.
        auto isWeapon = [](int32_t x, int32_t z, const Player&) {
            const MapCell* c = GetMapCell(floorHeader, static_cast<int16_t>(x), static_cast<int16_t>(z));
            return c && c->pickupCode >= PICKUP_WEAPON_FIRST && c->pickupCode <= PICKUP_WEAPON_LAST;
        };
        if (PlanPath(isWeapon, 1)) {
            errand_ = Errand::Pickup;
            Note("errand: a weapon");
            return true;
        }
    }
    if (roll < 70) {
        auto isPickup = [](int32_t x, int32_t z, const Player&) {
            const MapCell* c = GetMapCell(floorHeader, static_cast<int16_t>(x), static_cast<int16_t>(z));
            return c && c->pickupCode != NO_PICKUP;
        };
        if (!PlanPath(isPickup, 1)) return false;
        errand_ = Errand::Pickup;
        Note("errand: a pick-up");
        return true;
    }
    if (roll < 88 || !lastFloor) {
        if (!HoldsItem(ITEM_ACCESS_CARD + 1) && !HoldsItem(ELEVATOR_KEY_CODE + 1)) return false;
        auto besideLocked = [](int32_t x, int32_t z, const Player&) {
            return CellByteAt(x, z) < DOOR_CELL_BASE && LockedDoorBeside(x, z, false) >= 0;
        };
        if (!PlanPath(besideLocked, 0)) return false;
        errand_ = Errand::CardDoor;
        Note("errand: a locked door");
        return true;
    }
    auto besideFinal = [](int32_t x, int32_t z, const Player&) {
        return CellByteAt(x, z) < DOOR_CELL_BASE && LockedDoorBeside(x, z, true) >= 0;
    };
    if (!PlanPath(besideFinal, 0)) return false;
    errand_ = Errand::FinalDoor;
    Note("errand: the final door");
    return true;
}

// One step of the errand; false when it is over (done or given up) and the policy goes on.
bool Player::OnErrand() {
    if (++errandSteps_ > ERRAND_STEPS) {
        Note("errand given up");
        errand_ = Errand::None;
        return false;
    }
    if (!path_.empty()) {
        const auto [x, z] = path_.front();
        if (const DoorRecord* door = DoorAt(x, z); door && door->state != DOOR_OPEN) {
            // A door on the way: face it, and the door command once it is closed.
            if (door->state == DOOR_CLOSED && Face(CentreX(x), CentreZ(z))) {
                if (++doorTries_ > 3) {
                    Note("the door stays shut: errand given up");
                    errand_ = Errand::None;
                    return false;
                }
                ++figures.doorsOpened;
                Note("door command (last pick " + std::to_string(robotRecord.pickKind) + " " +
                     std::to_string(robotRecord.pickIndex) + ", door " +
                     std::to_string(CellByteAt(x, z) - 128) + " state " + std::to_string(door->state) + ")");
                h_.Key(VK_SPACE);
                Wait(40);
            } else if (waitLeftMs_ == 0 && !questKey_) {
                Wait(20);
            }
            return true;
        }
        doorTries_ = 0;
        if (SteerTo(x, z)) path_.erase(path_.begin());
        return true;
    }
    // At the errand's end.
    switch (errand_) {
        case Errand::NextFloor:
        case Errand::Pickup:
            if (errand_ == Errand::Pickup) ++figures.pickups;
            errand_ = Errand::None;
            Wait(100);
            return true;
        case Errand::CardDoor:
        case Errand::FinalDoor: {
            // The door is kept once found: a used card leaves it no longer locked.
            if (errandDoor_ < 0)
                errandDoor_ =
                    LockedDoorBeside(robotRecord.cellX, robotRecord.cellZ, errand_ == Errand::FinalDoor);
            const int16_t d = errandDoor_;
            if (d < 0 || static_cast<size_t>(d) >= floorHeader.doors.size()) break;
            const DoorRecord& door = floorHeader.doors[static_cast<size_t>(d)];
            if (!Face(CentreX(door.cellX), CentreZ(door.cellZ))) return true;
            if (errand_ == Errand::CardDoor && IsLockedDoor(d)) {
                const int16_t item =
                    floorHeader.elevatorDoor == d ? ELEVATOR_KEY_CODE + 1 : ITEM_ACCESS_CARD + 1;
                if (!HoldsItem(item)) break;
                UseInventoryItem(item);
                return true;
            }
            if (errand_ == Errand::FinalDoor) {
                ++figures.finalDoors;
                endingDue_ = true;
            }
            ++figures.doorsOpened;
            Note("door command at a locked door");
            h_.Key(VK_SPACE);
            Wait(100);
            errand_ = Errand::None;
            return true;
        }
        case Errand::None:
            break;
    }
    errand_ = Errand::None;
    return false;
}

// Turns toward the point (world x, z) by the arrow keys, and once nearly there looks straight
// at it (the keys turn in steps too coarse to line up with a door); true once the robot faces
// it.
bool Player::Face(double x, double z) {
    const GfxVector p = CameraPosition();
    const GfxVector look = CameraLook();
    const double tx = x - p.x, tz = z - p.z;
    const double len = std::hypot(tx, tz);
    const double lx = look.x, lz = look.z;
    const double llen = std::hypot(lx, lz);
    if (len < 1 || llen < 1) return true;
    const double cosine = (tx * lx + tz * lz) / (len * llen);
    if (cosine > 0.999) return true;
    if (cosine > 0.85) {
        const GfxVector at{static_cast<GfxFixed>(x), p.y, static_cast<GfxFixed>(z)};
        GfxPointCameraAt(robotRecord.camera, &at);
        return true;
    }
    // Counter-clockwise seen from above (x east, z north) is a positive cross product.
    const bool wantLeft = (lx * tz - lz * tx) > 0;
    Note("turn " + std::string(wantLeft ? "left" : "right") + " at " + std::to_string(p.x / ONE) + "," +
         std::to_string(p.z / ONE) + " toward " + std::to_string(x / ONE) + "," + std::to_string(z / ONE));
    HoldQuestKey(wantLeft == turnLeftIsCounterClockwise_ ? VK_LEFT : VK_RIGHT, 20);
    return false;
}

// A step toward the centre of cell (x, z); true once the robot is there.
bool Player::SteerTo(int32_t x, int32_t z) {
    const GfxVector p = CameraPosition();
    const double dx = CentreX(x) - p.x, dz = CentreZ(z) - p.z;
    if (std::hypot(dx, dz) < ARRIVED * ONE) return true;
    if (!Face(CentreX(x), CentreZ(z))) return false;
    Note("step toward " + std::to_string(x) + "," + std::to_string(z));
    HoldQuestKey(VK_UP, 20);
    return false;
}

}  // namespace soak
