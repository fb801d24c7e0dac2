#pragma once

#include <string>
#include <unordered_map>

class rgScene;

// The name of a joint's mirror partner: the side word of the name swapped
// (L/R, l/r, Left/Right, left/right, LEFT/RIGHT). A side word counts as a
// separated word (by "_", ".", "-" or " ": "Arm_L", "L_Arm", "arm.l",
// "Upper Left Arm"), looked for last word first, or as "Left"/"Right" glued
// to the rest at a change of case ("LeftArm", "armRight"). Empty when the
// name has no side.
std::string MirrorJointName(const std::string& name);

// Each joint number's mirror partner in a scene: the joint named as
// MirrorJointName says (the first in walk order; exact case first, then any
// case). Joints without a side, or whose partner is missing, are their own.
class rgJointMirrorMap {
public:
    static rgJointMirrorMap Of(rgScene& scene);
    int Partner(int joint) const {
        const auto it = partner_.find(joint);
        return it == partner_.end() ? joint : it->second;
    }
    void Set(int joint, int partner) { partner_[joint] = partner; }

private:
    std::unordered_map<int, int> partner_;
};
