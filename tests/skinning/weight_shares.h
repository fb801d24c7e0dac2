/*
 * Provides test helpers that fill a vertex's influence slots in order from (joint, weight) pairs
 * and read a vertex back as a map from joint to share, as VertexShares reports it. SameShares
 * compares two such maps within a tolerance and lists what was got when they differ.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>

#include "skinning/vertex_weights.h"

// A vertex's weights as the tests speak of them: each joint's share.
using Shares = std::map<int, float>;

// The array holds kInfluences entries; only the first n returned are read, and a joint listed
// twice keeps the later share.
inline Shares SharesOf(const rgVertex& v) {
    Shares out;
    rgInfluence s[rgVertex::kInfluences];
    const int n = VertexShares(v, s);
    for (int i = 0; i < n; ++i) out[s[i].joint] = s[i].weight;
    return out;
}

// Equal size plus every expected joint within `tol` also means no extra joint is in `got`.
inline ::testing::AssertionResult SameShares(const Shares& got, const Shares& expected,
                                             float tol = 1e-5f) {
    bool same = got.size() == expected.size();
    for (const auto& [joint, share] : expected) {
        const auto it = got.find(joint);
        same = same && it != got.end() && std::fabs(it->second - share) <= tol;
    }
    if (same) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "got";
    for (const auto& [j, w] : got) failure << " " << j << ":" << w;
    return failure;
}

// Fills the slots in order with (joint, weight); the rest stay empty.
inline void Bind(rgVertex& v, std::initializer_list<std::pair<int, float>> slots) {
    // Cleared first, so slots past the given pairs are left empty rather than keeping older
    // influences.
    v.ClearInfluences();
    int k = 0;
    for (const auto& [joint, weight] : slots) {
        v.bone[k] = joint;
        v.weight[k++] = weight;
    }
}

inline rgVertex BoundVertex(std::initializer_list<std::pair<int, float>> slots) {
    rgVertex v;
    Bind(v, slots);
    return v;
}
