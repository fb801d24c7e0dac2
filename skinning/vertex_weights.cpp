/*
 * Reads and edits one vertex's joint weights while keeping locked joints as they are. VertexShares
 * turns the slots into distinct joints with their shares of the sum; paint, limit, prune and move
 * build from those shares a target of unlocked joints and hand it to SetVertexWeights, which keeps
 * locked joints' shares and slots, scales the target into the room left and places it. Each edit
 * answers whether the vertex changed.
 */
#include "skinning/vertex_weights.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSlots = rgVertex::kInfluences;

// Slot by slot, so the same joints in other slots count as a change.
bool SameVertexWeights(const rgVertex& a, const rgVertex& b) {
    for (int k = 0; k < kSlots; ++k)
        if (a.bone[k] != b.bone[k] || !(a.weight[k] == b.weight[k])) return false;
    return true;
}

// Adds up repeated joints and drops what cannot take part; answers the new size.
size_t CleanTarget(std::span<rgInfluence> target, const rgWeightLocks& locks) {
    // Compacts in place, each joint at its first position; !(weight > 0) also drops NaN. Example:
    // (3, 0.2), (5, 0), (3, 0.1), (-1, 0.4) become (3, 0.3), answering 1.
    size_t n = 0;
    for (size_t i = 0; i < target.size(); ++i) {
        const rgInfluence e = target[i];
        if (e.joint < 0 || !(e.weight > 0.0f) || !std::isfinite(e.weight) ||
            locks.IsLocked(e.joint))
            continue;
        size_t j = 0;
        while (j < n && target[j].joint != e.joint) ++j;
        if (j < n)
            target[j].weight += e.weight;
        else
            target[n++] = e;
    }
    return n;
}

}  // namespace

double WeightSum(const rgVertex& v) {
    double sum = 0.0;
    for (int k = 0; k < kSlots; ++k)
        if (v.bone[k] >= 0) sum += v.weight[k];
    return sum;
}

float JointShare(const rgVertex& v, int32_t joint) {
    if (joint < 0) return 0.0f;
    const double sum = WeightSum(v);
    // Below kUnboundWeightSum, or NaN, the vertex is unbound and every share is 0; weights need
    // not sum to 1, as 2 and 2 give 0.5 each.
    if (!(sum >= kUnboundWeightSum)) return 0.0f;
    double w = 0.0;
    for (int k = 0; k < kSlots; ++k)
        if (v.bone[k] == joint) w += v.weight[k];
    return static_cast<float>(w / sum);
}

int VertexShares(const rgVertex& v, rgInfluence out[kSlots]) {
    const double sum = WeightSum(v);
    if (!(sum >= kUnboundWeightSum)) return 0;
    int n = 0;
    for (int k = 0; k < kSlots; ++k) {
        if (v.bone[k] < 0) continue;
        // Repeated joints merge in slot order: bones 4, 4, 7 with weights 1, 1, 2 give (4, 0.5)
        // and (7, 0.5).
        int j = 0;
        while (j < n && out[j].joint != v.bone[k]) ++j;
        const float share = static_cast<float>(v.weight[k] / sum);
        if (j < n) {
            out[j].weight += share;
        } else {
            out[n++] = {v.bone[k], share};
        }
    }
    return n;
}

