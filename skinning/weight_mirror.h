#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "skinning/joint_mirror.h"
#include "skinning/weight_locks.h"

class rgMesh;

// Which vertices take the weights of their mirror image: every one, or only
// those on the negative side of the plane (taking from the positive side),
// or only those on the positive side.
enum class rgMirrorDirection { kBoth, kFromPositive, kFromNegative };

struct rgMirrorResult {
    size_t changed = 0;    // vertices whose weights changed
    size_t unmatched = 0;  // vertices with no vertex at their mirror image (left alone)
};

// The tolerance mirror images are matched within when none is given: a
// thousandth of the mesh's size (the diagonal of its box), at least 1e-6.
float DefaultMirrorTolerance(const rgMesh& mesh);

// Each listed vertex takes the shares of the vertex nearest its mirror image
// across the plane through the mesh's origin normal to `axis` (0, 1, 2 for
// x, y, z) when one lies within `tolerance`, with every joint replaced by
// its partner in `partners`; locked joints keep their shares. All vertices
// read the weights as they were before. Indices of changed vertices are
// appended to `changed` (may be null); the mesh is told.
rgMirrorResult MirrorVertexWeights(rgMesh& mesh, std::span<const int32_t> vertices, int axis,
                                   rgMirrorDirection direction, float tolerance,
                                   const rgJointMirrorMap& partners, const rgWeightLocks& locks,
                                   std::vector<int32_t>* changed = nullptr);
