#pragma once

#include <algorithm>
#include <cstdint>

#include "scene/rg_vertex.h"

// The weight view's colours: a joint's share of a vertex as a heat map from
// blue (0) through cyan, green (0.5) and yellow to red (1); a vertex bound
// to nothing in a grey no share has. Colours are RGBA bytes in memory order
// (what glColorPointer(4, GL_UNSIGNED_BYTE) reads).
struct rgHeatColour {
    uint8_t r, g, b, a;
    bool operator==(const rgHeatColour&) const = default;
};

inline constexpr rgHeatColour kUnboundHeatColour{140, 140, 140, 255};

inline rgHeatColour HeatColour(float share) {
    // NaN counts as 0.
    const float s = share > 0.0f ? std::min(share, 1.0f) : 0.0f;
    const float t = s * 4.0f;
    float r, g, b;
    if (t < 1.0f) {
        r = 0, g = t, b = 1;
    } else if (t < 2.0f) {
        r = 0, g = 1, b = 2.0f - t;
    } else if (t < 3.0f) {
        r = t - 2.0f, g = 1, b = 0;
    } else {
        r = 1, g = 4.0f - t, b = 0;
    }
    const auto byte = [](float c) { return static_cast<uint8_t>(c * 255.0f + 0.5f); };
    return {byte(r), byte(g), byte(b), 255};
}

// The colour of a vertex for the joint: its share (the slots holding the
// joint over the sum of the valid slots, as the deformation weighs them),
// or the unbound grey when its valid weights add up to (almost) nothing.
inline rgHeatColour VertexHeatColour(const rgVertex& v, int32_t joint) {
    float sum = 0.0f, w = 0.0f;
    for (int k = 0; k < rgVertex::kInfluences; ++k) {
        if (v.bone[k] < 0) continue;
        sum += v.weight[k];
        if (v.bone[k] == joint) w += v.weight[k];
    }
    if (!(static_cast<double>(sum) >= 0.0001)) return kUnboundHeatColour;
    return HeatColour(w / sum);
}
