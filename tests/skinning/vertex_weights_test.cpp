/*
 * Runs each weight operation in table form against a fresh copy of a vertex built from (joint,
 * weight) slots, with a lock set built from a joint list. Every result is checked by HasShares,
 * which first rejects a joint that sits in more than one slot and a bound vertex whose weights do
 * not add up to 1, and then compares the shares read back through SharesOf with the expected map
 * within 1e-5. The cases pin down how unlocked joints give and take weight in proportion, how
 * locked joints keep their share, and which joint gives way when slots run out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "skinning/vertex_weights.h"
#include "tests/skinning/weight_shares.h"

namespace {

// Slots are filled in the order given, so a case's first pair lands in slot 0, which the
// slot-keeping checks rely on.
rgVertex Vertex(std::initializer_list<std::pair<int, float>> slots) {
    return BoundVertex(slots);
}

// An empty list gives a lock set with nothing locked.
rgWeightLocks Locked(std::initializer_list<int> joints) {
    rgWeightLocks locks;
    for (int j : joints) locks.Lock(j);
    return locks;
}

// The shares match, every joint sits in one slot, and a vertex with any
// influence adds up to 1.
::testing::AssertionResult HasShares(const rgVertex& v, const Shares& expected) {
    // Counts the slots each joint fills, so a joint left in two slots is caught here even if the
    // shares read back would look right.
    std::map<int, int> slots;
    double sum = 0;
    for (int k = 0; k < rgVertex::kInfluences; ++k)
        if (v.bone[k] >= 0) {
            ++slots[v.bone[k]];
            sum += v.weight[k];
        }
    for (const auto& [joint, count] : slots)
        if (count > 1)
            return ::testing::AssertionFailure()
                   << "joint " << joint << " in " << count << " slots";
    // An unbound vertex has no slots and skips the sum check, so an expected empty share map can
    // pass.
    if (!slots.empty() && std::fabs(sum - 1.0) > 1e-5)
        return ::testing::AssertionFailure() << "weights add up to " << sum;
    // Shares are compared only after the slot and sum checks pass; the text lists what was got, as
    // " joint:weight", for the failure message.
    const Shares got = SharesOf(v);
    std::string text;
    for (const auto& [j, w] : got) text += " " + std::to_string(j) + ":" + std::to_string(w);
    // Size is checked first because the loop below visits only expected joints and would miss an
    // extra one in the result.
    if (got.size() != expected.size()) return ::testing::AssertionFailure() << "shares" << text;
    for (const auto& [joint, share] : expected) {
        const auto it = got.find(joint);
        if (it == got.end() || std::fabs(it->second - share) > 1e-5)
            return ::testing::AssertionFailure() << "shares" << text;
    }
    return ::testing::AssertionSuccess();
}

// One paint: joint `joint` is set to `share` on a copy of `before` with `locked` joints held, then
// compared with `after`; `changes` is what PaintVertex must return.
struct PaintCase {
    const char* name;
    rgVertex before;
    std::initializer_list<int> locked;
    int joint;
    float share;
    Shares after;
    bool changes;
};

// Worked example, "a locked joint keeps its share": joint 1 goes from .4 to .6, joint 2 is locked
// at .3, so joint 3 is left with 1 - .6 - .3 = .1. In the clamped case .9 is cut to the .7 the
// lock leaves, and joint 3 drops to 0 and leaves the vertex.
TEST(VertexWeights, PaintGivesAndTakesInProportionAndKeepsLockedShares) {
    const PaintCase cases[] = {
        {"others give in proportion",
         Vertex({{1, .4f}, {2, .3f}, {3, .3f}}),
         {},
         1,
         .6f,
         {{1, .6f}, {2, .2f}, {3, .2f}},
         true},
        {"others take in proportion",
         Vertex({{1, .4f}, {2, .4f}, {3, .2f}}),
         {},
         1,
         .1f,
         {{1, .1f}, {2, .6f}, {3, .3f}},
         true},
        {"a locked joint keeps its share",
         Vertex({{1, .4f}, {2, .3f}, {3, .3f}}),
         {2},
         1,
         .6f,
         {{1, .6f}, {2, .3f}, {3, .1f}},
         true},
        {"clamped to what the locked joints leave",
         Vertex({{1, .4f}, {2, .3f}, {3, .3f}}),
         {2},
         1,
         .9f,
         {{1, .7f}, {2, .3f}},
         true},
        {"painting to 0 removes the joint",
         Vertex({{1, .5f}, {2, .5f}}),
         {},
         1,
         0.0f,
         {{2, 1}},
         true},
        {"entering a full vertex: the weakest gives way",
         Vertex({{2, .4f}, {3, .3f}, {4, .2f}, {5, .1f}}),
         {},
         1,
         .2f,
         {{1, .2f}, {2, .4f / .9f * .8f}, {3, .3f / .9f * .8f}, {4, .2f / .9f * .8f}},
         true},
        {"the weakest unlocked gives way",
         Vertex({{2, .4f}, {3, .3f}, {4, .2f}, {5, .1f}}),
         {5},
         1,
         .2f,
         {{1, .2f}, {2, .7f * 4 / 7}, {3, .7f * 3 / 7}, {5, .1f}},
         true},
        {"no room among four locked joints",
         Vertex({{2, .4f}, {3, .3f}, {4, .2f}, {5, .1f}}),
         {2, 3, 4, 5},
         1,
         .2f,
         {{2, .4f}, {3, .3f}, {4, .2f}, {5, .1f}},
         false},
        {"the only joint holds everything", Vertex({{1, 1}}), {}, 1, .3f, {{1, 1}}, false},
        {"the only unlocked joint takes the rest",
         Vertex({{1, 2}, {2, 2}}),
         {2},
         1,
         .3f,
         {{1, .5f}, {2, .5f}},
         true},
        {"an unbound vertex joins the joint", Vertex({}), {}, 1, .2f, {{1, 1}}, true},
        {"subtracting from an unbound vertex does nothing", Vertex({}), {}, 1, 0.0f, {}, false},
        {"a locked joint is not painted",
         Vertex({{1, .4f}, {2, .6f}}),
         {1},
         1,
         .9f,
         {{1, .4f}, {2, .6f}},
         false},
        {"raw weights become shares",
         Vertex({{1, 2}, {2, 6}}),
         {},
         1,
         .25f,
         {{1, .25f}, {2, .75f}},
         true},
    };
    // Each case paints a copy, so the const table is never changed; SCOPED_TRACE names the failing
    // case.
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.name);
        rgVertex v = c.before;
        // The return value matters as much as the shares: a locked target, four locked joints with
        // no free slot, and a lone joint already holding everything must all report no change.
        EXPECT_EQ(PaintVertex(v, c.joint, c.share, Locked(c.locked)), c.changes);
        EXPECT_TRUE(HasShares(v, c.after));
    }
}

// Worked example, "limit counts locked joints": joint 4 is locked and fills one of the two allowed
// slots, so only joint 1 stays beside it and takes all of the unlocked .9.
TEST(VertexWeights, LimitPruneMoveAndNormalize) {
    const rgVertex four = Vertex({{1, .4f}, {2, .3f}, {3, .2f}, {4, .1f}});
    struct Case {
        const char* name;
        rgVertex before;
        std::initializer_list<int> locked;
        // A plain function pointer; the captureless lambdas in the table convert to it.
        bool (*op)(rgVertex&, const rgWeightLocks&);
        Shares after;
    };
    // For the locked prune case, joint 4 keeps .1 although it is under the .15 threshold, and the
    // other .9 is split 4:3:2 among joints 1 to 3.
    const Case cases[] = {
        {"limit 2 subtracts the third share first",
         four,
         {},
         [](rgVertex& v, const rgWeightLocks& l) { return LimitVertex(v, 2, l); },
         {{1, 2.0f / 3}, {2, 1.0f / 3}}},
        {"limit 1",
         four,
         {},
         [](rgVertex& v, const rgWeightLocks& l) { return LimitVertex(v, 1, l); },
         {{1, 1}}},
        {"limit with ties keeps the strongest as they are",
         Vertex({{1, .3f}, {2, .3f}, {3, .3f}, {4, .1f}}),
         {},
         [](rgVertex& v, const rgWeightLocks& l) { return LimitVertex(v, 2, l); },
         {{1, .5f}, {2, .5f}}},
        {"limit counts locked joints and keeps them",
         four,
         {4},
         [](rgVertex& v, const rgWeightLocks& l) { return LimitVertex(v, 2, l); },
         {{1, .9f}, {4, .1f}}},
        {"limit leaves fewer influences alone",
         Vertex({{1, .5f}, {2, .5f}}),
         {},
         [](rgVertex& v, const rgWeightLocks& l) { return LimitVertex(v, 3, l); },
         {{1, .5f}, {2, .5f}}},
        {"prune drops the small share",
         four,
         {},
         [](rgVertex& v, const rgWeightLocks& l) { return PruneVertex(v, .15f, l); },
         {{1, .4f / .9f}, {2, .3f / .9f}, {3, .2f / .9f}}},
        {"prune keeps a locked small share",
         four,
         {4},
         [](rgVertex& v, const rgWeightLocks& l) { return PruneVertex(v, .15f, l); },
         {{1, .9f * 4 / 9}, {2, .9f * 3 / 9}, {3, .9f * 2 / 9}, {4, .1f}}},
        {"prune never unbinds a vertex",
         Vertex({{1, .4f}, {2, .3f}, {3, .3f}}),
         {},
         [](rgVertex& v, const rgWeightLocks& l) { return PruneVertex(v, .5f, l); },
         {{1, 1}}},
        {"move adds to a joint already there",
         Vertex({{1, .4f}, {2, .3f}, {3, .3f}}),
         {},
         [](rgVertex& v, const rgWeightLocks& l) { return MoveVertexWeight(v, 1, 2, l); },
         {{2, .7f}, {3, .3f}}},
        {"move brings a new joint in",
         Vertex({{1, .4f}, {2, .6f}}),
         {},
         [](rgVertex& v, const rgWeightLocks& l) { return MoveVertexWeight(v, 1, 5, l); },
         {{5, .4f}, {2, .6f}}},
        {"normalize",
         Vertex({{1, .2f}, {2, .6f}}),
         {},
         [](rgVertex& v, const rgWeightLocks& l) { return NormalizeVertex(v, l); },
         {{1, .25f}, {2, .75f}}},
        {"normalize keeps locked shares",
         Vertex({{1, 1}, {2, 3}}),
         {1},
         [](rgVertex& v, const rgWeightLocks& l) { return NormalizeVertex(v, l); },
         {{1, .25f}, {2, .75f}}},
    };
    // The operation's return value is ignored here; only the shares are checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rgVertex v = c.before;
        c.op(v, Locked(c.locked));
        EXPECT_TRUE(HasShares(v, c.after));
    }
    // Move keeps the new joint in the slot of the old one.
    rgVertex moved = Vertex({{1, .4f}, {2, .6f}});
    // Joint 1 sat in slot 0, so joint 5 must take slot 0 rather than the first free one.
    MoveVertexWeight(moved, 1, 5, {});
    EXPECT_EQ(moved.bone[0], 5);
    // A vertex whose weights add up to nothing loses them, unless a locked joint is in it.
    rgVertex empty = Vertex({{1, 0}, {2, 0.00001f}});
    // The weights add up to .00001, which counts as nothing, so weight[1] must become 0.
    NormalizeVertex(empty, {});
    EXPECT_EQ(empty.weight[1], 0.0f);
    rgVertex lockedEmpty = Vertex({{1, 0}, {2, 0.00001f}});
    // With joint 1 locked, the call reports no change and leaves the small weight as it was.
    EXPECT_FALSE(NormalizeVertex(lockedEmpty, Locked({1})));
    EXPECT_EQ(lockedEmpty.weight[1], 0.00001f);
}

TEST(VertexWeights, SetVertexWeightsMergesRepeatsKeepsSlotsAndTheStrongest) {
    // A joint held in two slots counts once, with both weights.
    rgVertex v = Vertex({{1, .2f}, {1, .2f}, {2, .6f}});
    EXPECT_FLOAT_EQ(JointShare(v, 1), .4f);
    // Joint 2 appears twice and counts as 1 + 2 = 3 against joint 3's 1, giving .75 and .25; the
    // entries with joint -1 and with weight 0 add nothing.
    rgInfluence target[] = {{2, 1}, {3, 1}, {2, 2}, {-1, 5}, {4, 0}};
    EXPECT_TRUE(SetVertexWeights(v, target, {}));
    EXPECT_TRUE(HasShares(v, {{2, .75f}, {3, .25f}}));
    EXPECT_EQ(v.bone[2], 2);  // joint 2 stays in its slot

    // More than the free slots: the strongest, renormalised.
    rgVertex w = Vertex({{9, 1}});
    rgInfluence many[] = {{1, .1f}, {2, .4f}, {3, .2f}, {4, .2f}, {5, .1f}};
    // Joint 9 is locked at the whole weight, so none of the five targets get in.
    SetVertexWeights(w, many, Locked({9}));
    EXPECT_TRUE(HasShares(w, {{9, 1}}));  // a locked joint with everything leaves no room
    rgVertex x = Vertex({{9, .2f}, {8, .8f}});
    rgInfluence more[] = {{1, .1f}, {2, .4f}, {3, .2f}, {4, .2f}, {5, .1f}};
    // Joint 9 is locked at .2 and keeps its slot, leaving three; the strongest targets, 2 (.4), 3
    // (.2) and 4 (.2), fill them and share the remaining .8 as .5, .25 and .25, while the unlocked
    // joint 8 is dropped.
    SetVertexWeights(x, more, Locked({9}));
    EXPECT_TRUE(HasShares(x, {{9, .2f}, {2, .8f * .5f}, {3, .8f * .25f}, {4, .8f * .25f}}));
}

}  // namespace
