/*
 * Tests the weight commands on a rig of three joints and six vertices. Each command must report
 * how many vertices it changed. When anything changed it must leave exactly one undo step with a
 * matching caption, and undo and redo must give back the same weights; when nothing changed it
 * must leave no step. Further cases cover mirroring where some vertices have no image, copy and
 * paste through the selection, weight locks, and which vertices a command reaches. After undo the
 * tests reach the mesh and joints again through the root node, not through the pointers kept from
 * construction.
 */
#include <functional>
#include <string>
#include <vector>

#include "editing/weight_commands.h"
#include "skinning/vertex_weights.h"
#include "tests/editing/tool_fixture.h"

namespace {

// Two legs side by side (x = -1 and x = 1), a vertex at each of y = 0, 1, 2,
// bound to joints Leg_L and Leg_R under a hip, asymmetric on purpose: each
// left vertex holds Leg_L .6 and the hip .4, each right vertex Leg_R alone.
class WeightCommandsTest : public ToolTest {
protected:
    // Vertices 0 to 2 lie at x = 1 and hold Leg_L .6 and the hip .4; vertices 3 to 5 lie at x = -1
    // and hold Leg_R 1. Vertices i and i + 3 share a y, so each is the other's image across x = 0.
    WeightCommandsTest() {
        hip = AddJoint(nullptr, {0, 3, 0});
        hip->SetName("Hip");
        legL = AddJoint(hip, {1, -3, 0});
        legL->SetName("Leg_L");
        legR = AddJoint(hip, {-1, -3, 0});
        legR->SetName("Leg_R");
        mesh = scene().CreateMesh();
        scene().GetRootNode()->AttachChild(mesh);
        for (float x : {1.0f, -1.0f})
            for (float y : {0.0f, 1.0f, 2.0f}) {
                rgVertex v;
                v.position.set(x, y, 0);
                if (x > 0) {
                    v.bone[0] = legL->GetId(), v.weight[0] = .6f;
                    v.bone[1] = hip->GetId(), v.weight[1] = .4f;
                } else {
                    v.bone[0] = legR->GetId(), v.weight[0] = 1;
                }
                mesh->AddVertex(v, false);
            }
        scene().RebuildTree();
    }
    float Share(int vertex, rgBone* joint) {
        return JointShare(*CurrentMesh()->GetVertex(vertex), joint->GetId());
    }
    // Root child 0 is the hip and child 1 the mesh; the mesh is looked up on each call so that it
    // follows the scene that undo or redo left.
    rgMesh* CurrentMesh() { return ToMesh(scene().GetRootNode()->GetChild(1)); }
    // Flattens every influence slot of every vertex into bone id and weight pairs, empty slots
    // included, so one vector comparison checks the whole mesh.
    std::vector<float> Weights() {
        std::vector<float> out;
        rgMesh* m = CurrentMesh();
        for (int i = 0; i < m->GetVertexCount(); ++i)
            for (int k = 0; k < rgVertex::kInfluences; ++k) {
                out.push_back(static_cast<float>(m->GetVertex(i)->bone[k]));
                out.push_back(m->GetVertex(i)->weight[k]);
            }
        return out;
    }

