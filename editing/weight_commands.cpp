/*
 * Implements the weight commands and registers them as the "Weights." menu commands. Most commands
 * take the weight scope and lock set from the scene, open an undo step through WeightStep, apply a
 * per-vertex routine from the skinning code, tell each mesh which of its vertices changed, and
 * withdraw the step when nothing changed. Checks that refuse a request (an unknown or locked
 * joint, an empty clipboard) run before any undo step is opened, so a refusal leaves no step
 * behind. Copy and Paste communicate through the editor's copiedWeights clipboard.
 * RegisterWeightCommands wraps each command in its dialogs and status reports and enables it only
 * while a weight tool is active.
 */
#include "editing/weight_commands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editing/rg_editor.h"
#include "editing/tool_manager.h"
#include "editing/tool_table.h"
#include "scene/rg_bone.h"
#include "scene/rg_mesh.h"
#include "scene/rg_scene.h"
#include "skinning/mesh_neighbours.h"
#include "skinning/vertex_weights.h"
#include "skinning/weight_scope.h"
#include "skinning/weight_smooth.h"

namespace {

// The undo step of a command that may turn out to change nothing: recorded
// before the change, withdrawn (with the document's modified mark as it
// was) when nothing changed.
class WeightStep {
public:
    // The modified mark is read before PushUndo, so WithdrawUndo can restore the state the
    // document had before this command.
    WeightStep(rgEditor& editor, const char* label)
        : editor_(editor), wasModified_(editor.state().modified) {
        editor_.PushUndo(label);
    }
    // Call this once after the edit. A change triggers a redraw; no change removes the pushed step
    // and restores the earlier modified mark.
    void Finish(bool changed) {
        if (changed) {
            editor_.view().RedrawViewports();
            return;
        }
        editor_.WithdrawUndo(wasModified_);
    }

private:
    rgEditor& editor_;
    bool wasModified_;
};

// Runs `op(vertex)` on every vertex of the scope; answers how many changed.
template <typename Op>
long ForEachScopeVertex(rgEditor& editor, const char* label, Op&& op) {
    // The scope is taken before the step is opened, so an empty scope still pushes a step and then
    // withdraws it, with a result of 0.
    const rgWeightScope scope = rgWeightScope::Of(editor.scene());
    WeightStep step(editor, label);
    long changed = 0;
    // This buffer is reused for every mesh and cleared each time, so InfluencesChanged receives
    // only that mesh's own vertex indices.
    std::vector<int32_t> touched;
    for (const rgWeightScope::Part& part : scope.parts) {
        touched.clear();
        for (int32_t i : part.vertices)
            if (op(*part.mesh->InfluencesOf(i))) touched.push_back(i);
        // A mesh with no changed vertices is not notified.
        if (!touched.empty()) part.mesh->InfluencesChanged(touched);
        changed += static_cast<long>(touched.size());
    }
    step.Finish(changed > 0);
    return changed;
}

// For example, 1 gives "1 vertex" and both 0 and 5 take the plural, as in "0 vertices".
std::string Vertices(long n) {
    return std::to_string(n) + (n == 1 ? " vertex" : " vertices");
}

}  // namespace

// A negative id is never looked up and is reported as missing. An empty result means the joint
// exists and is unlocked; PaintWeightsAt and MoveWeights run this check before opening their undo
// step.
std::string WeightJointProblem(rgEditor& editor, int joint) {
    rgBone* found = joint >= 0 ? editor.scene().FindJointById(joint) : nullptr;
    if (!found) return "no joint has the id " + std::to_string(joint);
    if (IsJointWeightLocked(editor, joint))
        return "the weights of " + found->GetName() + " are locked";
    return {};
}

