/*
 * Runs the vertex-assignment tool on top of rgSelect. Clicks select mesh vertices, and the joint
 * selection is narrowed to one current joint held in current_. current_ is a raw pointer:
 * CurrentJoint checks it again on every use, and ForgetNode, ForgetNodes and Deactivate clear it.
 * The assign operations push an undo step and then call the skinning functions with the current
 * joint's id and the tool options, and Refresh then updates the tree and the weight view.
 */
#include "editing/rg_vertex_assign.h"

#include "editing/rg_editor.h"
#include "editing/tool_manager.h"
#include "scene/rg_bone.h"
#include "scene/rg_mesh.h"
#include "scene/rg_scene.h"
#include "skinning/vertex_assignment.h"
#include "skinning/weight_locks.h"

rgVertexAssign::rgVertexAssign(rgToolManager& owner) : rgSelect(owner) {}

// The pointer is checked against a full walk of the scene before it is read, then the joint must
// still be selected; otherwise current_ is cleared. Each call costs one walk over every node.
rgBone* rgVertexAssign::CurrentJoint() {
    if (!current_) return nullptr;
    bool found = false;
    scene().ForEach([&](rgSceneNode* node) { found = found || node == current_; });
    if (!found || !current_->GetSelected()) current_ = nullptr;
    return current_;
}

// For a mesh, the answer is the mesh's own selection, not whether this pick hit anything. Any
// other node, or a kind whose option is off, answers with its existing selection.
bool rgVertexAssign::PickForTest(rgSceneNode* node, rgNodePicker& picker) {
    const rgToolOptions& options = editor().toolOptions;
    if (node->IsMesh() && options.selectVertices) {
        node->Pick(picker, kPickVertices, shift);
        return node->GetSelected();
    }
    if (node->IsBone() && options.selectJoints) return node->Pick(picker, kPickObjects, shift);
    return node->GetSelected();
}

// A joint that is hit becomes current, the previous current joint is deselected, and
// KeepOnlyCurrent then deselects every other joint.
bool rgVertexAssign::PickNode(rgSceneNode* node, rgNodePicker& picker) {
    const bool hit = PickForTest(node, picker);
    if (node->IsBone() && editor().toolOptions.selectJoints && hit) {
        if (current_ && current_ != node) current_->SetSelected(false);
        current_ = ToBone(node);
        scene().ForEach([&](rgSceneNode* n) { KeepOnlyCurrent(n); });
    }
    return hit;
}

bool rgVertexAssign::PickTest(rgSceneNode* node, const rgToolEvent& event) {
    if (!node->IsBone()) return false;
    int x, y, w, h;
    PickRegion(event, x, y, w, h);
    // The hit is stored in picked as well as returned.
    const bool hit = event.viewport->Pick(
        x, y, w, h, [&](rgNodePicker& picker) { return PickForTest(node, picker); });
    node->picked = hit;
    return hit;
}

void rgVertexAssign::ApplySelection(rgSceneNode* node) {
    // Joints are handled together in ApplyJointRules; meshes keep their selection.
    (void)node;
}

// Ctrl and a plain click both make each hit current in turn, so the last hit in walk order wins.
// Alt deselects the current joint only if it is among the hits. Shift alone changes no joint. Ctrl
// is checked first, so Ctrl+Shift behaves like Ctrl.
void rgVertexAssign::ApplyJointRules(const std::vector<rgBone*>& hits) {
    auto makeOnlyCurrent = [&](rgBone* joint) {
        current_ = joint;
        joint->SetSelected(true);
        scene().ForEach([&](rgSceneNode* n) {
            if (n->IsBone() && n != joint) n->SetSelected(false);
        });
    };
    if (shift & kCtrlKey) {
        for (rgBone* joint : hits) makeOnlyCurrent(joint);
    } else if (shift & kAltKey) {
        rgBone* current = CurrentJoint();
        for (rgBone* joint : hits)
            if (joint == current) {
                current->SetSelected(false);
                current_ = nullptr;
            }
    } else if (!(shift & kShiftKey)) {
        for (rgBone* joint : hits) makeOnlyCurrent(joint);
        // A plain click that hits no joint deselects every joint; CurrentJoint in MouseUp then
        // clears current_.
        if (hits.empty())
            scene().ForEach([](rgSceneNode* n) {
                if (n->IsBone()) n->SetSelected(false);
            });
    }
}