    rgBone *hip, *legL, *legR;
    rgMesh* mesh;
};

TEST_F(WeightCommandsTest, EachCommandIsOneStepThatUndoesAndRedoes) {
    const int hipId = hip->GetId(), left = legL->GetId(), right = legR->GetId();
    struct Case {
        const char* label;
        std::function<long()> run;
        long changed;
    };
    // Counts from the fixture: mirror swaps all six vertices; limit to one, prune below .5 and
    // moving the hip to Leg_R each touch only the three vertices that hold the hip; normalize
    // finds every sum already 1.
    const Case cases[] = {
        {"Mirror Weights", [&] { return MirrorWeights(editor, 0, rgMirrorDirection::kBoth, 0); },
         6},
        {"Smooth Weights", [&] { return SmoothWeights(editor, 2, .5f); },
         0},  // no faces: no neighbours
        {"Limit Weights", [&] { return LimitWeights(editor, 1); }, 3},
        {"Prune Weights", [&] { return PruneWeights(editor, .5f); }, 3},
        {"Move Weights", [&] { return MoveWeights(editor, hipId, right, nullptr); }, 3},
        {"Normalize Weights", [&] { return NormalizeWeights(editor); }, 0},
    };
    (void)left;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        editor.ClearUndo();
        const std::vector<float> before = Weights();
        EXPECT_EQ(c.run(), c.changed);
        if (c.changed == 0) {
            EXPECT_FALSE(editor.undo.HasSteps());  // nothing changed: no step
            continue;
        }
        const std::vector<float> after = Weights();
        EXPECT_NE(after, before);
        EXPECT_EQ(editor.undo.Count(), 1);
        EXPECT_EQ(docView.undoCaption, std::string("&Undo: ") + c.label);
        // Undo then redo must bring back exactly the weights from before and after the command.
        editor.Undo();
        EXPECT_EQ(Weights(), before);
        editor.Redo();
        EXPECT_EQ(Weights(), after);
        // After a last undo, pushing an unrelated step must discard the redo that the command
        // left.
        editor.Undo();
        scene().ForEach([](rgSceneNode* n) { n->SetSelected(false); });
        editor.PushUndo("Change Selection");  // a new step: redo is gone
        EXPECT_FALSE(editor.undo.HasRedo());
        // The joints are read again from the tree so that the next case works on the nodes the
        // undo left in the scene.
        hip = ToBone(scene().GetRootNode()->GetChild(0));
        legL = ToBone(hip->GetChild(0));
        legR = ToBone(hip->GetChild(1));
    }
}

TEST_F(WeightCommandsTest, MirrorSwapsTheSidesAndCountsVerticesWithoutAnImage) {
    // Vertex 5, now at (-1.5, 2), no longer mirrors vertex 2 at (1, 2). Only vertices 0, 1, 3 and
    // 4 trade weights, so 4 change and 2 are counted alone.
    mesh->GetVertex(5)->position.x = -1.5f;  // its image is gone
    size_t alone = 0;
    EXPECT_EQ(MirrorWeights(editor, 0, rgMirrorDirection::kBoth, 0, &alone), 4);
    EXPECT_EQ(alone, 2u);  // vertex 5 and vertex 2, whose image it was
    // Vertex 0 takes vertex 3's Leg_R 1 as Leg_L 1, and vertex 3 takes Leg_R .6 and hip .4.
    EXPECT_FLOAT_EQ(Share(0, legL), 1.0f);
    EXPECT_FLOAT_EQ(Share(3, legR), .6f);
    EXPECT_FLOAT_EQ(Share(3, hip), .4f);
    // Only the selected vertices take part.
    editor.Undo();
    // With only vertex 4 selected, it takes the image of vertex 1 (Leg_R .6), and vertex 1 is left
    // as it was.
    CurrentMesh()->GetVertex(4)->selected = true;
    EXPECT_EQ(MirrorWeights(editor, 0, rgMirrorDirection::kBoth, 0, &alone), 1);
    EXPECT_FLOAT_EQ(Share(4, legR), .6f);
    EXPECT_FLOAT_EQ(Share(1, legL), .6f);
}

