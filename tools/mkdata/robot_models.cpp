// The robot, part and dance models of the three robots, in the TEXTURES folder. Each part is a
// box in the colour of its part type; heads get two eyes on their front face, split out of the
// face itself so that the box stays the part's exact bounds (the workshop snaps parts by their
// bounding boxes).
#include "robot_models.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "data_tree.h"

namespace mkdata {

namespace {

struct Colour {
    float r, g, b;
};

struct RobotLook {
    Colour baseFrame;
    Colour eyes;
    std::vector<Colour> partTypes;  // part type k at index k - 1
};

// Robot 0 white and yellow, robot 1 olive green, robot 2 red and gold.
const std::vector<RobotLook>& RobotLooks() {
    static const std::vector<RobotLook> looks = {
        {{0.40f, 0.40f, 0.42f},
         {0.10f, 0.85f, 1.00f},
         {
             {0.30f, 0.40f, 0.70f},  // leg
             {0.95f, 0.75f, 0.15f},  // torso
             {0.90f, 0.45f, 0.10f},  // arm
             {0.30f, 0.30f, 0.32f},  // hand
             {0.85f, 0.88f, 0.90f},  // head
         }},
        {{0.35f, 0.33f, 0.30f},
         {1.00f, 0.60f, 0.10f},
         {
             {0.20f, 0.20f, 0.22f},  // track
             {0.45f, 0.50f, 0.30f},  // chassis
             {0.35f, 0.55f, 0.30f},  // torso
             {0.60f, 0.60f, 0.55f},  // shoulder
             {0.30f, 0.30f, 0.35f},  // cannon
             {0.55f, 0.70f, 0.40f},  // head
             {0.90f, 0.20f, 0.15f},  // antenna
             {0.20f, 0.80f, 0.95f},  // visor
         }},
        {{0.30f, 0.30f, 0.35f},
         {1.00f, 0.15f, 0.10f},
         {
             {0.25f, 0.25f, 0.30f},  // foot
             {0.55f, 0.20f, 0.20f},  // shin
             {0.70f, 0.25f, 0.20f},  // thigh
             {0.35f, 0.35f, 0.40f},  // pelvis
             {0.80f, 0.15f, 0.15f},  // torso
             {0.85f, 0.70f, 0.20f},  // shoulder
             {0.70f, 0.25f, 0.20f},  // upper arm
             {0.55f, 0.20f, 0.20f},  // forearm
             {0.75f, 0.75f, 0.80f},  // head
             {0.95f, 0.80f, 0.20f},  // antenna
             {0.30f, 0.90f, 1.00f},  // core
         }},
    };
    return looks;
}

std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

void Line(std::string& out, int depth, const std::string& text) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += text;
    out += '\n';
}

void SetColour(std::string& out, int depth, const Colour& c) {
    Line(out, depth, "Color " + Num(c.r) + " " + Num(c.g) + " " + Num(c.b));
}

void AddVertex(std::string& out, int depth, double x, double y, double z) {
    Line(out, depth, "Vertex " + Num(x) + " " + Num(y) + " " + Num(z));
}

// The robots are drawn mostly by their own light: the status overlay shows the robot in a scene
// without lights, and a lit view only adds a little. Each face of a box carries a share of its
// colour as if lit from above and in front, so that the boxes keep their shape either way.
constexpr const char* ROBOT_SURFACE = "Surface 0.9 0.3 0";
constexpr double FACE_TOP = 1.0, FACE_FRONT = 0.9, FACE_SIDE = 0.76, FACE_BACK = 0.68, FACE_BOTTOM = 0.56;

Colour FaceColour(const Colour& c, double share) {
    return {static_cast<float>(c.r * share), static_cast<float>(c.g * share),
            static_cast<float>(c.b * share)};
}

// A box centred on the clump's origin: vertices 1..8, six quads counter-clockwise seen from
// outside. With eyes, the front face (+z) is a grid of quads of which two are the eyes.
void AddBox(std::string& out, int depth, const float half[3], const Colour& colour, const Colour* eyes) {
    const double x = half[0], y = half[1], z = half[2];
    for (int corner = 0; corner < 8; ++corner) {
        const double sx = (corner == 1 || corner == 2 || corner == 5 || corner == 6) ? x : -x;
        const double sy = (corner == 2 || corner == 3 || corner == 6 || corner == 7) ? y : -y;
        AddVertex(out, depth, sx, sy, corner < 4 ? -z : z);
    }
    SetColour(out, depth, FaceColour(colour, FACE_BACK));
    Line(out, depth, "Quad 1 4 3 2");
    SetColour(out, depth, FaceColour(colour, FACE_SIDE));
    Line(out, depth, "Quad 1 5 8 4");
    Line(out, depth, "Quad 2 3 7 6");
    SetColour(out, depth, FaceColour(colour, FACE_BOTTOM));
    Line(out, depth, "Quad 1 2 6 5");
    SetColour(out, depth, FaceColour(colour, FACE_TOP));
    Line(out, depth, "Quad 4 8 7 3");
    SetColour(out, depth, FaceColour(colour, FACE_FRONT));
    if (!eyes) {
        Line(out, depth, "Quad 5 6 7 8");
        return;
    }
    const double xs[] = {-x, -0.6 * x, -0.15 * x, 0.15 * x, 0.6 * x, x};
    const double ys[] = {-y, 0.05 * y, 0.45 * y, y};
    for (double gy : ys)
        for (double gx : xs)
            AddVertex(out, depth, gx, gy, z);
    const auto corner = [](int column, int row) { return 9 + row * 6 + column; };
    const auto quad = [&](int column, int row) {
        return "Quad " + std::to_string(corner(column, row)) + " " + std::to_string(corner(column + 1, row)) +
               " " + std::to_string(corner(column + 1, row + 1)) + " " +
               std::to_string(corner(column, row + 1));
    };
    const auto isEye = [](int column, int row) { return row == 1 && (column == 1 || column == 3); };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column)
            if (!isEye(column, row)) Line(out, depth, quad(column, row));
    SetColour(out, depth, FaceColour(*eyes, FACE_FRONT));
    Line(out, depth, quad(1, 1));
    Line(out, depth, quad(3, 1));
}

