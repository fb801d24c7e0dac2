#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "skinning/vertex_weights.h"

class rgMesh;

// New weights worked out for many vertices before any of them changes (so
// each reads its neighbours or its mirror image as they were), then given
// to them together.
struct rgPlannedWeights {
    int32_t index = 0;
    uint8_t count = 0;
    rgInfluence target[rgVertex::kInfluences];
};

// Gives each planned vertex its target (SetVertexWeights), appends the
// indices of those that changed to `changed` (may be null), tells the mesh
// and answers how many changed.
size_t ApplyPlannedWeights(rgMesh& mesh, std::span<rgPlannedWeights> plans,
                           const rgWeightLocks& locks, std::vector<int32_t>* changed);