TEST_F(WeightCommandsTest, CopyOneVertexAndPasteOnTheSelection) {
    std::string error;
    // Both calls fail with -1 and an error text, because nothing is selected and nothing has been
    // copied yet.
    EXPECT_EQ(CopyWeights(editor, &error), -1);
    EXPECT_EQ(error, "select exactly one vertex to copy from (0 are selected)");
    EXPECT_EQ(PasteWeights(editor, &error), -1);
    EXPECT_EQ(error, "no weights have been copied");
    mesh->GetVertex(0)->selected = true;
    // Vertex 0 holds two influences, Leg_L .6 and hip .4, and the copy returns 2.
    EXPECT_EQ(CopyWeights(editor, &error), 2);
    EXPECT_FALSE(editor.undo.HasSteps());  // copying changes nothing
    mesh->GetVertex(0)->selected = false;
    mesh->GetVertex(3)->selected = true;
    mesh->GetVertex(4)->selected = true;
    // Pasting onto the two selected vertices, 3 and 4, returns 2 and gives both of them vertex 0's
    // weights.
    EXPECT_EQ(PasteWeights(editor, &error), 2);
    EXPECT_FLOAT_EQ(Share(3, legL), .6f);
    EXPECT_FLOAT_EQ(Share(4, hip), .4f);
    EXPECT_FLOAT_EQ(Share(5, legR), 1.0f);  // not selected
    EXPECT_EQ(editor.undo.TopLabel(), "Paste Weights");
    // Vertices 3, 4 and 5 are now selected, so the copy is refused and the message reports the
    // count.
    CurrentMesh()->GetVertex(5)->selected = true;
    EXPECT_EQ(CopyWeights(editor, &error), -1);
    EXPECT_EQ(error, "select exactly one vertex to copy from (3 are selected)");
}

TEST_F(WeightCommandsTest, LocksHoldAndMoveRefusesLockedOrUnknownJoints) {
    std::string error;
    ASSERT_TRUE(LockJointWeights(editor, hip->GetId(), true, &error));
    EXPECT_EQ(editor.undo.TopLabel(), "Lock Weights");
    EXPECT_TRUE(IsJointWeightLocked(editor, hip->GetId()));
    // A locked source joint and an unknown id are both refused with -1 and a message.
    EXPECT_EQ(MoveWeights(editor, hip->GetId(), legR->GetId(), &error), -1);
    EXPECT_EQ(error, "the weights of Hip are locked");
    EXPECT_EQ(MoveWeights(editor, 77, legR->GetId(), &error), -1);
    EXPECT_EQ(error, "no joint has the id 77");
    EXPECT_FALSE(LockJointWeights(editor, 77, true, &error));
    // Limited to one influence, the hip would have to take everything: the
    // left vertices stay as they are, and the command leaves no step.
    const int steps = editor.undo.Count();
    EXPECT_EQ(LimitWeights(editor, 1), 0);
    EXPECT_FLOAT_EQ(Share(0, hip), .4f);
    EXPECT_EQ(editor.undo.Count(), steps);
    // Limited to two, the locked hip keeps its share.
    mesh->GetVertex(0)->bone[2] = legR->GetId();
    mesh->GetVertex(0)->weight[2] = .2f;
    EXPECT_EQ(LimitWeights(editor, 2), 1);
    EXPECT_NEAR(Share(0, hip), .4f / 1.2f, 1e-6f);
    EXPECT_NEAR(Share(0, legL), 1 - .4f / 1.2f, 1e-6f);
    // The lock is part of the scene: undo brings the old state back.
    editor.Undo();
    editor.Undo();
    EXPECT_FALSE(IsJointWeightLocked(editor, ToBone(scene().GetRootNode()->GetChild(0))->GetId()));
}

TEST_F(WeightCommandsTest, TheScopeIsTheSelectedVerticesElseTheSelectedMeshesElseAll) {
    rgMesh* other = scene().CreateMesh();
    scene().GetRootNode()->AttachChild(other);
    rgVertex v;
    // A single weight of 2 sums to 2, so normalizing has to change this vertex.
    v.bone[0] = legL->GetId(), v.weight[0] = 2;
    other->AddVertex(v, false);
    other->SetSelected(true);
    EXPECT_EQ(NormalizeWeights(editor), 1);  // the selected mesh only
    EXPECT_FLOAT_EQ(mesh->GetVertex(0)->weight[0], .6f);
    other->SetSelected(false);
    // Vertex 0 of the first mesh now sums to 3.4 and the other mesh's vertex to 3. Every other
    // vertex already sums to 1, so exactly 2 vertices change.
    mesh->GetVertex(0)->weight[0] = 3;
    other->GetVertex(0)->weight[0] = 3;
    EXPECT_EQ(NormalizeWeights(editor), 2);  // nothing selected: every mesh
}

}  // namespace
