// Level 0 played as a new player plays it: the whole program headless under the virtual clock,
// from the level choice through the real cockpit and the real input path, by a scripted player
// with a human's limits. It sees the floor only as far as its rooms have come into view and walks
// by what it has seen; it turns by taps of the arrow keys (the robot turns 10 degrees a tick, so
// it lines up no finer than that); it reacts to what it saw a quarter of a second ago; and each
// shot is aimed a few degrees off, by a seeded draw. No codes. Over several seeds most games must
// get through floors 1 and 2 of level 0.
//
//   VELKOR_NEW_PLAYER_SEEDS=n       how many seeds (default: a few, for CI)
//   VELKOR_NEW_PLAYER_FIRST_SEED=n  the first seed (default 1)
//   VELKOR_NEW_PLAYER_TRACE=1       every decision on the output
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"
#include "quest/floor_boss.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/level_choice.h"
#include "quest/pickups.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest/stingers.h"
#include "quest_program.h"
#include "shell/application.h"
#include "shell/pointer_list.h"
#include "shell/shell_state.h"

using namespace plat;

namespace {

constexpr double ONE = 65536.0;
constexpr double PI = 3.14159265358979;
constexpr uint32_t REACTION_MS = 250;
constexpr double TURN_PER_TICK = 10.0;  // degrees the robot turns in a tick of a held arrow key
constexpr double AIM_SPREAD = 3.0;      // degrees: the spread of the aim's error, drawn per shot
constexpr uint32_t GAME_LIMIT_MS = 20 * 60 * 1000;
constexpr int32_t TARGET_FLOOR = 3;  // floors 1 and 2 beaten
constexpr int LOOK_ROUND_TAPS = 9;   // of 40 degrees each

uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

double Degrees(double radians) {
    return radians * 180.0 / PI;
}
// An angle brought into -180..180.
double Wrap(double degrees) {
    while (degrees > 180)
        degrees -= 360;
    while (degrees < -180)
        degrees += 360;
    return degrees;
}

GfxVector Eye() {
    GfxVector v{};
    GfxGetCameraPosition(robotRecord.camera, &v);
    return v;
}
// The robot's heading, counter-clockwise from east (x east, z north); the right arrow raises it.
double Heading() {
    GfxVector l{};
    GfxGetCameraLookAt(robotRecord.camera, &l);
    return Degrees(std::atan2(static_cast<double>(l.z), static_cast<double>(l.x)));
}
double BearingTo(double x, double z) {
    const GfxVector e = Eye();
    return Degrees(std::atan2(z - e.z, x - e.x));
}
double DistanceTo(double x, double z) {
    const GfxVector e = Eye();
    return std::hypot(x - e.x, z - e.z) / ONE;
}
double CentreX(int32_t x) {
    return (x + 0.5) * ONE;
}
double CentreZ(int32_t z) {
    return -(z + 0.5) * ONE;
}

bool Holds(int16_t code) {
    for (int16_t i = 0; i < robotRecord.itemCount; ++i)
        if (robotRecord.items[i] == code + 1) return true;
    return false;
}

bool IsLockedDoor(int16_t d) {
    for (int16_t card : floorHeader.cardDoors)
        if (card == d) return true;
    return floorHeader.elevatorDoor == d;
}

// One enemy as the player last saw it.
struct Seen {
    int kind = 0;  // 0 the boss, 1 a stinger, 2 a ghost
    int index = 0;
    double x = 0, z = 0;
};
struct Glance {
    uint32_t at = 0;
    std::vector<Seen> enemies;
};

struct Outcome {
    bool floor2 = false, beaten = false;
    double minutesToFloor2 = 0, minutes = 0;
    int shots[3] = {}, hits[3] = {};  // at the boss, stingers, ghosts
    std::string end;
};

class NewPlayer {
  public:
    NewPlayer(testing_support::PlatformHarness& h, uint64_t seed)
        : h_(h), rng_(seed), trace_(EnvNumber("VELKOR_NEW_PLAYER_TRACE", 0) != 0), startMs_(h.Now()) {}

    void Idle() {
        if (finished_) {
            h_.Advance(10);
            return;
        }
        Look();
        if (waitMs_ > 0) {
            const uint32_t step = std::min<uint32_t>(waitMs_, 10);
            waitMs_ -= step;
            h_.Advance(step);
            return;
        }
        if (heldKey_) {
            h_.KeyUp(heldKey_);
            heldKey_ = 0;
            Wait(std::max<uint32_t>(40, waitAfterKey_));  // a human's gap between two presses
            waitAfterKey_ = 0;
            return;
        }
        Act();
    }
    const Outcome& Result() const { return outcome_; }

