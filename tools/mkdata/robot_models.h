// The robots' models, written as ".rwx" model scripts from the robot table (robots.h), so that
// their geometry is the boxes of the parts database:
//   "r<R>.rwx"      the robot: an empty root, child tag 1 the base frame, child tag t (2..P) the
//                   slot t; the quest's robot too (its part i is child i + 2)
//   "r<R>p<k>.rwx"  part type k: its box centred on the model's origin, one clump, no tag
//   "r<R>anim.rwx"  the dance model: child tag j (1..P - 1) the part of slot j + 1, no base frame
// R is the robot number, robot index + 1. Every part's box is centred on its clump's origin and
// placed by the clump's translation.
#pragma once

#include <cstdint>
#include <string>

#include "robots.h"

namespace mkdata {

// The slot tag that dance part j (0-based; the model's child tagged j + 1) shows.
constexpr int16_t DanceSlotTag(int16_t part) {
    return static_cast<int16_t>(part + 2);
}
inline int16_t DancePartCount(const RobotDesign& robot) {
    return static_cast<int16_t>(robot.slots.size());
}

// The scripts; empty when the robot's colour table does not fit its design.
std::string RobotModelScript(int robotIndex);
std::string PartModelScript(int robotIndex, int16_t type);
std::string DanceModelScript(int robotIndex);

}  // namespace mkdata
