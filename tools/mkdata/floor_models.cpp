// The floor models, built from the floors' maps as drawn: one child per room (tag 100 + r) with
// its floor, ceiling and walls, and per door a panel (tag 300 + d) and a frame (tag 500 + d).
// A room's floor, ceiling, walls and pictures hang in a child of the room's clump, not on the
// room itself: the darkness dims the rooms' children, and the quest hangs the room's sprites
// beside it.
// One map cell is one unit; cell (x, z) spans x..x + 1 and -z..-(z + 1), the floor at y = 0.
//
// A room's floor, ceiling and walls are one-sided, facing into the room: from inside the room
// nothing changes, and the overview, which looks at the rooms from above and outside, sees into
// them instead of onto their ceilings and the backs of their walls.
//
// A doorway is a door cell between two rooms: its frame holds the cell's floor, a ceiling at the
// panel's top, the jambs that narrow the passage to 0.8 and, on both room sides, the trim around
// the opening and the lintel above it. The panel is a slab across the middle of the cell that
// rises into the lintel. Doors that the map does not draw (below the highest number) are inert:
// tiny pieces inside the corner wall, never shown.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "stage_source.h"

namespace mkdata {

namespace {

constexpr double JAMB = 0.1;          // the doorway's jambs narrow it by this much on each side
constexpr double PANEL_HALF = 0.04;   // half the panel's thickness
constexpr double PANEL_REACH = 0.04;  // the panel reaches into the jambs
// The look that the floor build gives every textured polygon of the floor anyway (highlight
// off), so that the model shows the same wherever it is drawn.
constexpr double AMBIENT = 0.05, DIFFUSE = 0.5;
constexpr double LIFT_PAD_MARGIN = 0.05, LIFT_PAD_HEIGHT = 0.02;
constexpr double PICTURE_LOW = 0.7, PICTURE_HIGH = 1.3, PICTURE_HALF_WIDTH = 0.32, PICTURE_OUT = 0.02;

struct Point {
    double x, y, z, u, v;
};

// One clump's polygons, grouped by texture, written with their vertices.
class ClumpWriter {
  public:
    explicit ClumpWriter(std::ostringstream& out) : out_(out) {}
    void Texture(const std::string& name) { out_ << "    Texture " << name << '\n'; }
    void OneSided(bool one) { out_ << "    Sides " << (one ? "One" : "Both") << '\n'; }
    void Quad(const Point& a, const Point& b, const Point& c, const Point& d) {
        for (const Point* p : {&a, &b, &c, &d})
            out_ << "    Vertex " << Num(p->x) << ' ' << Num(p->y) << ' ' << Num(p->z) << " UV " << Num(p->u)
                 << ' ' << Num(p->v) << '\n';
        out_ << "    Quad " << vertices_ + 1 << ' ' << vertices_ + 2 << ' ' << vertices_ + 3 << ' '
             << vertices_ + 4 << '\n';
        vertices_ += 4;
    }
    // A horizontal rectangle at height y, from (x0, z0) to (x1, z1) in map units (z grows south),
    // x0 <= x1 and z0 <= z1; its front faces up, or down when `down`.
    void Flat(double x0, double z0, double x1, double z1, double y, bool down = false) {
        const Point a{x0, y, -z0, x0, z0}, b{x1, y, -z0, x1, z0}, c{x1, y, -z1, x1, z1},
            d{x0, y, -z1, x0, z1};
        if (down)
            Quad(d, c, b, a);
        else
            Quad(a, b, c, d);
    }
    // An upright rectangle from map point (x0, z0) to (x1, z1), from y0 up to y1; the texture
    // repeats every unit along it and upwards. Its front faces to the left of the way from
    // (x0, z0) to (x1, z1) on the map as drawn, or to the right when `right`.
    void Upright(double x0, double z0, double x1, double z1, double y0, double y1, bool right = false) {
        const double length = (x1 - x0) + (z1 - z0);
        const Point a{x0, y0, -z0, 0, ROOM_HEIGHT - y0}, b{x1, y0, -z1, length, ROOM_HEIGHT - y0},
            c{x1, y1, -z1, length, ROOM_HEIGHT - y1}, d{x0, y1, -z0, 0, ROOM_HEIGHT - y1};
        if (right)
            Quad(b, a, d, c);
        else
            Quad(a, b, c, d);
    }
    // The same with the whole texture stretched over it once.
    void Picture(double x0, double z0, double x1, double z1, double y0, double y1) {
        Quad({x0, y0, -z0, 0, 1}, {x1, y0, -z1, 1, 1}, {x1, y1, -z1, 1, 0}, {x0, y1, -z0, 0, 0});
    }