  private:
    void Wait(uint32_t ms) { waitMs_ = ms; }
    uint32_t Elapsed() const { return h_.Now() - startMs_; }
    void Hold(uint32_t vk, uint32_t ms) {
        heldKey_ = vk;
        h_.KeyDown(vk);
        Wait(ms);
    }
    void Note(const std::string& s) {
        if (trace_) std::printf("[%7.2f s] %s\n", Elapsed() / 1000.0, s.c_str());
    }
    void Finish(const std::string& end) {
        outcome_.end = end;
        outcome_.minutes = Elapsed() / 60000.0;
        finished_ = true;
        QuitProgram(GetQuestFrame() ? GetQuestFrame() : GetMainWindow());
    }

    // The level choice (reached as a new player reaches it from the menu and the robot choice),
    // its Start button, and the start movie passed with Escape.
    void Act() {
        if (Elapsed() > GAME_LIMIT_MS) return Finish("out of time");
        if (shotPending_) {
            // A shot that hit scored.
            outcome_.hits[shotKind_] += robotRecord.score != scoreBeforeShot_;
            shotPending_ = false;
        }
        if (!started_) {
            if (!FindWindow("LogoWnd", nullptr)) return Wait(10);
            DestroyWindow(FindWindow("LogoWnd", nullptr));
            CreateGameWnd(GetProgramInstance(), GetMainWindow());
            started_ = true;
            return Wait(100);
        }
        if (!GetQuestFrame()) {
            if (!startPressed_) {
                startPressed_ = true;
                h_.Click(155 + 96 + 70, 43 + 316 + 15);
            }
            return Wait(50);
        }
        if (cockpit.gameOver) {
            char why[96];
            std::snprintf(why, sizeof why, "game over on floor %d (parts %d%%, energy %d/12, battery %d%%)",
                          floorHeader.floorNumber, cockpit.integrityPercent, cockpit.energyLevel,
                          cockpit.batteryPercent);
            return Finish(why);
        }
        if (cockpit.movieDevice != 0) {
            h_.Key(VK_ESCAPE);
            return Wait(100);
        }
        if (!IsWindowVisible(GetQuestView())) return Wait(50);
        if (floorHeader.floorNumber != floor_) OnNewFloor();
        if (floor_ >= TARGET_FLOOR) {
            outcome_.beaten = true;
            return Finish("floor " + std::to_string(TARGET_FLOOR) + " reached");
        }
        if (UseItemIfNeeded()) return;
        if (Fight()) return;
        if (lookRoundTaps_ > 0) {
            // A look round a new room: a turn of 40 degrees, a pause, and again.
            --lookRoundTaps_;
            Hold(VK_LEFT, 4 * QUEST_TICK_MS);
            waitAfterKey_ = 300;
            return;
        }
        Walk();
    }

    void OnNewFloor() {
        floor_ = floorHeader.floorNumber;
        if (floor_ == 2) {
            outcome_.floor2 = true;
            outcome_.minutesToFloor2 = Elapsed() / 60000.0;
        }
        Note("floor " + std::to_string(floor_));
        knownRooms_.assign(floorHeader.rooms.size(), false);
        glances_.clear();
        // The rooms of the map's cells, before anyone stood on them.
        const int32_t w = floorHeader.width, ht = floorHeader.height;
        roomOf_.assign(static_cast<size_t>(w) * ht, CELL_WALL);
        for (int32_t z = 0; z < ht; ++z)
            for (int32_t x = 0; x < w; ++x)
                roomOf_[z * w + x] = CellByteAt(x, z);
        auto restore = [&](int32_t x, int32_t z, int16_t saved) {
            if (x >= 0 && x < w && z >= 0 && z < ht && saved >= 0 && saved < DOOR_CELL_BASE)
                roomOf_[z * w + x] = static_cast<uint8_t>(saved);
        };
        restore(floorHeader.boss.cellX, floorHeader.boss.cellZ, floorHeader.boss.savedCellByte);
        for (int16_t i = 0; i < floorHeader.stingers.count; ++i) {
            const auto* s = static_cast<const StingerRecord*>(GetPointerAt(&floorHeader.stingers, i));
            if (s) restore(s->cellX, s->cellZ, s->savedCellByte);
        }
        restore(robotRecord.cellX, robotRecord.cellZ, floorHeader.currentRoom);
    }