bool LookFits(int robotIndex) {
    const auto& robots = RobotDesigns();
    const auto& looks = RobotLooks();
    if (robotIndex < 0 || static_cast<std::size_t>(robotIndex) >= robots.size() ||
        looks.size() != robots.size())
        return false;
    return looks[static_cast<std::size_t>(robotIndex)].partTypes.size() ==
           robots[static_cast<std::size_t>(robotIndex)].partTypes.size();
}

bool IsHead(const RobotDesign& robot, int16_t type) {
    return std::string(robot.partTypes[static_cast<std::size_t>(type - 1)].name) == "head";
}

// One tagged child: the box of a part of the type, placed at the centre.
void AddPartChild(std::string& out, int robotIndex, int16_t tag, int16_t type, const float center[3]) {
    const RobotDesign& robot = RobotDesigns()[static_cast<std::size_t>(robotIndex)];
    const RobotLook& look = RobotLooks()[static_cast<std::size_t>(robotIndex)];
    const Box box = PartTypeBox(robot, type);
    Line(out, 1, "ClumpBegin");
    Line(out, 2, "Tag " + std::to_string(tag));
    Line(out, 2, "Translate " + Num(center[0]) + " " + Num(center[1]) + " " + Num(center[2]));
    AddBox(out, 2, box.half, look.partTypes[static_cast<std::size_t>(type - 1)],
           IsHead(robot, type) ? &look.eyes : nullptr);
    Line(out, 1, "ClumpEnd");
}

std::string Header(const std::string& what) {
    return "# " + what +
           "\n# Written by mkdata from the robot table (tools/mkdata/robots.cpp).\nModelBegin\n";
}

}  // namespace

