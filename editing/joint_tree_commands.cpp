/*
 * Connects the keyframer's joint tree to the scene and to the active tool. One function copies the
 * tree's selection onto the joints, showing hidden chosen joints along the way; the other passes a
 * row release on to whichever tool is active.
 */
#include "editing/joint_tree_commands.h"

#include <unordered_set>

#include "editing/rg_bone_create.h"
#include "editing/rg_editor.h"
#include "editing/rg_object_prop.h"
#include "editing/rg_vertex_assign.h"
#include "editing/tool_manager.h"
#include "scene/rg_bone.h"
#include "scene/rg_scene.h"

void SelectJointsFromTree(rgEditor& editor, const std::vector<rgBone*>& selected) {
    // Every joint that is not in the list is deselected.
    const std::unordered_set<const rgSceneNode*> chosen(selected.begin(), selected.end());
    rgScene& scene = editor.scene();
    scene.ForEach([&](rgSceneNode* node) {
        rgBone* joint = ToBone(node);
        if (!joint) return;
        const bool on = chosen.count(joint) != 0;
        // A chosen joint that is hidden gets itself and each ancestor up to, but not including,
        // the root shown.
        if (on && !joint->IsVisible())
            for (rgSceneNode* n = joint; n && n != scene.GetRootNode(); n = n->GetParent())
                n->Show();
        joint->SetSelected(on);
    });
    // This runs as a second pass because parentselected depends on the ancestors' final selection,
    // which is only settled once the first walk ends.
    scene.ForEach([](rgSceneNode* node) {
        if (rgBone* joint = ToBone(node)) joint->parentselected = joint->CheckParentSelection();
    });
    editor.view().RedrawViewports();
}

void TreeMouseUp(rgEditor& editor, rgBone* rowJoint) {
    rgToolManager& tools = editor.tools();
    // Tools other than the four listed ignore the release.
    switch (tools.ActiveButton()) {
        case rgToolButton::EditCreateBone:
            tools.boneCreate().TreeRowReleased(rowJoint);
            break;
        case rgToolButton::EditObjectProperties:
            tools.objectProp().FindCurrent();
            tools.objectProp().ShowProperties();
            break;
        case rgToolButton::EditVertexAssign:
        case rgToolButton::EditPaintWeights:
            tools.TreeSelectionChanged();
            break;
        default:
            break;
    }
}