    int32_t RoomAt(double x, double z) const {
        const auto cx = static_cast<int32_t>(std::floor(x / ONE)),
                   cz = static_cast<int32_t>(std::floor(-z / ONE));
        if (cx < 0 || cz < 0 || cx >= floorHeader.width || cz >= floorHeader.height) return -1;
        const uint8_t r = roomOf_[cz * floorHeader.width + cx];
        return r < DOOR_CELL_BASE ? r : -1;
    }
    bool InView(int32_t room) const {
        return room >= 0 && static_cast<size_t>(room) < floorHeader.rooms.size() &&
               floorHeader.rooms[static_cast<size_t>(room)].inScene != 0;
    }

    // Whether nothing stands between the eye and the point: no wall, no door that is not open.
    bool InSight(double x, double z) const {
        const GfxVector e = Eye();
        const double dx = x - e.x, dz = z - e.z;
        const int steps = static_cast<int>(std::hypot(dx, dz) / (0.1 * ONE)) + 1;
        for (int i = 1; i < steps; ++i) {
            const auto cx = static_cast<int32_t>(std::floor((e.x + dx * i / steps) / ONE));
            const auto cz = static_cast<int32_t>(std::floor(-(e.z + dz * i / steps) / ONE));
            if (cx < 0 || cz < 0 || cx >= floorHeader.width || cz >= floorHeader.height) return false;
            const uint8_t b = roomOf_[cz * floorHeader.width + cx];
            if (b == CELL_WALL) return false;
            if (b >= DOOR_CELL_BASE && floorHeader.doors[b - DOOR_CELL_BASE].state != DOOR_OPEN) return false;
        }
        return true;
    }
    // What is on the screen now, kept for the quarter second the player takes to react to it.
    void Look() {
        if (!GetQuestView() || roomOf_.empty() || cockpit.gameOver) return;
        for (size_t r = 0; r < knownRooms_.size() && r < floorHeader.rooms.size(); ++r)
            if (floorHeader.rooms[r].inScene && !knownRooms_[r]) {
                // A room seen for the first time: the player stops and looks round it.
                knownRooms_[r] = true;
                lookRoundTaps_ = LOOK_ROUND_TAPS;
            }
        Glance g{h_.Now(), {}};
        const BossRecord& b = floorHeader.boss;
        if (b.awake && b.phase == BOSS_ACTIVE && b.animState != BOSS_HIT && InView(b.room) &&
            InSight(b.position.x, b.position.z) && DistanceTo(b.position.x, b.position.z) < 8)
            g.enemies.push_back({0, 0, static_cast<double>(b.position.x), static_cast<double>(b.position.z)});
        for (int16_t i = 0; i < floorHeader.stingers.count; ++i) {
            const auto* s = static_cast<const StingerRecord*>(GetPointerAt(&floorHeader.stingers, i));
            if (s && s->state != STINGER_DEAD && s->model && InView(s->room) &&
                InSight(s->position.x, s->position.z) && DistanceTo(s->position.x, s->position.z) < 2)
                g.enemies.push_back(
                    {1, i, static_cast<double>(s->position.x), static_cast<double>(s->position.z)});
        }
        for (size_t i = 0; i < floorHeader.ghosts.size() && i < static_cast<size_t>(floorHeader.ghostCount);
             ++i) {
            const GhostRecord& gh = floorHeader.ghosts[i];
            // Nor through the ceiling or the floor: a ghost is seen only between them.
            const bool inRoomHeight = gh.position.y > 0 && gh.position.y < 2 * ONE;
            if (gh.state != GHOST_VANISHED && gh.sprite && inRoomHeight &&
                InView(RoomAt(gh.position.x, gh.position.z)) && InSight(gh.position.x, gh.position.z) &&
                DistanceTo(gh.position.x, gh.position.z) < 6)
                g.enemies.push_back({2, static_cast<int>(i), static_cast<double>(gh.position.x),
                                     static_cast<double>(gh.position.z)});
        }
        glances_.push_back(std::move(g));
        while (glances_.size() > 2 && h_.Now() - glances_[1].at >= REACTION_MS)
            glances_.pop_front();
    }
    // What the player saw a reaction time ago, and had seen for a reaction time already.
    const Seen* Noticed() const {
        if (glances_.empty() || h_.Now() - glances_.front().at < REACTION_MS) return nullptr;
        const Glance& then = glances_.front();
        const Seen* best = nullptr;
        for (const Seen& s : then.enemies) {
            // The boss first, then the nearest.
            if (!best || s.kind < best->kind ||
                (s.kind == best->kind && DistanceTo(s.x, s.z) < DistanceTo(best->x, best->z)))
                best = &s;
        }
        return best;
    }