std::string RobotModelScript(int robotIndex) {
    if (!LookFits(robotIndex)) return {};
    const RobotDesign& robot = RobotDesigns()[static_cast<std::size_t>(robotIndex)];
    const RobotLook& look = RobotLooks()[static_cast<std::size_t>(robotIndex)];
    std::string out =
        Header(std::string("Robot \"") + robot.name + "\": tag 1 the base frame, tags 2..P the slots.");
    Line(out, 0, "ClumpBegin");
    Line(out, 1, ROBOT_SURFACE);
    const Box frame = SlotBox(robot, 1);
    Line(out, 1, "ClumpBegin");
    Line(out, 2, "Tag 1");
    Line(out, 2,
         "Translate " + Num(frame.center[0]) + " " + Num(frame.center[1]) + " " + Num(frame.center[2]));
    AddBox(out, 2, frame.half, look.baseFrame, nullptr);
    Line(out, 1, "ClumpEnd");
    for (std::size_t i = 0; i < robot.slots.size(); ++i) {
        const SlotDesign& slot = robot.slots[i];
        Line(out, 1, std::string("# ") + slot.name);
        AddPartChild(out, robotIndex, static_cast<int16_t>(i + 2), slot.partType, slot.center);
    }
    Line(out, 0, "ClumpEnd");
    Line(out, 0, "ModelEnd");
    return out;
}

std::string PartModelScript(int robotIndex, int16_t type) {
    if (!LookFits(robotIndex)) return {};
    const RobotDesign& robot = RobotDesigns()[static_cast<std::size_t>(robotIndex)];
    if (type < 1 || static_cast<std::size_t>(type) > robot.partTypes.size()) return {};
    const RobotLook& look = RobotLooks()[static_cast<std::size_t>(robotIndex)];
    const Box box = PartTypeBox(robot, type);
    std::string out = Header(std::string("Part type ") + std::to_string(type) + " (" +
                             robot.partTypes[static_cast<std::size_t>(type - 1)].name + ") of robot \"" +
                             robot.name + "\".");
    Line(out, 0, "ClumpBegin");
    Line(out, 1, ROBOT_SURFACE);
    AddBox(out, 1, box.half, look.partTypes[static_cast<std::size_t>(type - 1)],
           IsHead(robot, type) ? &look.eyes : nullptr);
    Line(out, 0, "ClumpEnd");
    Line(out, 0, "ModelEnd");
    return out;
}

std::string DanceModelScript(int robotIndex) {
    if (!LookFits(robotIndex)) return {};
    const RobotDesign& robot = RobotDesigns()[static_cast<std::size_t>(robotIndex)];
    std::string out = Header(std::string("Dance of robot \"") + robot.name +
                             "\": tag j the part of slot j + 1, placed by the animation's frames.");
    Line(out, 0, "ClumpBegin");
    Line(out, 1, ROBOT_SURFACE);
    for (int16_t part = 0; part < DancePartCount(robot); ++part) {
        const SlotDesign& slot = robot.slots[static_cast<std::size_t>(DanceSlotTag(part) - 2)];
        Line(out, 1, std::string("# ") + slot.name);
        AddPartChild(out, robotIndex, static_cast<int16_t>(part + 1), slot.partType, slot.center);
    }
    Line(out, 0, "ClumpEnd");
    Line(out, 0, "ModelEnd");
    return out;
}

bool WriteRobotModels(const DataTree& tree) {
    for (int r = 0; r < static_cast<int>(RobotDesigns().size()); ++r) {
        const std::string number = std::to_string(r + 1);
        const std::string robot = RobotModelScript(r), dance = DanceModelScript(r);
        if (robot.empty() || dance.empty()) {
            std::fprintf(stderr, "mkdata: robot %d: the colour table does not match the robot table\n", r);
            return false;
        }
        if (!WriteFileText(tree.textures() / ("r" + number + ".rwx"), robot) ||
            !WriteFileText(tree.textures() / ("r" + number + "anim.rwx"), dance))
            return false;
        const auto typeCount =
            static_cast<int16_t>(RobotDesigns()[static_cast<std::size_t>(r)].partTypes.size());
        for (int16_t type = 1; type <= typeCount; ++type) {
            const std::string name = "r" + number + "p" + std::to_string(type) + ".rwx";
            if (!WriteFileText(tree.textures() / name, PartModelScript(r, type))) return false;
        }
    }
    return true;
}

}  // namespace mkdata
