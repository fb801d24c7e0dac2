/*
 * Tests the editor's undo and redo history. PushUndo records a snapshot of the scene under a label
 * before the change that follows it. Undo swaps the current scene for the newest snapshot and Redo
 * reverses that; both rebuild the objects, so pointers are read again afterwards. Recording fakes
 * stand in for the document view, joint tree, tool references and object watcher. Further tests
 * cover the step limit, dropping a step, clearing, and snapshots holding no derived skinning data.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editing/rg_editor.h"
#include "scene/rg_bone.h"
#include "scene/rg_mesh.h"
#include "tests/scene/recording_ui.h"

namespace {

// Keeps the latest menu captions, enabled flags, title and redraw count. The starting values match
// an empty history.
class RecordingView : public rgDocumentView {
public:
    void SetUndoItem(bool enabled, const std::string& caption) override {
        undoEnabled = enabled;
        undoCaption = caption;
    }
    void SetRedoItem(bool enabled, const std::string& caption) override {
        redoEnabled = enabled;
        redoCaption = caption;
    }
    bool redoEnabled = false;
    std::string redoCaption = "Can't Redo";
    void SetTitle(const std::string& t) override { title = t; }
    void RedrawViewports() override { ++redraws; }
    bool undoEnabled = false;
    std::string undoCaption = "Can't Undo";
    std::string title;
    int redraws = 0;
};

class DestroyedObjects : public rgObjectWatcher {
public:
    void ObjectDestroyed(const void* object) override { gone.insert(object); }
    std::set<const void*> gone;
};

class ReactivationCounter : public rgToolReferences {
public:
    void ReactivateSceneTools() override { ++reactivations; }
    int reactivations = 0;
};

class UndoTest : public ::testing::Test {
protected:
    UndoTest() {
        editor.context.SetJointTree(&tree);
        editor.context.SetToolReferences(&tools);
        editor.SetDocumentView(&view);
        // A file name makes the title check meaningful: a modified document shows it with a
        // trailing "*".
        editor.state().SetFileName("walk.rig");
    }
    // Unhooks the tree in the body, which runs before any member, the editor included, is
    // destroyed.
    ~UndoTest() override { editor.context.SetJointTree(nullptr); }

    rgBone* AddJoint(float x) {
        rgBone* joint = editor.scene().CreateBone();
        joint->GetLocalMatrix().translate(x, 0, 0);
        editor.scene().GetRootNode()->AttachChild(joint);
        return joint;
    }
    // Read anew after each undo or redo, since those replace the scene's objects.
    rgBone* FirstJoint() { return ToBone(editor.scene().GetFirstNode()); }

    RecordingJointTree tree;
    ReactivationCounter tools;
    RecordingView view;
    rgEditor editor;
};

TEST_F(UndoTest, PushNamesTheStepAndMarksTheDocument) {
    editor.PushUndo("Translate Objects");
    EXPECT_TRUE(view.undoEnabled);
    EXPECT_EQ(view.undoCaption, "&Undo: Translate Objects");
    EXPECT_TRUE(editor.state().modified);
    EXPECT_EQ(view.title, "Kinemo - walk.rig*");
    EXPECT_EQ(editor.undo.TopLabel(), "Translate Objects");
    editor.PushUndo(std::string(200, 'L'));
    EXPECT_EQ(editor.undo.TopLabel().size(), 127u);
}

TEST_F(UndoTest, UndoRestoresPositionsSelectionAndKeys) {
    rgBone* joint = AddJoint(1);
    editor.PushUndo("Create Joint");
    joint->SetSelected(true);
    joint->SetKey(5, matrix44());
    // This snapshot holds the joint at x = 1, selected, with one key at frame 5. The changes after
    // it, including the extra joint, are what Undo removes.
    editor.PushUndo("Translate Objects");
    joint->Translate({4, 0, 0}, matrix44());
    joint->SetSelected(false);
    joint->DeleteKey(5);
    rgBone* extra = AddJoint(7);
    (void)extra;

    const int redraws = view.redraws;
    editor.Undo();
    rgBone* restored = FirstJoint();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetLocalMatrix().pos_component().x, 1.0f);
    EXPECT_TRUE(restored->GetSelected());
    EXPECT_EQ(restored->GetKeyCount(), 1);
    EXPECT_EQ(editor.scene().GetNextNode(), nullptr);  // the joint added later is gone
    EXPECT_EQ(view.undoCaption, "&Undo: Create Joint");
    EXPECT_TRUE(editor.state().modified);  // undo does not clean the document
    EXPECT_EQ(view.redraws, redraws + 1);
    EXPECT_EQ(tools.reactivations, 1);
    EXPECT_TRUE(tree.HasItem(restored));  // the tree shows the restored scene

    // The first snapshot predates the selection and the key, and undoing it empties the history.
    editor.Undo();
    EXPECT_FALSE(FirstJoint()->GetSelected());
    EXPECT_EQ(FirstJoint()->GetKeyCount(), 0);
    EXPECT_FALSE(view.undoEnabled);
    EXPECT_EQ(view.undoCaption, "Can't Undo");
}

TEST_F(UndoTest, TheStepLimitDropsTheOldestSteps) {
    rgBone* joint = AddJoint(0);
    // Step n is pushed with the joint at x = n - 1. Only 16 steps fit, so step 1's snapshot (x =
    // 0) is dropped, and undoing all 16 returns to step 2's snapshot, x = 1.
    for (int step = 1; step <= 17; ++step) {
        editor.PushUndo("Step " + std::to_string(step));
        FirstJoint()->GetLocalMatrix().translate(1, 0, 0);  // after step n the joint is at x = n
    }
    (void)joint;
    EXPECT_EQ(editor.undo.Count(), 16);
    for (int i = 0; i < 16; ++i) editor.Undo();
    EXPECT_EQ(FirstJoint()->GetLocalMatrix().pos_component().x,
              1.0f);  // the state after the first step
    EXPECT_EQ(view.undoCaption, "Can't Undo");
    const int reactivations = tools.reactivations;
    editor.Undo();  // the 17th does nothing
    EXPECT_EQ(FirstJoint()->GetLocalMatrix().pos_component().x, 1.0f);
    EXPECT_EQ(tools.reactivations, reactivations);
}

TEST_F(UndoTest, ALimitOfZeroKeepsNothing) {
    // With a limit of zero, the push stores no step, though the menu caption still names it. Undo
    // after the move from x = 3 to 4 changes nothing.
    editor.state().maxUndoLevels = 0;
    AddJoint(3);
    editor.PushUndo("IK Move");
    EXPECT_FALSE(editor.undo.HasSteps());
    EXPECT_EQ(view.undoCaption, "&Undo: IK Move");  // the item still names it
    FirstJoint()->GetLocalMatrix().translate(1, 0, 0);
    editor.Undo();
    EXPECT_EQ(FirstJoint()->GetLocalMatrix().pos_component().x, 4.0f);
    EXPECT_EQ(view.undoCaption, "Can't Undo");
}

TEST_F(UndoTest, ExpandedBranchesStayExpandedAcrossUndo) {
    rgBone* hip = AddJoint(0);
    hip->SetName("Hip");
    rgBone* knee = editor.scene().CreateBone();
    knee->SetName("Knee");
    hip->AttachChild(knee);
    // Rebuilding gives the tree items for both joints so the hip can be expanded.
    editor.scene().RebuildTree();
    tree.ExpandItem(hip);
    editor.PushUndo("Change Selection");
    editor.Undo();
    rgBone* restoredHip = FirstJoint();
    // The expanded state carries over to the restored hip, while the never-expanded knee stays
    // collapsed.
    EXPECT_TRUE(tree.items.at(restoredHip).expanded);
    EXPECT_FALSE(tree.items.at(ToBone(restoredHip->GetChild(0))).expanded);
    EXPECT_FALSE(tree.suspendedNow);
}

TEST_F(UndoTest, StepsHoldNoDerivedDataAndMeshesReskinAfterRestore) {
    editor.state().editLevel = kEditAnimation;
    rgBone* joint = AddJoint(0);
    joint->TranslateOffset({0, 2, 0}, matrix44());
    rgMesh* mesh = editor.scene().CreateMesh();
    editor.scene().GetRootNode()->AttachChild(mesh);
    // One vertex is bound wholly to the joint, whose offset was moved first. Skinning it once
    // gives the reference position.
    rgVertex v;
    v.position.set(1, 0, 0);
    v.bone[0] = joint->GetId();
    v.weight[0] = 1;
    mesh->AddVertex(v);
    editor.scene().UpdateScene();
    mesh->Deform();
    const vector3 skinned = mesh->DeformedPositions()[0];
    editor.PushUndo("Bind Skin");
    editor.Undo();
    rgMesh* restored = ToMesh(editor.scene().GetRootNode()->GetChild(1));
    ASSERT_NE(restored, nullptr);
    // The restored mesh holds no deformed positions until the scene is updated and the mesh
    // deformed again. After that it matches the reference exactly.
    EXPECT_FALSE(restored->IsDeformed());
    EXPECT_TRUE(restored->DeformedPositions().empty());
    editor.scene().UpdateScene();
    restored->Deform();
    EXPECT_EQ(restored->DeformedPositions()[0], skinned);
}

TEST_F(UndoTest, DroppingAStepThatChangedNothingGivesBackTheStepItPushedOut) {
    editor.state().maxUndoLevels = 2;
    AddJoint(1);
    editor.PushUndo("A");
    editor.PushUndo("B");
    rgBone* joint = FirstJoint();
    // With a limit of 2, the third push drops A. Dropping C gives A back, so two steps remain and
    // two undos are needed to empty the history.
    editor.PushUndo("C");  // pushes A out
    editor.DropNewestUndo();
    EXPECT_EQ(editor.undo.Count(), 2);
    EXPECT_EQ(view.undoCaption, "&Undo: B");
    EXPECT_EQ(FirstJoint(), joint);  // the scene stays as it is
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(view.undoCaption, "Can't Undo");
    editor.DropNewestUndo();  // an empty stack stays empty
    EXPECT_FALSE(editor.undo.HasSteps());
}

TEST_F(UndoTest, ClearUndoEmptiesTheStack) {
    editor.PushUndo("A");
    editor.PushUndo("B");
    editor.ClearUndo();
    EXPECT_FALSE(editor.undo.HasSteps());
    EXPECT_FALSE(view.undoEnabled);
    EXPECT_EQ(view.undoCaption, "Can't Undo");
}

}  // namespace

namespace {

TEST_F(UndoTest, RedoBringsBackWhatUndoTookAwayUnderTheStepsName) {
    AddJoint(1);
    editor.PushUndo("Move A");
    // x rises 1, 2, 3 across the two steps. Two undos bring it back to 1 and leave both steps on
    // the redo side, with Move A next.
    FirstJoint()->GetLocalMatrix().translate(1, 0, 0);  // x = 2
    editor.PushUndo("Move B");
    FirstJoint()->GetLocalMatrix().translate(1, 0, 0);  // x = 3
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(FirstJoint()->GetLocalMatrix().pos_component().x, 1.0f);
    EXPECT_EQ(view.redoCaption, "&Redo: Move A");
    // Cleared here to show that Redo marks the document modified again.
    editor.state().modified = false;
    const int reactivations = tools.reactivations;
    editor.Redo();
    EXPECT_EQ(FirstJoint()->GetLocalMatrix().pos_component().x, 2.0f);
    EXPECT_EQ(view.undoCaption, "&Undo: Move A");
    EXPECT_EQ(view.redoCaption, "&Redo: Move B");
    EXPECT_TRUE(editor.state().modified);
    EXPECT_EQ(tools.reactivations, reactivations + 1);
    editor.Redo();
    EXPECT_EQ(FirstJoint()->GetLocalMatrix().pos_component().x, 3.0f);
    EXPECT_FALSE(view.redoEnabled);
    EXPECT_EQ(view.redoCaption, "Can't Redo");
    editor.Redo();  // nothing left: nothing changes
    EXPECT_EQ(FirstJoint()->GetLocalMatrix().pos_component().x, 3.0f);
    editor.Undo();  // and the steps go round again
    EXPECT_EQ(FirstJoint()->GetLocalMatrix().pos_component().x, 2.0f);
}

TEST_F(UndoTest, ANewStepClearsRedoButAStepThatChangedNothingDoesNot) {
    AddJoint(1);
    editor.PushUndo("Move");
    FirstJoint()->GetLocalMatrix().translate(1, 0, 0);
    editor.Undo();
    // Pushing and then dropping a step that changed nothing leaves the redo side untouched. The
    // real step Rotate clears it, so the final Redo does nothing and x stays 1.
    editor.PushUndo("Change Selection");  // a click that selected nothing new
    editor.DropNewestUndo();
    EXPECT_TRUE(editor.undo.HasRedo());
    EXPECT_EQ(view.redoCaption, "&Redo: Move");
    editor.PushUndo("Rotate");
    EXPECT_FALSE(editor.undo.HasRedo());
    EXPECT_EQ(view.redoCaption, "Can't Redo");
    editor.Redo();
    EXPECT_EQ(FirstJoint()->GetLocalMatrix().pos_component().x, 1.0f);
}

TEST_F(UndoTest, TheLimitCountsUndoStepsOnly) {
    editor.state().maxUndoLevels = 2;
    AddJoint(0);
    for (const char* label : {"A", "B", "C"}) {
        // Each step is pushed before a move of 1, so x ends at 3 with only B and C kept under the
        // limit of 2.
        editor.PushUndo(label);
        FirstJoint()->GetLocalMatrix().translate(1, 0, 0);
    }
    editor.Undo();
    editor.Undo();
    // The limit binds the undo side only. Both undone steps sit on the redo side, and redoing them
    // returns both to the undo side and x to 3.
    EXPECT_EQ(editor.undo.Count(), 0);
    EXPECT_EQ(editor.undo.RedoCount(), 2);
    editor.Redo();
    editor.Redo();
    EXPECT_EQ(editor.undo.Count(), 2);
    EXPECT_EQ(FirstJoint()->GetLocalMatrix().pos_component().x, 3.0f);
    editor.ClearUndo();
    EXPECT_FALSE(editor.undo.HasRedo());
}

TEST_F(UndoTest, ScenesPutAsideByUndoAndRedoEndTheirHandles) {
    DestroyedObjects watcher;
    // The watcher records the objects the editor reports destroyed. It is unhooked at the end,
    // before it goes out of scope.
    editor.context.SetObjectWatcher(&watcher);
    AddJoint(0);
    rgMesh* mesh = editor.scene().CreateMesh();
    editor.scene().GetRootNode()->AttachChild(mesh);
    FirstJoint()->SetKey(1, matrix44());
    editor.PushUndo("Key");
    const void* joint = FirstJoint();
    const void* key = FirstJoint()->GetKey(0);
    const void* vertices = &mesh->Vertices();
    // Undo puts the current scene aside: its joint, key and vertex storage are reported destroyed,
    // but the restored joint is not.
    editor.Undo();
    EXPECT_TRUE(watcher.gone.count(joint));
    EXPECT_TRUE(watcher.gone.count(key));
    EXPECT_TRUE(watcher.gone.count(vertices));
    const void* restored = FirstJoint();
    EXPECT_FALSE(watcher.gone.count(restored));
    // Redo puts the restored scene aside in turn, ending the joint it held.
    editor.Redo();
    EXPECT_TRUE(watcher.gone.count(restored));
    editor.context.SetObjectWatcher(nullptr);
}

}  // namespace