    // Turns toward a bearing by taps of an arrow key; true once within half a tap's turn.
    bool TurnToward(double bearing, double tolerance) {
        const double off = Wrap(bearing - Heading());
        if (std::abs(off) <= tolerance) return true;
        const auto ticks = std::clamp(static_cast<int>(std::lround(std::abs(off) / TURN_PER_TICK)), 1, 9);
        Hold(off > 0 ? VK_RIGHT : VK_LEFT, ticks * QUEST_TICK_MS);
        return false;
    }

    bool Fight() {
        const WeaponRecord* weapon =
            robotRecord.currentWeapon >= 0 ? &robotRecord.weapons[robotRecord.currentWeapon] : nullptr;
        if (!weapon || weapon->ammo <= 0) return false;
        const Seen* target = Noticed();
        if (!target) return false;
        if (!aimDrawn_) {
            aimError_ = std::clamp(std::normal_distribution<double>(0, AIM_SPREAD)(rng_), -2 * AIM_SPREAD,
                                   2 * AIM_SPREAD);
            aimDrawn_ = true;
        }
        if (!TurnToward(BearingTo(target->x, target->z) + aimError_, TURN_PER_TICK / 2)) return true;
        if (weapon->firing) {
            Wait(20);
            return true;
        }
        Note("fire at kind " + std::to_string(target->kind) + " " +
             std::to_string(DistanceTo(target->x, target->z)) + " away, aim off " +
             std::to_string(aimError_));
        scoreBeforeShot_ = robotRecord.score;
        shotPending_ = true;
        h_.Key(VK_CONTROL);
        ++outcome_.shots[target->kind];
        shotKind_ = target->kind;
        aimDrawn_ = false;
        Wait(150);
        return true;
    }

    // The inventory's row of an item, scrolled to and selected, then Use.
    bool UseItem(int16_t code) {
        HWND frame = GetQuestFrame();
        const RobotRecord& r = robotRecord;
        int16_t entry = -1;
        for (int16_t i = 0; i < r.itemCount; ++i)
            if (r.items[i] == code + 1) entry = i;
        if (entry < 0) return false;
        int32_t id = ID_USE;
        if (entry < r.inventoryTopRow)
            id = ID_SCROLL_UP;
        else if (entry > r.inventoryTopRow + 2)
            id = ID_SCROLL_DOWN;
        else if (r.inventorySelected != entry)
            id = ID_INVENTORY_ROW0 + entry - r.inventoryTopRow;
        RECT rc{};
        GetWindowRect(GetDlgItem(frame, id), &rc);
        h_.Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        if (id == ID_USE) Note("use item " + std::to_string(code));
        Wait(120);
        return true;
    }
    // What the help says the items are for, when the robot needs it.
    bool UseItemIfNeeded() {
        if (floorHeader.waterDirection == 1 && UseItem(ITEM_AIR)) return true;
        if (floorHeader.ceilingDirection == 1 && UseItem(ITEM_SPACE)) return true;
        if (floorHeader.lightsOff && UseItem(ITEM_LIGHT)) return true;
        if (cockpit.energyLevel <= 4 && UseItem(ITEM_HEAL)) return true;
        if ((cockpit.energyLevel <= 3 || cockpit.integrityPercent < 50 || cockpit.batteryPercent < 15) &&
            UseItem(ITEM_LIFE))
            return true;
        return false;
    }

