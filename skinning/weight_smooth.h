#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "skinning/weight_locks.h"

class rgMesh;
class rgMeshNeighbours;

// A vertex of a mesh and how strongly an operation acts on it (0 to 1).
struct rgVertexAmount {
    int32_t index = 0;
    float amount = 0.0f;
};

// One smoothing pass: each listed vertex moves its shares toward the mean
// shares of its neighbour points by its amount (1: the mean itself); a
// point's shares are the mean of its bound vertices', and points with no
// bound vertex do not count. The vertex keeps
// its four strongest unlocked joints, the shares of locked joints and a sum
// of 1. Every vertex reads its neighbours as they were before the pass.
// Appends the indices of the vertices that changed to `changed` (may be
// null) and tells the mesh. Answers how many changed.
size_t SmoothVertexWeights(rgMesh& mesh, const rgMeshNeighbours& neighbours,
                           std::span<const rgVertexAmount> vertices, const rgWeightLocks& locks,
                           std::vector<int32_t>* changed = nullptr);
