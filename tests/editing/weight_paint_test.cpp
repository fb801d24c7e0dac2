#include <cmath>
#include <string>
#include <vector>

#include "editing/rg_weight_paint.h"
#include "editing/tool_table.h"
#include "editing/weight_commands.h"
#include "scene/user_messages.h"
#include "skinning/vertex_weights.h"
#include "tests/editing/tool_fixture.h"

namespace {

// A cylinder of radius 1 along y from 0 to 4 (five rings of eight vertices,
// normals outward) on a chain of joints at y = 0, 2 and 4: rings 0 and 1
// bound to the lower joint, ring 2 half and half, rings 3 and 4 to the
// middle joint. Seen from the front at 10 pixels a unit.
class WeightPaintTest : public ToolTest {
protected:
    static constexpr int kRing = 8;

    WeightPaintTest() {
        editor.context.SetMessages(&messages);
        lower = AddJoint(nullptr, {0, 0, 0});
        middle = AddJoint(lower, {0, 2, 0});
        top = AddJoint(middle, {0, 2, 0});
        mesh = scene().CreateMesh();
        scene().GetRootNode()->AttachChild(mesh);
        for (int ring = 0; ring < 5; ++ring)
            for (int k = 0; k < kRing; ++k) {
                const float a = 6.2831853f * static_cast<float>(k) / kRing;
                rgVertex v;
                v.position.set(std::cos(a), static_cast<float>(ring), std::sin(a));
                v.normal.set(std::cos(a), 0, std::sin(a));
                mesh->AddVertex(v, false);
            }
        for (int ring = 0; ring < 4; ++ring)
            for (int k = 0; k < kRing; ++k) {
                const int a = ring * kRing + k, b = ring * kRing + (k + 1) % kRing;
                mesh->AddFace(a, b, b + kRing);
                mesh->AddFace(a, b + kRing, a + kRing);
            }
        Rebind();
        scene().RebuildTree();
        editor.toolOptions.brushRadius = 25;
        editor.toolOptions.brushFalloff = 0.5f;
    }
    ~WeightPaintTest() override { editor.context.SetMessages(nullptr); }

    void Rebind() {
        for (int i = 0; i < mesh->GetVertexCount(); ++i) {
            rgVertex& v = *mesh->GetVertex(i);
            v.ClearInfluences();
            const int ring = i / kRing;
            if (ring <= 2) {
                v.bone[0] = lower->GetId();
                v.weight[0] = ring == 2 ? .5f : 1;
            }
            if (ring >= 2) {
                v.bone[1] = middle->GetId();
                v.weight[1] = ring == 2 ? .5f : 1;
            }
        }
    }
    // The nodes of the scene undo or redo made current.
    void FindNodes() {
        lower = ToBone(scene().GetRootNode()->GetChild(0));
        middle = ToBone(lower->GetChild(0));
        top = ToBone(middle->GetChild(0));
        mesh = ToMesh(scene().GetRootNode()->GetChild(1));
    }
    // Vertex k of a ring: k = 2 faces the viewer (+z), k = 6 faces away.
    int At(int ring, int k) const { return ring * kRing + k; }
    float Share(int vertex, rgBone* joint) {
        return JointShare(*mesh->GetVertex(vertex), joint->GetId());
    }
    rgWeightPaint& tool() { return tools().weightPaint(); }
    void PaintWith(rgBone* current) {
        scene().ForEach([&](rgSceneNode* n) { n->SetSelected(n == current); });
        tools().SetDown(rgToolButton::EditPaintWeights, false);
        tools().Click(rgToolButton::EditPaintWeights);
    }
    // A stroke across the cylinder at height y, left to right.
    void Stroke(float y) {
        Press(PX(-2), PY(y));
        for (int x = -2; x <= 2; ++x) Move(PX(static_cast<float>(x)), PY(y), kLeftButtonHeld);
        Release(PX(2), PY(y));
    }
    ::testing::AssertionResult AllNormalized() {
        for (int i = 0; i < mesh->GetVertexCount(); ++i) {
            const double sum = WeightSum(*mesh->GetVertex(i));
            if (std::fabs(sum - 1.0) > 1e-5)
                return ::testing::AssertionFailure() << "vertex " << i << " sums to " << sum;
        }
        return ::testing::AssertionSuccess();
    }