long MirrorWeights(rgEditor& editor, int axis, rgMirrorDirection direction, float tolerance,
                   size_t* unmatched) {
    const rgWeightScope scope = rgWeightScope::Of(editor.scene());
    const rgJointMirrorMap partners = rgJointMirrorMap::Of(editor.scene());
    const rgWeightLocks locks = rgWeightLocks::Of(editor.scene());
    WeightStep step(editor, "Mirror Weights");
    long changed = 0;
    size_t alone = 0;
    for (const rgWeightScope::Part& part : scope.parts) {
        // A tolerance of 0 or less picks a default for each mesh in turn, so meshes of different
        // sizes each get their own tolerance.
        const float tol = tolerance > 0.0f ? tolerance : DefaultMirrorTolerance(*part.mesh);
        const rgMirrorResult r =
            MirrorVertexWeights(*part.mesh, part.vertices, axis, direction, tol, partners, locks);
        changed += static_cast<long>(r.changed);
        alone += r.unmatched;
    }
    step.Finish(changed > 0);
    // The unmatched count is totalled across all meshes and written only when the caller passes a
    // pointer.
    if (unmatched) *unmatched = alone;
    return changed;
}

long SmoothWeights(rgEditor& editor, int iterations, float factor) {
    const rgWeightScope scope = rgWeightScope::Of(editor.scene());
    const rgWeightLocks locks = rgWeightLocks::Of(editor.scene());
    WeightStep step(editor, "Smooth Weights");
    std::vector<int32_t> touched;
    long changed = 0;
    for (const rgWeightScope::Part& part : scope.parts) {
        // Neighbours are built once per mesh and reused by every pass.
        rgMeshNeighbours neighbours;
        neighbours.Build(*part.mesh);
        std::vector<rgVertexAmount> amounts;
        amounts.reserve(part.vertices.size());
        // Every vertex in the scope gets the same amount, `factor`.
        for (int32_t i : part.vertices) amounts.push_back({i, factor});
        touched.clear();
        // With zero or negative iterations no pass runs, nothing is touched, and the step is
        // withdrawn.
        for (int pass = 0; pass < iterations; ++pass)
            SmoothVertexWeights(*part.mesh, neighbours, amounts, locks, &touched);
        // A vertex may be recorded once per pass. Sorting and removing duplicates counts it once,
        // so three passes that each touch vertices 4 and 7 give 6 entries but a count of 2.
        std::sort(touched.begin(), touched.end());
        changed += std::unique(touched.begin(), touched.end()) - touched.begin();
    }
    step.Finish(changed > 0);
    return changed;
}

long LimitWeights(rgEditor& editor, int n) {
    // The lock set is built once, and the lambda reads it by reference for every vertex.
    const rgWeightLocks locks = rgWeightLocks::Of(editor.scene());
    return ForEachScopeVertex(editor, "Limit Weights",
                              [&](rgVertex& v) { return LimitVertex(v, n, locks); });
}

long PruneWeights(rgEditor& editor, float threshold) {
    const rgWeightLocks locks = rgWeightLocks::Of(editor.scene());
    return ForEachScopeVertex(editor, "Prune Weights",
                              [&](rgVertex& v) { return PruneVertex(v, threshold, locks); });
}

long NormalizeWeights(rgEditor& editor) {
    const rgWeightLocks locks = rgWeightLocks::Of(editor.scene());
    return ForEachScopeVertex(editor, "Normalize Weights",
                              [&](rgVertex& v) { return NormalizeVertex(v, locks); });
}

// Walks every vertex of every mesh and counts the selected ones; `picked` ends up pointing at the
// last selected vertex found. Anything other than exactly one selected vertex is refused, for
// example with "(3 are selected)". No undo step is made because only the editor's clipboard
// changes.
long CopyWeights(rgEditor& editor, std::string* error) {
    const rgVertex* picked = nullptr;
    long selected = 0;
    editor.scene().ForEach([&](rgSceneNode* node) {
        if (const rgMesh* mesh = ToMesh(node))
            mesh->Vertices().ForEach([&](const rgVertex& v) {
                if (!v.selected) return;
                ++selected;
                picked = &v;
            });
    });
    if (selected != 1) {
        if (error)
            *error = "select exactly one vertex to copy from (" + std::to_string(selected) +
                     (selected == 1 ? " is" : " are") + " selected)";
        return -1;
    }
    rgInfluence shares[rgVertex::kInfluences];
    const int n = VertexShares(*picked, shares);
    // This replaces any earlier copy with the first n shares.
    editor.copiedWeights.emplace(shares, shares + n);
    return n;
}