    bool Walkable(int32_t x, int32_t z) const {
        // A stinger or the boss in the way is fought when it is seen, not walked round.
        const uint8_t b = roomOf_[z * floorHeader.width + x];
        if (b == CELL_WALL) return false;
        if (b < DOOR_CELL_BASE) return true;
        const auto d = static_cast<int16_t>(b - DOOR_CELL_BASE);
        return !IsLockedDoor(d) && !(floorHeader.floorNumber == FINAL_FLOOR && d == FINAL_DOOR);
    }
    bool Known(int32_t x, int32_t z) const {
        const uint8_t r = roomOf_[z * floorHeader.width + x];
        return r < DOOR_CELL_BASE && r < knownRooms_.size() && knownRooms_[r];
    }
    // The locked door beside a cell that the robot holds the card or key of, or -1.
    int16_t OpenableDoorBeside(int32_t x, int32_t z) const {
        static constexpr int32_t STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : STEPS) {
            const uint8_t b = CellByteAt(x + s[0], z + s[1]);
            if (b < DOOR_CELL_BASE || b == CELL_WALL) continue;
            const auto d = static_cast<int16_t>(b - DOOR_CELL_BASE);
            if (floorHeader.elevatorDoor == d && Holds(ELEVATOR_KEY_CODE)) return d;
            for (int16_t card : floorHeader.cardDoors)
                if (card == d && Holds(ITEM_ACCESS_CARD)) return d;
        }
        return -1;
    }
    // Worth the walk: what the player has seen lying in a room.
    bool Wanted(int32_t x, int32_t z) const {
        if (!Known(x, z)) return false;
        const MapCell* c = GetMapCell(floorHeader, static_cast<int16_t>(x), static_cast<int16_t>(z));
        if (!c || c->pickupCode == NO_PICKUP) return false;
        return c->pickupCode != PICKUP_ENERGY || robotRecord.energy < GFX_ONE;
    }

    // The way (breadth first over the cells) to the nearest cell of the first kind of goal that
    // has one: a weapon while unarmed, a pick-up seen, a locked door the robot can open, the
    // next-floor mark seen, a room not seen yet.
    std::vector<std::pair<int32_t, int32_t>> PlanWay() const {
        const int32_t w = floorHeader.width, ht = floorHeader.height;
        std::vector<int32_t> from(static_cast<size_t>(w) * ht, -2);
        std::vector<int32_t> order;
        std::deque<int32_t> queue{robotRecord.cellZ * w + robotRecord.cellX};
        from[queue.front()] = -1;
        while (!queue.empty()) {
            const int32_t c = queue.front();
            queue.pop_front();
            order.push_back(c);
            static constexpr int32_t STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& s : STEPS) {
                const int32_t nx = c % w + s[0], nz = c / w + s[1];
                if (nx < 0 || nz < 0 || nx >= w || nz >= ht || from[nz * w + nx] != -2 || !Walkable(nx, nz))
                    continue;
                from[nz * w + nx] = c;
                queue.push_back(nz * w + nx);
            }
        }
        const bool armed = robotRecord.currentWeapon >= 0;
        const std::function<bool(int32_t, int32_t)> goals[] = {
            [&](int32_t x, int32_t z) {
                const uint8_t code =
                    GetMapCell(floorHeader, static_cast<int16_t>(x), static_cast<int16_t>(z))->pickupCode;
                return !armed && Known(x, z) && code >= PICKUP_WEAPON_FIRST && code <= PICKUP_WEAPON_LAST;
            },
            [&](int32_t x, int32_t z) { return Wanted(x, z); },
            [&](int32_t x, int32_t z) { return Known(x, z) && OpenableDoorBeside(x, z) >= 0; },
            [&](int32_t x, int32_t z) {
                return Known(x, z) &&
                       GetMapCell(floorHeader, static_cast<int16_t>(x), static_cast<int16_t>(z))->trigger ==
                           TRIGGER_NEXT_FLOOR;
            },
            [&](int32_t x, int32_t z) { return roomOf_[z * w + x] < DOOR_CELL_BASE && !Known(x, z); },
        };
        for (const auto& isGoal : goals) {
            for (int32_t c : order) {
                if (!isGoal(c % w, c / w)) continue;
                std::vector<std::pair<int32_t, int32_t>> way;
                for (int32_t at = c; from[at] != -1; at = from[at])
                    way.insert(way.begin(), {at % w, at / w});
                return way;
            }
        }
        return {};
    }

    // One step of the walk: through a door on the way, a locked door opened with its card or key
    // at the way's end, else toward the next cell's middle.
    void Walk() {
        const auto way = PlanWay();
        if (trace_ && (way.empty() ? -1 : way.back().first * 1000 + way.back().second) != lastGoal_) {
            lastGoal_ = way.empty() ? -1 : way.back().first * 1000 + way.back().second;
            Note(way.empty()
                     ? "nowhere to go"
                     : "going to " + std::to_string(way.back().first) + "," +
                           std::to_string(way.back().second) + " from " + std::to_string(robotRecord.cellX) +
                           "," + std::to_string(robotRecord.cellZ));
        }
        if (way.empty()) {
            const int16_t d = OpenableDoorBeside(robotRecord.cellX, robotRecord.cellZ);
            if (d >= 0) {
                const DoorRecord& door = floorHeader.doors[static_cast<size_t>(d)];
                if (!TurnToward(BearingTo(CentreX(door.cellX), CentreZ(door.cellZ)), TURN_PER_TICK / 2))
                    return;
                if (IsLockedDoor(d)) {
                    UseItem(floorHeader.elevatorDoor == d ? ELEVATOR_KEY_CODE : ITEM_ACCESS_CARD);
                    return;
                }
            }
            return Wait(100);
        }
        const auto [x, z] = way.front();
        const uint8_t b = CellByteAt(x, z);
        const double tx = CentreX(x), tz = CentreZ(z);
        if (b >= DOOR_CELL_BASE && b != CELL_WALL) {
            const DoorRecord& door = floorHeader.doors[b - DOOR_CELL_BASE];
            if (door.state != DOOR_OPEN) {
                if (!TurnToward(BearingTo(tx, tz), TURN_PER_TICK / 2)) return;
                if (door.state == DOOR_CLOSED) {
                    Note("door command");
                    h_.Key(VK_SPACE);
                }
                return Wait(100);
            }
        }
        if (!TurnToward(BearingTo(tx, tz), 12)) return;
        Hold(VK_UP, QUEST_TICK_MS);
    }

    testing_support::PlatformHarness& h_;
    std::mt19937_64 rng_;
    bool trace_;
    uint32_t startMs_;
    uint32_t waitMs_ = 0;
    uint32_t heldKey_ = 0;
    bool finished_ = false, started_ = false, startPressed_ = false;
    int16_t floor_ = 0;
    std::vector<uint8_t> roomOf_;
    std::vector<bool> knownRooms_;
    std::deque<Glance> glances_;
    bool aimDrawn_ = false;
    int32_t lastGoal_ = -2;
    int lookRoundTaps_ = 0;
    uint32_t waitAfterKey_ = 0;
    double aimError_ = 0;
    bool shotPending_ = false;
    int32_t scoreBeforeShot_ = 0;
    int shotKind_ = 0;
    Outcome outcome_;
};

