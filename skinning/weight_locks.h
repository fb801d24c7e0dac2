#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class rgScene;

// The joints whose weights are locked, by number: the weight brush and the
// weight commands never change such a joint's share of any vertex.
class rgWeightLocks {
public:
    rgWeightLocks() = default;
    // Every joint of the scene that is locked (a number several joints carry
    // counts as locked when any of them is).
    static rgWeightLocks Of(rgScene& scene);

    void Lock(int32_t joint) {
        const auto it = std::lower_bound(ids_.begin(), ids_.end(), joint);
        if (it == ids_.end() || *it != joint) ids_.insert(it, joint);
    }
    bool IsLocked(int32_t joint) const {
        return !ids_.empty() && std::binary_search(ids_.begin(), ids_.end(), joint);
    }
    bool Empty() const { return ids_.empty(); }

private:
    std::vector<int32_t> ids_;  // sorted
};
