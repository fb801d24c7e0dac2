/*
 * Swaps the side word in a joint name and maps each joint id to the joint bearing the swapped
 * name. MirrorJointName tries separated words first, then Left/Right glued to the rest at a change
 * of case; Of runs it on every joint and searches the scene's joints for the result.
 */
#include "skinning/joint_mirror.h"

#include <cctype>
#include <strings.h>
#include <vector>

#include "scene/rg_bone.h"
#include "scene/rg_scene.h"

namespace {

const char* const kSides[][2] = {
    {"L", "R"}, {"l", "r"}, {"Left", "Right"}, {"left", "right"}, {"LEFT", "RIGHT"}};

// The other side of a side word; null when `word` is none.
const char* OtherSide(const std::string& word) {
    for (const auto& pair : kSides) {
        if (word == pair[0]) return pair[1];
        if (word == pair[1]) return pair[0];
    }
    return nullptr;
}

bool IsSeparator(char c) {
    return c == '_' || c == '.' || c == '-' || c == ' ';
}

bool StartsWith(const std::string& s, const char* prefix, size_t& length) {
    length = std::char_traits<char>::length(prefix);
    return s.compare(0, length, prefix) == 0;
}

}  // namespace

std::string MirrorJointName(const std::string& name) {
    // Separated words: [begin, end) of each.
    std::vector<std::pair<size_t, size_t>> words;
    size_t start = 0;
    // A word ends at each separator and at the end of the name; runs between adjacent separators
    // or at either end add no word, so "Arm__L" gives Arm and L.
    for (size_t i = 0; i <= name.size(); ++i)
        if (i == name.size() || IsSeparator(name[i])) {
            if (i > start) words.emplace_back(start, i);
            start = i + 1;
        }
    // Taken only when the name has a separator, so a bare "L" or "Left" is never swapped: L is
    // skipped below as a single letter, and Left has nothing glued to it.
    if (words.size() > 1 || (words.size() == 1 && words[0].second - words[0].first < name.size())) {
        // The last word first, then the first, then those between.
        std::vector<size_t> order;
        order.push_back(words.size() - 1);
        if (words.size() > 1) order.push_back(0);
        for (size_t k = 1; k + 1 < words.size(); ++k) order.push_back(k);
        for (size_t k : order) {
            const auto [b, e] = words[k];
            if (const char* other = OtherSide(name.substr(b, e - b)))
                return name.substr(0, b) + other + name.substr(e);
        }
    }
    // "LeftArm", "leftArm", "ArmLeft", "armRight": glued at a change of case.
    for (const auto& pair : kSides) {
        for (int side = 0; side < 2; ++side) {
            const std::string word = pair[side];
            if (word.size() < 4) continue;  // single letters only when separated
            const std::string other = pair[1 - side];
            size_t length = 0;
            // Prefix form: the next character must be uppercase or a digit, so "LeftArm" becomes
            // "RightArm" while "Leftover" stays.
            if (StartsWith(name, word.c_str(), length) && name.size() > length &&
                (std::isupper(static_cast<unsigned char>(name[length])) ||
                 std::isdigit(static_cast<unsigned char>(name[length]))))
                return other + name.substr(length);
            // Suffix form: only capitalised side words, after a lowercase letter or a digit, so
            // "armRight" becomes "armLeft".
            if (name.size() > word.size() &&
                name.compare(name.size() - word.size(), word.size(), word) == 0 &&
                std::isupper(static_cast<unsigned char>(word[0])) &&
                (std::islower(static_cast<unsigned char>(name[name.size() - word.size() - 1])) ||
                 std::isdigit(static_cast<unsigned char>(name[name.size() - word.size() - 1]))))
                return name.substr(0, name.size() - word.size()) + other;
        }
    }
    return {};
}

rgJointMirrorMap rgJointMirrorMap::Of(rgScene& scene) {
    std::vector<rgBone*> joints;
    scene.ForEach([&](rgSceneNode* node) {
        if (rgBone* joint = ToBone(node)) joints.push_back(joint);
    });
    rgJointMirrorMap map;
    for (rgBone* joint : joints) {
        const std::string partner = MirrorJointName(joint->GetName());
        if (partner.empty()) continue;
        const rgBone* found = nullptr;
        // Exact case wins over any case, and each search takes the first match in walk order; when
        // no "arm_r" exists, "Arm_L" and "arm_l" both get "Arm_R", so the map need not be
        // symmetric.
        for (rgBone* other : joints)
            if (other->GetName() == partner) {
                found = other;
                break;
            }
        if (!found)
            for (rgBone* other : joints)
                if (strcasecmp(other->GetName().c_str(), partner.c_str()) == 0) {
                    found = other;
                    break;
                }
        if (found) map.Set(joint->GetId(), found->GetId());
    }
    return map;
}
