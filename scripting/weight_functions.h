#pragma once

struct lua_State;

// The weight tools for scripts, each doing what its tool or "Weights" menu
// item does, as one undo step (none when nothing changed). Counts answered
// are vertices. Bad arguments raise an error naming the argument and its
// range and change nothing.
//   PaintWeights(mesh, jointId, x, y, z, radius, strength, mode [, falloff])
//       one dab of the brush at the world point: the visible vertices of
//       `mesh` within `radius` (where the mesh is drawn); mode "add",
//       "subtract", "replace" (paints the value `strength`) or "smooth";
//       falloff 0 (hard) to 1 (soft from the centre), the Paint page's when
//       left out -> changed
//   MirrorWeights(axis [, tolerance]) -> vertices without a mirror image
//       axis "x", "y", "z" (every vertex takes its image's weights), or
//       "+x", "-x", ... (the other side takes this side's)
//   SmoothWeights(iterations, factor) -> changed
//   LimitWeights(n) -> changed          PruneWeights(threshold) -> changed
//   CopyWeights() -> influences copied  PasteWeights() -> changed
//   MoveWeights(fromJointId, toJointId) -> changed
//   NormalizeWeights() -> changed
//   LockJointWeights(jointId, locked)   IsJointWeightLocked(jointId) -> 1 or nil
//   Redo()                              CanRedo() -> 1 or nil
void OpenWeightFunctions(lua_State* L);