long PasteWeights(rgEditor& editor, std::string* error) {
    // Without a copy the command is refused before an undo step exists.
    if (!editor.copiedWeights) {
        if (error) *error = "no weights have been copied";
        return -1;
    }
    const rgWeightLocks locks = rgWeightLocks::Of(editor.scene());
    std::vector<rgInfluence> target;
    return ForEachScopeVertex(editor, "Paste Weights", [&](rgVertex& v) {
        // The target is refilled from the clipboard before each vertex, so whatever
        // SetVertexWeights does with it never carries over to the next vertex.
        target = *editor.copiedWeights;
        return SetVertexWeights(v, target, locks);
    });
}

long MoveWeights(rgEditor& editor, int from, int to, std::string* error) {
    // Both joints are checked before the equality test. If from and to are the same locked joint,
    // the error says it is locked, not that the joints are the same.
    for (const int joint : {from, to}) {
        const std::string problem = WeightJointProblem(editor, joint);
        if (!problem.empty()) {
            if (error) *error = problem;
            return -1;
        }
    }
    if (from == to) {
        if (error) *error = "the joints to move from and to are the same";
        return -1;
    }
    const rgWeightLocks locks = rgWeightLocks::Of(editor.scene());
    return ForEachScopeVertex(editor, "Move Weights",
                              [&](rgVertex& v) { return MoveVertexWeight(v, from, to, locks); });
}

bool IsJointWeightLocked(rgEditor& editor, int joint) {
    // A fresh lock set is built from the scene on every call.
    return rgWeightLocks::Of(editor.scene()).IsLocked(joint);
}

bool LockJointWeights(rgEditor& editor, int joint, bool locked, std::string* error) {
    rgScene& scene = editor.scene();
    // Several bones can carry the same number (a clone keeps its original's number), and every one
    // of them is updated.
    if (joint < 0 || !scene.FindJointById(joint)) {
        if (error) *error = "no joint has the id " + std::to_string(joint);
        return false;
    }
    bool differs = false;
    scene.ForEach([&](rgSceneNode* node) {
        const rgBone* b = ToBone(node);
        differs = differs || (b && b->GetId() == joint && b->IsWeightLocked() != locked);
    });
    // The first pass only looks for a bone whose lock flag differs. A request that changes nothing
    // pushes no undo step and still returns true.
    if (!differs) return true;
    editor.PushUndo(locked ? "Lock Weights" : "Unlock Weights");
    scene.ForEach([&](rgSceneNode* node) {
        rgBone* b = ToBone(node);
        if (b && b->GetId() == joint) b->SetWeightLocked(locked);
    });
    editor.view().RedrawViewports();
    return true;
}

long PaintWeightsAt(rgEditor& editor, rgMesh& mesh, int joint, const vector3& centre, float radius,
                    float strength, rgPaintMode mode, float softness, std::string* error) {
    const std::string problem = WeightJointProblem(editor, joint);
    if (!problem.empty()) {
        if (error) *error = problem;
        return -1;
    }
    // The scene is updated first so that the vertex search below uses the mesh positions as
    // currently drawn.
    editor.scene().UpdateScene();
    const std::vector<rgVertexAmount> under = VerticesNearPoint(mesh, centre, radius, softness);
    const rgWeightLocks locks = rgWeightLocks::Of(editor.scene());
    rgMeshNeighbours neighbours;
    // Neighbours are needed only for smoothing; other modes receive an empty neighbour set.
    if (mode == rgPaintMode::kSmooth) neighbours.Build(mesh);
    WeightStep step(editor, "Paint Weights");
    const long changed =
        static_cast<long>(PaintDab(mesh, joint, mode, strength, under, &neighbours, locks));
    step.Finish(changed > 0);
    return changed;
}

