#pragma once

#include <cstddef>
#include <string>

#include "core/vector3.h"
#include "skinning/weight_brush.h"
#include "skinning/weight_mirror.h"

class rgEditor;
class rgMesh;

// The weight commands. Each works on the weight scope (the selected
// vertices; every vertex of the selected meshes when none is selected; every
// mesh when no mesh is selected either), normalises the vertices it changes,
// leaves the shares of locked joints alone and is one undo step under its
// label when it changed anything (none otherwise). A command that refuses
// changes nothing and says why in `error` (answering -1 or false). Counts
// are vertices.

// Limits the commands' arguments share with the script functions.
constexpr int kMaxSmoothIterations = 1000;

// "Mirror Weights": each vertex takes the weights of its mirror image
// across the plane through the mesh's origin normal to `axis` (0, 1, 2),
// joints swapped for their partners by name. `tolerance` <= 0: a thousandth
// of each mesh's size. Answers the vertices changed; `unmatched` the
// vertices with no mirror image, left alone.
long MirrorWeights(rgEditor& editor, int axis, rgMirrorDirection direction, float tolerance,
                   size_t* unmatched = nullptr);
// "Smooth Weights": `iterations` passes (1 to 1000) moving each vertex's
// shares toward its neighbours' mean by `factor` (0 to 1).
long SmoothWeights(rgEditor& editor, int iterations, float factor);
// "Limit Weights": at most `n` (1 to 4) influences per vertex, without creases.
long LimitWeights(rgEditor& editor, int n);
// "Prune Weights": drops influences whose share is below `threshold` (0 to 1).
long PruneWeights(rgEditor& editor, float threshold);
// "Copy Weights": the shares of the one selected vertex go to the editor's
// weight clipboard (no undo step). Answers how many influences it took.
long CopyWeights(rgEditor& editor, std::string* error);
// "Paste Weights": the selected vertices take the copied shares.
long PasteWeights(rgEditor& editor, std::string* error);
// "Move Weights": every share of joint `from` goes to joint `to`.
long MoveWeights(rgEditor& editor, int from, int to, std::string* error);
// "Normalize Weights" on the weight scope.
long NormalizeWeights(rgEditor& editor);
// Locks or unlocks the weights of every joint carrying the number; one undo
// step "Lock Weights" / "Unlock Weights" when that changes anything.
bool LockJointWeights(rgEditor& editor, int joint, bool locked, std::string* error);
bool IsJointWeightLocked(rgEditor& editor, int joint);
// Why `joint` cannot be painted or moved: not in the scene, or locked;
// empty when it can.
std::string WeightJointProblem(rgEditor& editor, int joint);

// One dab of the weight brush on `mesh` at a world point, as one undo step
// "Paint Weights": the visible vertices within `radius` of `centre` (where
// the mesh is drawn), with the brush's falloff (softness 0 to 1).
long PaintWeightsAt(rgEditor& editor, rgMesh& mesh, int joint, const vector3& centre, float radius,
                    float strength, rgPaintMode mode, float softness, std::string* error);

// The editor's commands for the "Weights" menu ("Weights." + name), shown
// while a weight tool is on.
void RegisterWeightCommands(rgEditor& editor);
