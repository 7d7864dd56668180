// The keyframe animation archive "resource.006": one dance per robot, "r1anim" to "r3anim", each
// driving the parts of its dance model "r<R>anim.rwx" (robot_models.h). A frame holds, per part,
// the part's whole placement in the robot's frame: its slot's translation, a move of its own
// (arms wave, legs step), then the body's sway, bob and turn about the robot's origin.
// Frame 0 and the last frame are the rest pose, so that the loop from the last frame back to
// frame 1 runs on without a jump.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "data_tree.h"
#include "robot_models.h"
#include "shell/animation_archive.h"

namespace mkdata {

namespace {

static_assert(12 * 4 == ANIMATION_MATRIX_SIZE, "a stored matrix is 12 floats");

// The dance steps every 10 ms through twice its frames: 150 frames dance for 3 seconds.
constexpr int16_t DANCE_FRAMES = 150;
constexpr double PI = 3.14159265358979323846;

// Row vectors: rows 0-2 the images of the axes, row 3 the translation.
using Matrix = std::array<std::array<double, 3>, 4>;

Matrix Translation(double x, double y, double z) {
    return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {x, y, z}}};
}

// Right-hand rotations by degrees.
Matrix RotationY(double degrees) {
    const double c = std::cos(degrees * PI / 180), s = std::sin(degrees * PI / 180);
    return {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}, {0, 0, 0}}};
}

Matrix RotationZ(double degrees) {
    const double c = std::cos(degrees * PI / 180), s = std::sin(degrees * PI / 180);
    return {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}, {0, 0, 0}}};
}

// a then b: a point is moved by a first.
Matrix Then(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            double v = r == 3 ? b[3][c] : 0.0;
            for (int k = 0; k < 3; ++k)
                v += a[r][k] * b[k][c];
            out[r][c] = v;
        }
    }
    return out;
}

// The part's placement at phase p (0 at rest, 1 at rest again after one whole loop). Parts
// beside the body above the hips (arms and what they carry) rise and fall in turn; parts below
// them off the middle (legs, tracks) swing forward and back in turn; the whole robot sways,
// bobs and makes one full turn.
Matrix DancePose(const float center[3], double p) {
    const double beat = std::sin(4 * PI * p);
    double lift = 0, swing = 0;
    if (center[1] > -0.5f) {
        if (center[0] > 0.2f || center[0] < -0.2f) lift = (center[0] > 0 ? 0.1 : -0.1) * beat;
    } else if (center[0] > 0.05f || center[0] < -0.05f) {
        swing = (center[0] > 0 ? 0.08 : -0.08) * beat;
    }
    const Matrix sway = RotationZ(8 * std::sin(4 * PI * p));
    const Matrix bob = Translation(0, 0.08 * std::fabs(std::sin(6 * PI * p)), 0);
    const Matrix body = Then(Then(sway, bob), RotationY(360 * p));
    return Then(Translation(center[0], center[1] + lift, center[2] + swing), body);
}

void AppendFloat(std::vector<uint8_t>& out, double v) {
    const float f = static_cast<float>(v);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    AppendLe32(out, bits);
}

// The animation entry: F, K, then per frame per part the 4 x 3 matrix.
std::vector<uint8_t> DanceEntry(const RobotDesign& robot) {
    const int16_t parts = DancePartCount(robot);
    std::vector<uint8_t> out;
    AppendLe16(out, static_cast<uint32_t>(DANCE_FRAMES));
    AppendLe16(out, static_cast<uint32_t>(parts));
    for (int16_t frame = 0; frame < DANCE_FRAMES; ++frame) {
        const double p = static_cast<double>(frame) / (DANCE_FRAMES - 1);
        for (int16_t part = 0; part < parts; ++part) {
            const SlotDesign& slot = robot.slots[static_cast<std::size_t>(DanceSlotTag(part) - 2)];
            const Matrix m = DancePose(slot.center, p);
            for (const auto& row : m)
                for (double v : row)
                    AppendFloat(out, v);
        }
    }
    return out;
}

std::vector<uint8_t> BuildAnimationArchive() {
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> entries;
    for (std::size_t r = 0; r < RobotDesigns().size(); ++r) {
        names.push_back("r" + std::to_string(r + 1) + "anim");
        entries.push_back(DanceEntry(RobotDesigns()[r]));
    }
    std::size_t indexSize = 2;
    for (const std::string& name : names)
        indexSize += 10 + name.size();
    std::vector<uint8_t> file;
    AppendLe16(file, static_cast<uint32_t>(names.size()));
    auto offset = static_cast<int32_t>(indexSize);
    for (std::size_t i = 0; i < names.size(); ++i) {
        AppendLe32(file, static_cast<uint32_t>(offset));
        AppendLe32(file, static_cast<uint32_t>(entries[i].size()));  // unused by the game: the entry's size
        AppendLe16(file, static_cast<uint32_t>(names[i].size()));
        file.insert(file.end(), names[i].begin(), names[i].end());
        offset += static_cast<int32_t>(entries[i].size());
    }
    for (const auto& entry : entries)
        file.insert(file.end(), entry.begin(), entry.end());
    return file;
}

}  // namespace

bool WriteAnimationArchive(const DataTree& tree) {
    const std::vector<uint8_t> file = BuildAnimationArchive();
    return WriteFileBytes(tree.resource() / "resource.006", file.data(), file.size());
}

}  // namespace mkdata