bool SetVertexWeights(rgVertex& v, std::span<rgInfluence> target, const rgWeightLocks& locks) {
    const rgVertex before = v;
    rgInfluence shares[kSlots];
    const int count = VertexShares(v, shares);

    // The locked joints keep their shares and their first slots.
    rgVertex out;
    double lockedSum = 0.0;
    // Locked joints are read from the vertex itself; one repeated in several slots keeps only its
    // first slot, holding its merged share.
    for (int k = 0; k < kSlots; ++k) {
        const int32_t id = v.bone[k];
        if (id < 0 || !locks.IsLocked(id)) continue;
        bool placed = false;
        for (int j = 0; j < kSlots; ++j) placed = placed || out.bone[j] == id;
        if (placed) continue;
        float share = 0.0f;
        for (int i = 0; i < count; ++i)
            if (shares[i].joint == id) share = shares[i].weight;
        out.bone[k] = id;
        out.weight[k] = share;
        lockedSum += share;
    }
    int free = 0;
    for (int k = 0; k < kSlots; ++k) free += out.bone[k] < 0;

    // CleanTarget removes locked joints, so the target can never change them; it compacts and
    // reorders the caller's array.
    const size_t n = CleanTarget(target, locks);
    SortByWeight(target.data(), target.data() + n);
    // When targets outnumber free slots, only the first ones in SortByWeight's order are placed,
    // and their weights are rescaled without the rest.
    const size_t taken = std::min(n, static_cast<size_t>(free));
    double total = 0.0;
    for (size_t i = 0; i < taken; ++i) total += target[i].weight;
    const double room = 1.0 - lockedSum;
    // Locked joints alone would have to grow to a sum of 1: keep the vertex.
    if (lockedSum > 0.0 && room > 1e-6 && !(total > 0.0)) return false;
    // Example: a locked share of 0.4 and targets (5, 3) and (6, 1) give room 0.6 and total 4, so
    // joint 5 gets 0.45 and joint 6 gets 0.15. With no locked joint and nothing to place, every
    // slot ends empty.
    if (room > 0.0 && total > 0.0) {
        // A joint already in the vertex stays in its slot; new ones take the
        // first free slots.
        bool done[kSlots] = {false, false, false, false};
        for (size_t i = 0; i < taken; ++i)
            for (int k = 0; k < kSlots; ++k)
                if (out.bone[k] < 0 && v.bone[k] == target[i].joint) {
                    out.bone[k] = target[i].joint;
                    out.weight[k] = static_cast<float>(target[i].weight * room / total);
                    done[i] = true;
                    break;
                }
        for (size_t i = 0; i < taken; ++i) {
            if (done[i]) continue;
            for (int k = 0; k < kSlots; ++k)
                if (out.bone[k] < 0) {
                    out.bone[k] = target[i].joint;
                    out.weight[k] = static_cast<float>(target[i].weight * room / total);
                    break;
                }
        }
    }
    for (int k = 0; k < kSlots; ++k) {
        v.bone[k] = out.bone[k];
        v.weight[k] = out.bone[k] < 0 ? 0.0f : out.weight[k];
    }
    return !SameVertexWeights(before, v);
}

bool NormalizeVertex(rgVertex& v, const rgWeightLocks& locks) {
    const rgVertex before = v;
    const double sum = WeightSum(v);
    // Divides every slot by the sum, so the weights sum to 1. An unbound vertex holding a locked
    // joint is left alone; any other gets all weights 0 while its joints keep their slots.
    if (sum >= kUnboundWeightSum) {
        for (int k = 0; k < kSlots; ++k) v.weight[k] = static_cast<float>(v.weight[k] / sum);
    } else {
        for (int k = 0; k < kSlots; ++k)
            if (v.bone[k] >= 0 && locks.IsLocked(v.bone[k])) return false;
        for (float& w : v.weight) w = 0.0f;
    }
    return !SameVertexWeights(before, v);
}

bool PaintVertex(rgVertex& v, int32_t joint, float share, const rgWeightLocks& locks) {
    if (joint < 0 || locks.IsLocked(joint) || !std::isfinite(share)) return false;
    rgInfluence shares[kSlots];
    const int count = VertexShares(v, shares);
    double locked = 0.0;
    int lockedCount = 0;
    rgInfluence others[kSlots];
    int otherCount = 0;
    bool present = false;
    for (int i = 0; i < count; ++i) {
        if (locks.IsLocked(shares[i].joint)) {
            locked += shares[i].weight;
            ++lockedCount;
        } else if (shares[i].joint == joint) {
            present = true;
        } else {
            others[otherCount++] = shares[i];
        }
    }
    // A new joint needs a free slot; when every slot holds a joint, the weakest unlocked one gives
    // way.
    if (!present && lockedCount + otherCount == kSlots) {
        if (otherCount == 0) return false;  // four locked joints: no room to enter
        // The weakest unlocked joint gives way (the last of equal ones).
        int weakest = 0;
        for (int i = 1; i < otherCount; ++i)
            if (others[i].weight <= others[weakest].weight) weakest = i;
        others[weakest] = others[--otherCount];
    }
    // The joint gets `share` clamped to the room the locked joints leave, and the other unlocked
    // joints fill the rest in their proportions. Example: locked 0.2, A 0.3, B 0.1, the joint at
    // 0.4 painted to 0.5: room 0.8, scale 0.75, so A 0.225 and B 0.075.
    const double room = std::max(0.0, 1.0 - locked);
    double t = std::clamp(static_cast<double>(share), 0.0, room);
    double otherSum = 0.0;
    for (int i = 0; i < otherCount; ++i) otherSum += others[i].weight;
    rgInfluence target[kSlots];
    size_t n = 0;
    if (otherSum > 0.0) {
        const double scale = (room - t) / otherSum;
        for (int i = 0; i < otherCount; ++i)
            target[n++] = {others[i].joint, static_cast<float>(others[i].weight * scale)};
    } else if (present || t > 0.0) {
        t = room;  // nobody to give the rest to
    }
    if (t > 0.0) target[n++] = {joint, static_cast<float>(t)};
    // Painting 0 onto an unbound vertex changes nothing.
    if (n == 0 && count == 0) return false;
    return SetVertexWeights(v, std::span<rgInfluence>(target, n), locks);
}