  private:
    static std::string Num(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4g", v);
        return text;
    }
    std::ostringstream& out_;
    int vertices_ = 0;
};

class FloorGrid {
  public:
    FloorGrid(const FloorHeader& f, const FloorLook& look) : floor_(f), look_(look) {}
    int Width() const { return floor_.width; }
    int Height() const { return floor_.height; }
    uint8_t At(int x, int z) const {
        if (x < 0 || z < 0 || x >= floor_.width || z >= floor_.height) return CELL_WALL;
        return look_.occupancy[static_cast<size_t>(z) * floor_.width + static_cast<size_t>(x)];
    }
    bool IsRoom(int x, int z, int r) const { return At(x, z) == r; }
    bool IsDoor(int x, int z) const { return At(x, z) >= DOOR_CELL_BASE && At(x, z) != CELL_WALL; }

  private:
    const FloorHeader& floor_;
    const FloorLook& look_;
};

std::string ThemeTexture(const char* what, int theme) {
    return std::string(what) + std::to_string(theme);
}

// The room's floor and ceiling as rectangles of its cells, each grown right, then down.
void AddFlats(ClumpWriter& w, const FloorGrid& g, int room, int theme) {
    std::vector<std::vector<double>> rects;
    std::vector<bool> taken(static_cast<size_t>(g.Width()) * g.Height(), false);
    const auto free = [&](int x, int z) {
        return g.IsRoom(x, z, room) && !taken[static_cast<size_t>(z) * g.Width() + static_cast<size_t>(x)];
    };
    for (int z = 0; z < g.Height(); ++z) {
        for (int x = 0; x < g.Width(); ++x) {
            if (!free(x, z)) continue;
            int x1 = x;
            while (free(x1 + 1, z))
                ++x1;
            int z1 = z;
            for (bool grow = true; grow;) {
                for (int i = x; i <= x1 && grow; ++i)
                    grow = z1 + 1 < g.Height() && free(i, z1 + 1);
                if (grow) ++z1;
            }
            for (int j = z; j <= z1; ++j)
                for (int i = x; i <= x1; ++i)
                    taken[static_cast<size_t>(j) * g.Width() + static_cast<size_t>(i)] = true;
            rects.push_back({static_cast<double>(x), static_cast<double>(z), x1 + 1.0, z1 + 1.0});
        }
    }
    w.Texture(ThemeTexture("flr", theme));
    for (const auto& r : rects)
        w.Flat(r[0], r[1], r[2], r[3], 0);
    w.Texture(ThemeTexture("ceil", theme));
    for (const auto& r : rects)
        w.Flat(r[0], r[1], r[2], r[3], ROOM_HEIGHT, true);
}

// Walls where a room cell meets a wall cell (a door cell's side belongs to the door's frame),
// joined into runs along each edge.
void AddWalls(ClumpWriter& w, const FloorGrid& g, int room, int theme) {
    w.Texture(ThemeTexture("wall", theme));
    const auto walled = [&](int x, int z, int dx, int dz) {
        return g.IsRoom(x, z, room) && !g.IsRoom(x + dx, z + dz, room) && !g.IsDoor(x + dx, z + dz);
    };
    for (int z = 0; z < g.Height(); ++z) {
        for (int dz : {-1, 1}) {
            for (int x = 0; x < g.Width(); ++x) {
                if (!walled(x, z, 0, dz)) continue;
                int x1 = x;
                while (walled(x1 + 1, z, 0, dz))
                    ++x1;
                const double edge = dz < 0 ? z : z + 1.0;
                w.Upright(x, edge, x1 + 1.0, edge, 0, ROOM_HEIGHT, dz < 0);
                x = x1;
            }
        }
    }
    for (int x = 0; x < g.Width(); ++x) {
        for (int dx : {-1, 1}) {
            for (int z = 0; z < g.Height(); ++z) {
                if (!walled(x, z, dx, 0)) continue;
                int z1 = z;
                while (walled(x, z1 + 1, dx, 0))
                    ++z1;
                const double edge = dx < 0 ? x : x + 1.0;
                w.Upright(edge, z, edge, z1 + 1.0, 0, ROOM_HEIGHT, dx > 0);
                z = z1;
            }
        }
    }
}

// A texture animation's picture on the first wall beside its cell (north, east, south, west),
// standing a little out from the wall.
void AddPicture(ClumpWriter& w, const FloorGrid& g, const WallPicture& p) {
    w.Texture(p.texture);
    const double cx = p.x + 0.5, cz = p.z + 0.5, h = PICTURE_HALF_WIDTH;
    const double edge = 0.5 - PICTURE_OUT;
    if (g.At(p.x, p.z - 1) == CELL_WALL)
        w.Picture(cx - h, cz - edge, cx + h, cz - edge, PICTURE_LOW, PICTURE_HIGH);
    else if (g.At(p.x + 1, p.z) == CELL_WALL)
        w.Picture(cx + edge, cz - h, cx + edge, cz + h, PICTURE_LOW, PICTURE_HIGH);
    else if (g.At(p.x, p.z + 1) == CELL_WALL)
        w.Picture(cx + h, cz + edge, cx - h, cz + edge, PICTURE_LOW, PICTURE_HIGH);
    else
        w.Picture(cx - edge, cz + h, cx - edge, cz - h, PICTURE_LOW, PICTURE_HIGH);
}

// Map coordinates of a doorway, turned so that the passage runs along `along`: a point at
// distance a along the passage (0..1) and c across it (0..1).
struct Doorway {
    int x, z;
    bool alongX;  // the rooms lie west and east of the cell
    void Map(double a, double c, double& mx, double& mz) const {
        mx = x + (alongX ? a : c);
        mz = z + (alongX ? c : a);
    }
};

void DoorUpright(ClumpWriter& w, const Doorway& d, double a0, double c0, double a1, double c1, double y0,
                 double y1) {
    double x0, z0, x1, z1;
    d.Map(a0, c0, x0, z0);
    d.Map(a1, c1, x1, z1);
    w.Upright(x0, z0, x1, z1, y0, y1);
}

void AddDoorFrame(ClumpWriter& w, const Doorway& d, int theme) {
    w.Texture(ThemeTexture("trim", theme));
    w.Flat(d.x, d.z, d.x + 1.0, d.z + 1.0, 0);
    double x0, z0, x1, z1;
    d.Map(0, JAMB, x0, z0);
    d.Map(1, 1 - JAMB, x1, z1);
    w.OneSided(true);
    w.Flat(std::min(x0, x1), std::min(z0, z1), std::max(x0, x1), std::max(z0, z1), DOOR_HEIGHT, true);
    w.OneSided(false);
    // The jambs along the passage.
    DoorUpright(w, d, 0, JAMB, 1, JAMB, 0, DOOR_HEIGHT);
    DoorUpright(w, d, 0, 1 - JAMB, 1, 1 - JAMB, 0, DOOR_HEIGHT);
    // On each room side: the trim beside the opening and the lintel above it.
    for (double side : {0.0, 1.0}) {
        DoorUpright(w, d, side, 0, side, JAMB, 0, DOOR_HEIGHT);
        DoorUpright(w, d, side, 1 - JAMB, side, 1, 0, DOOR_HEIGHT);
        DoorUpright(w, d, side, 0, side, 1, DOOR_HEIGHT, ROOM_HEIGHT);
    }
}

void AddDoorPanel(ClumpWriter& w, const Doorway& d, const std::string& texture, int theme) {
    const double c0 = JAMB - PANEL_REACH, c1 = 1 - JAMB + PANEL_REACH;
    const double a0 = 0.5 - PANEL_HALF, a1 = 0.5 + PANEL_HALF;
    w.Texture(texture);
    for (double a : {a0, a1}) {
        double x0, z0, x1, z1;
        d.Map(a, c0, x0, z0);
        d.Map(a, c1, x1, z1);
        w.Picture(x0, z0, x1, z1, 0, DOOR_HEIGHT);
    }
    w.Texture(ThemeTexture("trim", theme));
    DoorUpright(w, d, a0, c0, a1, c0, 0, DOOR_HEIGHT);
    DoorUpright(w, d, a0, c1, a1, c1, 0, DOOR_HEIGHT);
    double x0, z0, x1, z1;
    d.Map(a0, c0, x0, z0);
    d.Map(a1, c1, x1, z1);
    w.Flat(std::min(x0, x1), std::min(z0, z1), std::max(x0, x1), std::max(z0, z1), DOOR_HEIGHT);
}

// The lift to the next floor: a marked square on the floor of its cell, a little above it. Its
// picture's top lies ahead of a robot that comes in through a door beside the cell (north of the
// cell when no door is beside it), so that its arrow points on and its word reads upright.
void AddLiftPad(ClumpWriter& w, const FloorGrid& g, int x, int z) {
    int fx = 0, fz = -1;  // the way in, on the map (z grows south)
    for (const auto& [dx, dz] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        if (g.IsDoor(x + dx, z + dz)) {
            fx = -dx;
            fz = -dz;
            break;
        }
    }
    const int rx = -fz, rz = fx;  // to the right of the way in
    const double half = 0.5 - LIFT_PAD_MARGIN;
    const auto corner = [&](double across, double along) {
        // across: -1 left .. 1 right; along: -1 behind .. 1 ahead
        const double mx = x + 0.5 + half * (across * rx + along * fx);
        const double mz = z + 0.5 + half * (across * rz + along * fz);
        return Point{mx, LIFT_PAD_HEIGHT, -mz, (across + 1) / 2, (1 - along) / 2};
    };
    w.Texture("liftpad");
    // Counter-clockwise seen from above, as the floor's own rectangles are.
    const Point a = corner(-1, 1), b = corner(1, 1), c = corner(1, -1), d = corner(-1, -1);
    w.Quad(a, b, c, d);
}

// An inert door: a speck inside the wall cell in the map's corner.
void AddInertPiece(ClumpWriter& w, int theme) {
    w.Texture(ThemeTexture("trim", theme));
    w.Picture(0.45, 0.5, 0.55, 0.5, 0.95, 1.05);
}

std::string PanelTexture(const FloorHeader& f, int door) {
    if (f.floorNumber == FLOOR_COUNT && door == 96) return "doorexit";
    if (door == f.elevatorDoor) return "doorlift";
    for (int16_t card : f.cardDoors)
        if (card == door) return "doorcard";
    return "door";
}

}  // namespace

std::string FloorModelScript(const FloorHeader& f, const FloorLook& look) {
    const FloorGrid g(f, look);
    std::ostringstream out;
    out << "# Floor " << f.floorNumber << ", written by mkdata from its map (tools/mkdata/stages).\n"
        << "# Rooms are tagged 100 + r, door panels 300 + d, door frames 500 + d.\n"
        << "ModelBegin\nClumpBegin\n  Surface " << AMBIENT << ' ' << DIFFUSE << " 0\n";
    for (int r = 0; r < f.roomCount; ++r) {
        out << "  ClumpBegin\n    Tag " << ROOM_TAG_BASE + r << "\n    # room " << static_cast<char>('a' + r)
            << "\n    ClumpBegin\n";
        ClumpWriter w(out);
        w.OneSided(true);
        AddFlats(w, g, r, look.theme);
        AddWalls(w, g, r, look.theme);
        for (const auto& [x, z] : look.liftPads)
            if (g.IsRoom(x, z, r)) AddLiftPad(w, g, x, z);
        w.OneSided(false);
        for (const WallPicture& p : look.pictures)
            if (g.IsRoom(p.x, p.z, r)) AddPicture(w, g, p);
        out << "    ClumpEnd\n  ClumpEnd\n";
    }
    for (int d = 0; d < f.doorCount; ++d) {
        const DoorRecord& door = f.doors[static_cast<size_t>(d)];
        const bool drawn = g.At(door.cellX, door.cellZ) == DOOR_CELL_BASE + d;
        const Doorway way{door.cellX, door.cellZ, g.At(door.cellX - 1, door.cellZ) < DOOR_CELL_BASE};
        out << "  ClumpBegin\n    Tag " << door.panelTag << "\n    # door " << d << (drawn ? "" : " (inert)")
            << ": panel\n";
        {
            ClumpWriter w(out);
            if (drawn)
                AddDoorPanel(w, way, PanelTexture(f, d), look.theme);
            else
                AddInertPiece(w, look.theme);
        }
        out << "  ClumpEnd\n  ClumpBegin\n    Tag " << door.frameTag << "\n    # door " << d << ": frame\n";
        {
            ClumpWriter w(out);
            if (drawn)
                AddDoorFrame(w, way, look.theme);
            else
                AddInertPiece(w, look.theme);
        }
        out << "  ClumpEnd\n";
    }
    out << "ClumpEnd\nModelEnd\n";
    return out.str();
}

}  // namespace mkdata