    RecordedStatus messages;
    rgBone* lower;
    rgBone* middle;
    rgBone* top;
    rgMesh* mesh;
};

TEST_F(WeightPaintTest, TheToolShowsTheWeightViewOfTheCurrentJoint) {
    PaintWith(middle);
    EXPECT_EQ(tool().CurrentJoint(), middle);
    EXPECT_TRUE(toolView.weightColours);
    EXPECT_FALSE(toolView.vertices);  // no vertex dots: the colours show the weights
    EXPECT_EQ(toolView.weightJoint, middle->GetId());
    EXPECT_EQ(toolView.pages, kPageSelect | kPagePaint | kPageWeight);
    EXPECT_EQ(toolView.status, kPaintStatusText);
    Move(PX(0), PY(1));
    ASSERT_FALSE(viewport.brushes.empty());
    EXPECT_EQ(viewport.brushes.back(), (FakeToolViewport::Rect{PX(0), PY(1), 25, 0}));
    // CTRL+click on a joint makes it current; the view follows.
    const rgPixel joint = viewport.PixelOf(WorldPosition(top));
    Click(joint.x, joint.y, kCtrlKey);
    EXPECT_EQ(tool().CurrentJoint(), top);
    EXPECT_EQ(toolView.weightJoint, top->GetId());
    tools().Click(rgToolButton::EditPaintWeights);
    EXPECT_FALSE(toolView.weightColours);
}

TEST_F(WeightPaintTest, AStrokePaintsEachModeOnTheSideFacingTheViewer) {
    struct Case {
        const char* name;
        rgPaintMode mode;
        float strength;
        bool xray;
        // Share of the middle joint at ring 1 and ring 2, front vertex, afterwards:
        // below (-1), the same (0) or above (+1) what it was (0 and .5).
        int ring1, ring2;
    };
    const Case cases[] = {
        {"add", rgPaintMode::kAdd, .2f, false, +1, +1},
        {"subtract", rgPaintMode::kSubtract, .2f, false, 0, -1},
        {"replace", rgPaintMode::kReplace, .8f, false, +1, +1},
        {"smooth", rgPaintMode::kSmooth, 1.0f, false, +1, 0},
        {"add through", rgPaintMode::kAdd, .2f, true, +1, +1},
    };
    const auto compare = [](float a, float b) {
        return std::fabs(a - b) < 1e-6f ? 0 : a < b ? -1 : 1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebind();
        editor.ClearUndo();
        editor.toolOptions.paintMode = c.mode;
        editor.toolOptions.brushStrength = c.strength;
        editor.toolOptions.brushXRay = c.xray;
        PaintWith(middle);
        Stroke(1.5f);
        EXPECT_EQ(compare(Share(At(1, 2), middle), 0.0f), c.ring1);
        if (c.mode != rgPaintMode::kSmooth) {
            EXPECT_EQ(compare(Share(At(2, 2), middle), .5f), c.ring2);
        }
        if (c.mode == rgPaintMode::kReplace) {
            EXPECT_LE(Share(At(2, 2), middle), .8f + 1e-6f);
        }
        // The back of the cylinder is painted through X-ray only.
        EXPECT_EQ(Share(At(1, 6), middle) > 0.0f, c.xray);
        // Far from the brush nothing changes.
        EXPECT_EQ(Share(At(4, 2), middle), 1.0f);
        EXPECT_TRUE(AllNormalized());
        // One stroke, one step.
        EXPECT_EQ(editor.undo.Count(), 1);
        EXPECT_EQ(editor.undo.TopLabel(), "Paint Weights");
        editor.Undo();
        FindNodes();
        EXPECT_EQ(Share(At(1, 2), middle), 0.0f);
        editor.Redo();
        FindNodes();
        EXPECT_EQ(compare(Share(At(1, 2), middle), 0.0f), c.ring1);
    }
}

TEST_F(WeightPaintTest, LockedJointsKeepTheirSharesAndAStrokeThatChangesNothingLeavesNoStep) {
    editor.toolOptions.paintMode = rgPaintMode::kAdd;
    editor.toolOptions.brushStrength = .5f;
    ASSERT_TRUE(LockJointWeights(editor, lower->GetId(), true, nullptr));
    editor.ClearUndo();
    editor.state().modified = false;
    PaintWith(middle);
    Stroke(1.5f);
    // The lower joint holds ring 1 whole and half of ring 2: nothing can change.
    EXPECT_EQ(Share(At(1, 2), middle), 0.0f);
    EXPECT_EQ(Share(At(2, 2), lower), .5f);
    EXPECT_FALSE(editor.undo.HasSteps());
    EXPECT_FALSE(editor.state().modified);
    // Painting the locked joint itself is refused with a message.
    PaintWith(lower);
    Stroke(1.5f);
    EXPECT_EQ(messages.status.back(),
              "Paint Weights: the weights of " + lower->GetName() + " are locked");
    EXPECT_FALSE(editor.undo.HasSteps());
    // Unlocked, the lower joint gives way.
    LockJointWeights(editor, lower->GetId(), false, nullptr);
    PaintWith(middle);
    Stroke(1.5f);
    EXPECT_GT(Share(At(1, 2), middle), 0.0f);
    EXPECT_NEAR(Share(At(1, 2), middle) + Share(At(1, 2), lower), 1.0f, 1e-5f);
}

TEST_F(WeightPaintTest, NothingToPaintIsAMessageAndNoStep) {
    PaintWith(nullptr);
    Stroke(1.5f);
    ASSERT_FALSE(messages.status.empty());
    EXPECT_NE(messages.status.back().find("choose the joint to paint"), std::string::npos);
    EXPECT_FALSE(editor.undo.HasSteps());
    for (int i = 0; i < mesh->GetVertexCount(); ++i) mesh->GetVertex(i)->ClearInfluences();
    PaintWith(middle);
    Stroke(1.5f);
    EXPECT_EQ(messages.status.back(),
              "Paint Weights: no mesh is bound to the skeleton; bind the skin first");
    EXPECT_FALSE(editor.undo.HasSteps());
}

TEST_F(WeightPaintTest, TheBracketsResizeTheBrushWithinItsLimits) {
    EXPECT_FALSE(editor.commands.IsEnabled("Weights.BrushLarger"));
    PaintWith(middle);
    editor.commands.Run("Weights.BrushLarger");
    EXPECT_FLOAT_EQ(editor.toolOptions.brushRadius, 25 * 1.25f);
    EXPECT_EQ(toolView.brushShown, 1);
    for (int i = 0; i < 40; ++i) editor.commands.Run("Weights.BrushSmaller");
    EXPECT_EQ(editor.toolOptions.brushRadius, rgToolOptions::kMinBrushRadius);
}

TEST_F(WeightPaintTest, TheScriptBrushPaintsAroundAWorldPoint) {
    std::string error;
    const long n = PaintWeightsAt(editor, *mesh, middle->GetId(), {0, 1, 1}, 0.5f, 1.0f,
                                  rgPaintMode::kReplace, 0.0f, &error);
    EXPECT_EQ(n, 1);  // the front vertex of ring 1 alone
    EXPECT_FLOAT_EQ(Share(At(1, 2), middle), 1.0f);
    EXPECT_EQ(editor.undo.TopLabel(), "Paint Weights");
    EXPECT_EQ(
        PaintWeightsAt(editor, *mesh, 99, {0, 1, 1}, 0.5f, 1.0f, rgPaintMode::kAdd, 1, &error), -1);
    EXPECT_EQ(error, "no joint has the id 99");
    EXPECT_EQ(editor.undo.Count(), 1);
}

}  // namespace
