#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/vector3.h"
#include "skinning/weight_locks.h"
#include "skinning/weight_smooth.h"

class rgMesh;
class rgMeshNeighbours;

// What a dab of the weight brush does to the current joint's share of each
// vertex under it, scaled by the brush's falloff f there:
//   Add:      share + strength * f
//   Subtract: share - strength * f
//   Replace:  share + (strength - share) * f   (paints the value `strength`)
//   Smooth:   every share moves toward the mean of the neighbours' shares
//             by strength * f
enum class rgPaintMode { kAdd, kSubtract, kReplace, kSmooth };

// "add", "subtract", "replace", "smooth" (any case); false for other names.
bool PaintModeFromName(const std::string& name, rgPaintMode& mode);
const char* PaintModeName(rgPaintMode mode);

// The brush's falloff at `distance` from its centre: 0 from `radius` on;
// inside, 1 up to (1 - softness) of the radius and from there down to 0 at
// the rim along a smooth step. Softness 1 falls smoothly from the centre,
// softness 0 is a hard disc.
float BrushFalloff(float distance, float radius, float softness);

// The visible vertices of a mesh whose deformed position, in world space,
// lies within `radius` of `centre`, each with the brush's falloff there.
// The mesh is deformed first when it is stale; its global matrix must be
// up to date.
std::vector<rgVertexAmount> VerticesNearPoint(rgMesh& mesh, const vector3& centre, float radius,
                                              float softness);

// One dab on the listed vertices (amount = the falloff at each). Smooth
// needs the mesh's neighbours; the other modes ignore them. Normalises as it
// goes and leaves locked joints' shares alone. Appends the indices of the
// vertices that changed to `changed` (may be null), tells the mesh and
// answers how many changed.
size_t PaintDab(rgMesh& mesh, int32_t joint, rgPaintMode mode, float strength,
                std::span<const rgVertexAmount> vertices, const rgMeshNeighbours* neighbours,
                const rgWeightLocks& locks, std::vector<int32_t>* changed = nullptr);