// The command lambdas keep references to the editor and its tool manager. `on` enables a command
// only while the active tool button is a weight tool.
void RegisterWeightCommands(rgEditor& e) {
    rgCommandRegistry& c = e.commands;
    rgToolManager& tools = e.tools();
    const auto on = [&tools] { return IsWeightTool(tools.ActiveButton()); };
    const auto report = [&e](const std::string& text) { e.context.messages().ShowStatus(text); };

    // Axis 0, 1 and 2 stand for X, Y and Z; only X has one-sided variants.
    const struct {
        const char* id;
        const char* caption;
        int axis;
        rgMirrorDirection direction;
    } mirrors[] = {
        {"Weights.MirrorX", "Across &X", 0, rgMirrorDirection::kBoth},
        {"Weights.MirrorY", "Across &Y", 1, rgMirrorDirection::kBoth},
        {"Weights.MirrorZ", "Across &Z", 2, rgMirrorDirection::kBoth},
        {"Weights.MirrorPositiveX", "+X Side to -X Side", 0, rgMirrorDirection::kFromPositive},
        {"Weights.MirrorNegativeX", "-X Side to +X Side", 0, rgMirrorDirection::kFromNegative},
    };
    for (const auto& m : mirrors) {
        // Copying these into locals lets the lambda capture values instead of referring into the
        // local table, which is gone once registration returns.
        const int axis = m.axis;
        const rgMirrorDirection direction = m.direction;
        c.Add({m.id, m.caption, "", "Mirror Weights",
               [&e, report, axis, direction] {
                   size_t alone = 0;
                   // A tolerance of 0 selects the per-mesh default.
                   const long n = MirrorWeights(e, axis, direction, 0.0f, &alone);
                   std::string text = "Mirror Weights: " + Vertices(n) + " changed";
                   // For example, 12 changed and 1 unmatched reports "Mirror Weights: 12 vertices
                   // changed; 1 vertex without a mirror image left as they were".
                   if (alone > 0)
                       text += "; " + Vertices(static_cast<long>(alone)) +
                               " without a mirror image left as they were";
                   report(text);
               },
               on, nullptr});
    }
    c.Add({"Weights.Smooth", "&Smooth Weights ...", "", "Smooth Weights",
           [&e, report] {
               std::vector<rgNumberField> fields = {{"Iterations:", 3, 1, kMaxSmoothIterations, 0},
                                                    {"Factor:", 0.5, 0, 1, 2}};
               // A cancelled dialog returns before any undo step is opened.
               if (!e.dialogs().AskNumbers("Smooth Weights", fields)) return;
               const long n = SmoothWeights(e, static_cast<int>(fields[0].value),
                                            static_cast<float>(fields[1].value));
               report("Smooth Weights: " + Vertices(n) + " changed");
           },
           on, nullptr});
    c.Add({"Weights.Limit", "&Limit Weights ...", "", "Limit Weights",
           [&e, report] {
               std::vector<rgNumberField> fields = {{"Joints Per Vertex:", 2, 1, 4, 0}};
               if (!e.dialogs().AskNumbers("Limit Weights", fields)) return;
               const long n = LimitWeights(e, static_cast<int>(fields[0].value));
               report("Limit Weights: " + Vertices(n) + " changed");
           },
           on, nullptr});
    c.Add({"Weights.Prune", "&Prune Weights ...", "", "Prune Weights",
           [&e, report] {
               std::vector<rgNumberField> fields = {{"Threshold:", 0.05, 0, 1, 3}};
               if (!e.dialogs().AskNumbers("Prune Weights", fields)) return;
               const long n = PruneWeights(e, static_cast<float>(fields[0].value));
               report("Prune Weights: " + Vertices(n) + " changed");
           },
           on, nullptr});
    c.Add({"Weights.Normalize", "&Normalize Weights", "", "Normalize Weights",
           [&e, report] {
               report("Normalize Weights: " + Vertices(NormalizeWeights(e)) + " changed");
           },
           on, nullptr});
    c.Add({"Weights.Copy", "&Copy Weights", "", "",
           [&e, report] {
               std::string error;
               const long n = CopyWeights(e, &error);
               // For example, a successful copy reports "Copy Weights: 3 influences copied", and a
               // failure reports the error text.
               report(n < 0 ? "Copy Weights: " + error
                            : "Copy Weights: " + std::to_string(n) +
                                  (n == 1 ? " influence copied" : " influences copied"));
           },
           on, nullptr});
    c.Add({"Weights.Paste", "P&aste Weights", "", "Paste Weights",
           [&e, report] {
               std::string error;
               const long n = PasteWeights(e, &error);
               report(n < 0 ? "Paste Weights: " + error
                            : "Paste Weights: " + Vertices(n) + " changed");
           },
           [on, &e] { return on() && e.copiedWeights.has_value(); }, nullptr});
    c.Add({"Weights.Move", "&Move Weights ...", "", "Move Weights",
           [&e, report] {
               rgBone* current = e.tools().CurrentWeightJoint();
               // Without a current joint the command only reports this and opens no dialog.
               if (!current) {
                   report("Move Weights: choose the joint to move weights from first");
                   return;
               }
               std::vector<rgBone*> joints;
               std::vector<std::string> names;
               // The names list runs parallel to the joints list, so the chosen index maps back to
               // its joint; the current joint is left out.
               e.scene().ForEach([&](rgSceneNode* node) {
                   if (rgBone* b = ToBone(node); b && b != current) {
                       joints.push_back(b);
                       names.push_back(b->GetName());
                   }
               });
               int index = 0;
               // An empty list, a cancelled dialog or an out-of-range index ends the command
               // silently.
               if (joints.empty() ||
                   !e.dialogs().AskChoice(
                       "Move Weights", "Move the weights of " + current->GetName() + " to:", names,
                       index) ||
                   index < 0 || static_cast<size_t>(index) >= joints.size())
                   return;
               std::string error;
               // MoveWeights repeats the joint checks, so a locked source or target is reported
               // through the error text.
               const long n = MoveWeights(e, current->GetId(),
                                          joints[static_cast<size_t>(index)]->GetId(), &error);
               report(n < 0 ? "Move Weights: " + error
                            : "Move Weights: " + Vertices(n) + " changed");
           },
           on, nullptr});
    c.Add({"Weights.LockCurrent", "L&ock Current Joint's Weights", "", "Lock Weights",
           [&e, report] {
               rgBone* current = e.tools().CurrentWeightJoint();
               if (!current) {
                   report("Lock Weights: there is no current joint");
                   return;
               }
               // Toggles the current state. The error output is not needed because the current
               // joint's id was just taken from an existing bone. The weight tool is then
               // refreshed so it shows the new lock state.
               LockJointWeights(e, current->GetId(), !current->IsWeightLocked(), nullptr);
               e.tools().RefreshWeightTool();
           },
           on,
           [&e] {
               rgBone* current = e.tools().CurrentWeightJoint();
               return current && current->IsWeightLocked();
           }});
    // "[" divides the brush size by 1.25 and "]" multiplies it by 1.25, so 1.0 becomes 0.8 and
    // then returns to 1.0. Both are enabled only while the paint tool is down.
    c.Add({"Weights.BrushSmaller", "Smaller Brush", "[", "",
           [&e] { e.tools().ScaleBrush(1.0f / 1.25f); },
           [&tools] { return tools.IsDown(rgToolButton::EditPaintWeights); }, nullptr});
    c.Add({"Weights.BrushLarger", "Larger Brush", "]", "", [&e] { e.tools().ScaleBrush(1.25f); },
           [&tools] { return tools.IsDown(rgToolButton::EditPaintWeights); }, nullptr});
}