bool LimitVertex(rgVertex& v, int n, const rgWeightLocks& locks) {
    rgInfluence shares[kSlots];
    const int count = VertexShares(v, shares);
    if (count <= n) return false;
    rgInfluence unlocked[kSlots];
    int u = 0, lockedCount = 0;
    for (int i = 0; i < count; ++i) {
        if (locks.IsLocked(shares[i].joint))
            ++lockedCount;
        else
            unlocked[u++] = shares[i];
    }
    // Locked joints count toward n but never leave. Example: unlocked shares 0.5, 0.3, 0.2 sorted
    // so and keep 2: the cut is 0.2, the kept become 0.3 and 0.1, which SetVertexWeights scales to
    // 0.75 and 0.25 of the room.
    const int keep = std::max(0, n - lockedCount);
    if (u <= keep) return false;
    SortByWeight(unlocked, unlocked + u);
    const float cut = unlocked[keep].weight;
    rgInfluence target[kSlots];
    float left = 0.0f;
    for (int i = 0; i < keep; ++i) {
        target[i] = {unlocked[i].joint, unlocked[i].weight - cut};
        left += target[i].weight;
    }
    // Kept shares all equal to the cut would vanish; then they stay as they were.
    if (!(left > 0.0f))
        for (int i = 0; i < keep; ++i) target[i] = unlocked[i];
    // With keep 0 the target is empty, which SetVertexWeights refuses while the locked shares sum
    // to more than 0 and clearly less than 1.
    return SetVertexWeights(v, std::span<rgInfluence>(target, static_cast<size_t>(keep)), locks);
}

bool PruneVertex(rgVertex& v, float threshold, const rgWeightLocks& locks) {
    rgInfluence shares[kSlots];
    const int count = VertexShares(v, shares);
    rgInfluence target[kSlots];
    size_t n = 0;
    int lockedCount = 0, strongest = -1;
    bool dropped = false;
    for (int i = 0; i < count; ++i) {
        if (locks.IsLocked(shares[i].joint)) {
            ++lockedCount;
            continue;
        }
        // The strongest unlocked joint, first of equal ones, stays when every unlocked share is
        // below the threshold, so pruning never strips a vertex's last unlocked joint.
        if (strongest < 0 || shares[i].weight > shares[strongest].weight) strongest = i;
        if (shares[i].weight >= threshold)
            target[n++] = shares[i];
        else
            dropped = true;
    }
    if (!dropped) return false;
    if (n == 0 && strongest >= 0) target[n++] = shares[strongest];
    return SetVertexWeights(v, std::span<rgInfluence>(target, n), locks);
}

bool MoveVertexWeight(rgVertex& v, int32_t from, int32_t to, const rgWeightLocks& locks) {
    if (from == to || from < 0 || to < 0) return false;
    rgInfluence shares[kSlots];
    const int count = VertexShares(v, shares);
    float moved = 0.0f;
    for (int i = 0; i < count; ++i)
        if (shares[i].joint == from) moved = shares[i].weight;
    if (!(moved > 0.0f)) {
        // A slot holding the joint with no weight still leaves.
        bool holds = false;
        for (int k = 0; k < kSlots; ++k) holds = holds || v.bone[k] == from;
        if (!holds) return false;
    }
    rgInfluence target[kSlots];
    size_t n = 0;
    bool added = false;
    for (int i = 0; i < count; ++i) {
        // Every unlocked joint but `from` keeps its share, with `to` adding the moved one;
        // SetVertexWeights rescales them into the room.
        if (shares[i].joint == from || locks.IsLocked(shares[i].joint)) continue;
        target[n] = shares[i];
        if (shares[i].joint == to) {
            target[n].weight += moved;
            added = true;
        }
        ++n;
    }
    if (!added && moved > 0.0f) target[n++] = {to, moved};
    // The joint takes the slot of the one it replaces.
    const rgVertex before = v;
    if (!added)
        for (int k = 0; k < kSlots; ++k)
            if (v.bone[k] == from) {
                v.bone[k] = to;
                break;
            }
    for (int k = 0; k < kSlots; ++k)
        if (v.bone[k] == from) v.bone[k] = -1;
    SetVertexWeights(v, std::span<rgInfluence>(target, n), locks);
    // Compared with the vertex as it came in, not with the renamed one SetVertexWeights saw.
    return !SameVertexWeights(before, v);
}