void rgVertexAssign::MouseUp(int, int s, int x, int y, rgToolViewport& viewport) {
    shift = s;
    const rgToolEvent event{x, y, s, &viewport};
    // The step holds the selections as they were before this release.
    editor().PushUndo("Change Selection");
    scene().UpdateScene();
    const rgToolOptions& options = editor().toolOptions;
    // Vertices are picked before joints, mesh by mesh, within the region taken from the event.
    if (options.selectVertices) {
        int rx, ry, rw, rh;
        PickRegion(event, rx, ry, rw, rh);
        scene().ForEach([&](rgSceneNode* node) {
            if (!node->IsMesh()) return;
            viewport.Pick(rx, ry, rw, rh,
                          [&](rgNodePicker& picker) { return PickForTest(node, picker); });
        });
    }
    if (options.selectJoints) {
        std::vector<rgBone*> hits;
        scene().ForEach([&](rgSceneNode* node) {
            if (PickTest(node, event)) hits.push_back(ToBone(node));
        });
        ApplyJointRules(hits);
    }
    CurrentJoint();  // a deselected current joint is cleared
    Refresh();
    // Clearing regionActive ends any frame that was being dragged.
    regionActive = false;
}

void rgVertexAssign::TakeCurrent(rgSceneNode* node) {
    if (node->IsBone() && node->GetSelected()) current_ = ToBone(node);
}

void rgVertexAssign::KeepOnlyCurrent(rgSceneNode* node) {
    rgBone* joint = ToBone(node);
    if (!joint) return;
    // The current joint stays selected and its parent mark is cleared. Every other joint is
    // deselected and its mark is worked out again.
    if (joint == current_) {
        joint->parentselected = false;
        return;
    }
    joint->SetSelected(false);
    joint->parentselected = joint->CheckParentSelection();
}

// This takes two walks because the current joint is known only once the first walk ends. Example:
// with A and C selected and the walk order A, B, C, C becomes current and the second walk
// deselects A.
void rgVertexAssign::TakeCurrentFromSelection() {
    current_ = nullptr;
    scene().ForEach([&](rgSceneNode* node) { TakeCurrent(node); });
    scene().ForEach([&](rgSceneNode* node) { KeepOnlyCurrent(node); });
}

void rgVertexAssign::Refresh() {
    scene().ForEach([&](rgSceneNode* node) { AfterSelection(node); });
    // AfterSelection may have set the current joint's parent mark, so it is cleared afterwards.
    if (current_) current_->parentselected = false;
    ShowJointSelectionInTree();
    rgBone* current = CurrentJoint();
    // -1 is passed when there is no current joint.
    owner().view().ShowWeights(current ? current->GetId() : -1,
                               editor().toolOptions.showNormalized);
    owner().RedrawViewports();
}

void rgVertexAssign::Activate() {
    state().vertexMode = true;
    TakeCurrentFromSelection();
    Refresh();
}

void rgVertexAssign::Deactivate() {
    state().vertexMode = false;
    current_ = nullptr;
    // -1 turns off the weight display of the current joint.
    owner().view().ShowWeights(-1, editor().toolOptions.showNormalized);
}

void rgVertexAssign::TreeSelectionChanged() {
    TakeCurrentFromSelection();
    scene().InvalidateSkins();
    Refresh();
}

void rgVertexAssign::Assign() {
    editor().PushUndo("Assign Vertices");
    // The weight given is toolOptions.currentWeight.
    if (rgBone* joint = CurrentJoint())
        AssignSelectedVertices(scene(), joint->GetId(), editor().toolOptions.currentWeight);
    owner().RedrawViewports();
}

void rgVertexAssign::Unassign() {
    editor().PushUndo("Unassign Vertices");
    if (rgBone* joint = CurrentJoint()) UnassignSelectedVertices(scene(), joint->GetId());
    owner().RedrawViewports();
}

void rgVertexAssign::SelectAssigned() {
    // No undo step is pushed for this selection change.
    if (rgBone* joint = CurrentJoint()) SelectAssignedVertices(scene(), joint->GetId());
    owner().RedrawViewports();
}

void rgVertexAssign::SelectUnassigned() {
    SelectUnassignedVertices(scene());
    owner().RedrawViewports();
}

void rgVertexAssign::Normalize() {
    editor().PushUndo("Normalize Weights");
    // The locks are read from the scene on each call, so locked joints are taken into account.
    NormalizeAllWeights(scene(), rgWeightLocks::Of(scene()));
    owner().RedrawViewports();
}

void rgVertexAssign::SetShowNormalized(bool on) {
    editor().toolOptions.showNormalized = on;
    scene().InvalidateSkins();
    Refresh();
}

void rgVertexAssign::ForgetNode(rgSceneNode* node) {
    // current_ is cleared if it lies in the subtree being removed.
    if (InSubtree(current_, node)) current_ = nullptr;
}