using NewPlayerGames = QuestProgram;

// The sanitizer build runs several times slower: by default it plays fewer games.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t DEFAULT_SEEDS = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr uint64_t DEFAULT_SEEDS = 3;
#else
constexpr uint64_t DEFAULT_SEEDS = 5;
#endif
#else
constexpr uint64_t DEFAULT_SEEDS = 5;
#endif

TEST_F(NewPlayerGames, MostGamesOfANewPlayerGetThroughFloorsOneAndTwoOfLevelZero) {
    const uint64_t seeds = EnvNumber("VELKOR_NEW_PLAYER_SEEDS", DEFAULT_SEEDS);
    const uint64_t first = EnvNumber("VELKOR_NEW_PLAYER_FIRST_SEED", 1);
    uint64_t beaten = 0, reached2 = 0;
    double minutesTo2 = 0;
    for (uint64_t seed = first; seed < first + seeds; ++seed) {
        ResetAfterQuestRun(savedFolder);
        NewPlayer player(harness, seed);
        SetIdleHook([&] { player.Idle(); });
        EXPECT_EQ(Run(), 0);
        const Outcome& o = player.Result();
        std::printf(
            "new player: seed %llu: %s after %.1f min; floor 2 %s%.1f min; hits/shots: boss %d/%d, stingers "
            "%d/%d, "
            "ghosts %d/%d\n",
            static_cast<unsigned long long>(seed), o.end.c_str(), o.minutes, o.floor2 ? "after " : "never ",
            o.minutesToFloor2, o.hits[0], o.shots[0], o.hits[1], o.shots[1], o.hits[2], o.shots[2]);
        beaten += o.beaten;
        reached2 += o.floor2;
        if (o.floor2) minutesTo2 += o.minutesToFloor2;
    }
    std::printf(
        "new player: %llu of %llu games beat floors 1 and 2, %llu reached floor 2 (%.1f min on average)\n",
        static_cast<unsigned long long>(beaten), static_cast<unsigned long long>(seeds),
        static_cast<unsigned long long>(reached2), reached2 ? minutesTo2 / reached2 : 0.0);
    EXPECT_GT(beaten * 2, seeds) << "most games";
    EXPECT_TRUE(harness.boxes.empty());
}

}  // namespace
