#pragma once

#include <cstdint>
#include <span>

#include "scene/rg_vertex.h"
#include "skinning/weight_locks.h"

// The weight operations on one vertex's four slots. They work on shares: a
// joint's share of a vertex is the sum of its slot weights over the sum of
// every valid slot weight, the weight the deformation uses. Every operation
// leaves the vertex normalised (its weights add up to 1), keeps the share
// of each locked joint as it was, and never puts a joint in two slots.

struct rgInfluence {
    int32_t joint = -1;
    float weight = 0.0f;
};

// Sorts influences by weight, largest first; equal weights keep their order.
// (An insertion sort: the lists are a few entries long and this allocates
// nothing, as std::stable_sort may.)
inline void SortByWeight(rgInfluence* first, rgInfluence* last) {
    for (rgInfluence* i = first + (first != last); i < last; ++i) {
        const rgInfluence e = *i;
        rgInfluence* j = i;
        for (; j > first && (j - 1)->weight < e.weight; --j) *j = *(j - 1);
        *j = e;
    }
}

// The sum of the valid slot weights below which a vertex counts as bound to
// nothing (the deformation leaves it in place).
constexpr double kUnboundWeightSum = 0.0001;

// Sum of the weights of the slots holding a joint (id >= 0).
double WeightSum(const rgVertex& v);
// The joint's share of the vertex (0 when absent or unbound).
float JointShare(const rgVertex& v, int32_t joint);
// The vertex's influences as shares, one entry per joint in slot order;
// answers the count (at most four). An unbound vertex has none.
int VertexShares(const rgVertex& v, rgInfluence out[rgVertex::kInfluences]);

// Gives the unlocked joints of the vertex the weights of `target` (any
// weights: only their proportions count; entries of locked joints, of
// negative ids and of weights not above 0 are ignored; repeated joints are
// added up). The locked joints keep their shares; the strongest target
// joints take the slots left and share what the locked joints leave, in the
// target's proportions. Joints already in the vertex keep their slots. A
// target with nothing for the unlocked joints while locked ones leave room
// would make the locked shares grow: the vertex is then left as it is.
// `target` is reordered. True when the vertex changed.
bool SetVertexWeights(rgVertex& v, std::span<rgInfluence> target, const rgWeightLocks& locks);

// Divides every weight by the sum (shares stay as they are). A vertex whose
// sum is below kUnboundWeightSum gets all weights 0, unless a locked joint
// is in it (then it is left alone). True when the vertex changed.
bool NormalizeVertex(rgVertex& v, const rgWeightLocks& locks);

// The joint's share becomes `share` (clamped to what the locked joints
// leave); the other unlocked joints give or take the difference in
// proportion. A joint that enters a vertex whose four slots are full takes
// the slot of the weakest unlocked joint. The only unlocked joint of a
// vertex holds everything the locked ones leave. A locked joint, or a vertex
// full of locked joints, is left as it is. True when the vertex changed.
bool PaintVertex(rgVertex& v, int32_t joint, float share, const rgWeightLocks& locks);

// At most `n` influences: the (n+1)th largest unlocked share is taken from
// the n - (locked joints) strongest before the rest is dropped, so weights
// fade out instead of jumping (when that leaves nothing, because of ties,
// the strongest keep their shares as they are). A vertex whose locked
// joints alone reach `n` while they share it with others is left as it is.
// True when the vertex changed.
bool LimitVertex(rgVertex& v, int n, const rgWeightLocks& locks);

// Drops unlocked influences whose share is below `threshold`; the strongest
// unlocked one stays when all would go. True when the vertex changed.
bool PruneVertex(rgVertex& v, float threshold, const rgWeightLocks& locks);

// The share of `from` goes to `to` (which enters the vertex in its slot).
// Both must be unlocked; the caller checks. True when the vertex changed.
bool MoveVertexWeight(rgVertex& v, int32_t from, int32_t to, const rgWeightLocks& locks);
