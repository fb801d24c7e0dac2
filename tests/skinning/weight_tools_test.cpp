#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "skinning/joint_mirror.h"
#include "skinning/mesh_neighbours.h"
#include "skinning/vertex_weights.h"
#include "skinning/weight_brush.h"
#include "skinning/weight_mirror.h"
#include "skinning/weight_smooth.h"
#include "tests/scene/scene_fixture.h"
#include "tests/skinning/weight_shares.h"

namespace {

TEST(JointMirrorNames, SideWordsSwapAsWordsOrAtACaseChange) {
    const std::pair<const char*, const char*> cases[] = {
        {"Thigh_L", "Thigh_R"},
        {"thigh_r", "thigh_l"},
        {"Foot.L", "Foot.R"},
        {"foot.l", "foot.r"},
        {"L_Hand", "R_Hand"},
        {"l_hand", "r_hand"},
        {"Upper Left Arm", "Upper Right Arm"},
        {"arm-left", "arm-right"},
        {"LeftArm", "RightArm"},
        {"leftArm", "rightArm"},
        {"ArmLeft", "ArmRight"},
        {"LEFT_EYE", "RIGHT_EYE"},
        {"Hand_L_2", "Hand_R_2"},
        {"L_Leg_R", "L_Leg_L"},
        {"Hips", ""},
        {"Lower", ""},
        {"Cleft", ""},
        {"Leftover", ""},
        {"Spine.001", ""},
        {"", ""},
        {"_L", "_R"},
    };
    for (const auto& [name, partner] : cases) EXPECT_EQ(MirrorJointName(name), partner) << name;
}

// A two-legged figure, mirror symmetric across x = 0: a hip in the middle,
// thighs and feet on either side named with L/R and .L/.R, and a mesh of
// vertices at x = +-1 and on the middle line, plus one vertex at x = 3 that
// has no mirror image.
class MirrorTest : public SceneTest {
protected:
    MirrorTest() {
        hip = AddJoint(nullptr, {0, 2, 0});
        hip->SetName("Hip");
        thighL = AddJoint(hip, {1, -1, 0});
        thighL->SetName("Thigh_L");
        thighR = AddJoint(hip, {-1, -1, 0});
        thighR->SetName("Thigh_R");
        footL = AddJoint(thighL, {0, -1, 0});
        footL->SetName("Foot.L");
        footR = AddJoint(thighR, {0, -1, 0});
        footR->SetName("Foot.R");
        mesh = AddMesh(nullptr);
        for (vector3 p : {vector3(1, 1, 0), vector3(-1, 1, 0), vector3(1, 0, 0), vector3(-1, 0, 0),
                          vector3(0, 2, 0), vector3(3, 0, 0)}) {
            rgVertex v;
            v.position = p;
            mesh->AddVertex(v, false);
        }
        Bind(V(0), {{thighL->GetId(), 1}});
        Bind(V(1), {{thighR->GetId(), .7f}, {hip->GetId(), .3f}});
        Bind(V(2), {{footL->GetId(), .5f}, {thighL->GetId(), .5f}});
        Bind(V(3), {{footR->GetId(), .9f}, {thighR->GetId(), .1f}});
        Bind(V(4), {{thighL->GetId(), .6f}, {thighR->GetId(), .4f}});
        Bind(V(5), {{footL->GetId(), 1}});
        all = {0, 1, 2, 3, 4, 5};
    }
    rgVertex& V(int i) { return *mesh->GetVertex(i); }
    int Id(rgBone* b) { return b->GetId(); }

    rgBone *hip, *thighL, *thighR, *footL, *footR;
    rgMesh* mesh;
    std::vector<int32_t> all;
};

TEST_F(MirrorTest, EachVertexTakesItsMirrorImagesWeightsWithPartnersSwapped) {
    const rgJointMirrorMap partners = rgJointMirrorMap::Of(*scene);
    EXPECT_EQ(partners.Partner(Id(thighL)), Id(thighR));
    EXPECT_EQ(partners.Partner(Id(footR)), Id(footL));
    EXPECT_EQ(partners.Partner(Id(hip)), Id(hip));
    const rgMirrorResult r = MirrorVertexWeights(*mesh, all, 0, rgMirrorDirection::kBoth,
                                                 DefaultMirrorTolerance(*mesh), partners, {});
    EXPECT_EQ(r.unmatched, 1u);  // the vertex at x = 3
    EXPECT_TRUE(SameShares(SharesOf(V(0)), {{Id(thighL), .7f}, {Id(hip), .3f}}));
    EXPECT_TRUE(SameShares(SharesOf(V(1)), {{Id(thighR), 1}}));
    EXPECT_TRUE(SameShares(SharesOf(V(2)), {{Id(footL), .9f}, {Id(thighL), .1f}}));
    EXPECT_TRUE(SameShares(SharesOf(V(3)), {{Id(footR), .5f}, {Id(thighR), .5f}}));
    EXPECT_TRUE(SameShares(SharesOf(V(4)), {{Id(thighR), .6f}, {Id(thighL), .4f}}));
    EXPECT_TRUE(SameShares(SharesOf(V(5)), {{Id(footL), 1}}));  // left alone
    EXPECT_EQ(r.changed, 5u);
}

TEST_F(MirrorTest, ADirectionCopiesOneSideOntoTheOtherAndLocksHold) {
    rgWeightLocks locks;
    locks.Lock(Id(hip));
    const rgMirrorResult r =
        MirrorVertexWeights(*mesh, all, 0, rgMirrorDirection::kFromPositive,
                            DefaultMirrorTolerance(*mesh), rgJointMirrorMap::Of(*scene), locks);
    EXPECT_EQ(r.unmatched, 0u);  // x = 3 is on the side that gives
    // The -x side takes the +x side's weights; the hip keeps its share there.
    EXPECT_TRUE(SameShares(SharesOf(V(1)), {{Id(thighR), .7f}, {Id(hip), .3f}}));
    EXPECT_TRUE(SameShares(SharesOf(V(3)), {{Id(footR), .5f}, {Id(thighR), .5f}}));
    EXPECT_TRUE(SameShares(SharesOf(V(0)), {{Id(thighL), 1}}));  // the giving side stays
    EXPECT_TRUE(
        SameShares(SharesOf(V(4)), {{Id(thighL), .6f}, {Id(thighR), .4f}}));  // on the plane
    // Mirror images a little off still match within the tolerance, not beyond it.
    mesh->GetVertex(1)->position.x = -1.001f;
    EXPECT_EQ(MirrorVertexWeights(*mesh, all, 0, rgMirrorDirection::kFromPositive, 0.01f,
                                  rgJointMirrorMap::Of(*scene), {})
                  .unmatched,
              0u);
    EXPECT_EQ(MirrorVertexWeights(*mesh, all, 0, rgMirrorDirection::kFromPositive, 0.0001f,
                                  rgJointMirrorMap::Of(*scene), {})
                  .unmatched,
              1u);
}

// A ribbon of 2 x 4 vertices along x (vertex 2i + j at (i, j)); the left
// half bound to joint 1, the right half to joint 2.
class SmoothTest : public SceneTest {
protected:
    SmoothTest() {
        mesh = AddMesh(nullptr);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 2; ++j) {
                rgVertex v;
                v.position.set(static_cast<float>(i), static_cast<float>(j), 0);
                Bind(v, {{i <= 1 ? 1 : 2, 1}});
                mesh->AddVertex(v, false);
            }
        for (int i = 0; i < 3; ++i) {
            mesh->AddFace(2 * i, 2 * i + 2, 2 * i + 3);
            mesh->AddFace(2 * i, 2 * i + 3, 2 * i + 1);
        }
    }
    rgMesh* mesh;
};

TEST_F(SmoothTest, AVertexMovesTowardItsNeighbourPointsAndLocksHold) {
    rgMeshNeighbours neighbours;
    neighbours.Build(*mesh);
    // Vertex 2 at (1, 0) has the points (0,0), (1,1), (2,0), (2,1) around it.
    const rgVertexAmount full[] = {{2, 1.0f}};
    EXPECT_EQ(SmoothVertexWeights(*mesh, neighbours, full, {}), 1u);
    EXPECT_TRUE(SameShares(SharesOf(*mesh->GetVertex(2)), {{1, .5f}, {2, .5f}}));
    // Half way: own shares and the neighbours' mean, half each.
    Bind(*mesh->GetVertex(2), {{1, 1}});
    const rgVertexAmount half[] = {{2, .5f}};
    SmoothVertexWeights(*mesh, neighbours, half, {});
    EXPECT_TRUE(SameShares(SharesOf(*mesh->GetVertex(2)), {{1, .75f}, {2, .25f}}));
    // A locked joint keeps its share; the rest is smoothed.
    Bind(*mesh->GetVertex(2), {{1, .6f}, {3, .4f}});
    rgWeightLocks locks;
    locks.Lock(3);
    SmoothVertexWeights(*mesh, neighbours, full, locks);
    EXPECT_TRUE(SameShares(SharesOf(*mesh->GetVertex(2)), {{1, .3f}, {2, .3f}, {3, .4f}}));
    // Vertices not listed keep their weights.
    EXPECT_TRUE(SameShares(SharesOf(*mesh->GetVertex(3)), {{1, 1}}));
}

TEST_F(SmoothTest, ASplitVertexCountsAsOnePointAcrossTheSeam) {
    // Vertex 3 at (1, 1) split in two for the faces right of it.
    rgVertex copy = *mesh->GetVertex(3);
    const int split = mesh->AddVertex(copy, false);
    std::vector<rgFace> faces = mesh->Faces();
    ASSERT_EQ(faces[3].c, 3);
    faces[3].c = split;  // the face right of (1, 1) uses the copy
    std::vector<rgVertex> vertices;
    for (int i = 0; i < mesh->GetVertexCount(); ++i) vertices.push_back(*mesh->GetVertex(i));
    mesh->ReplaceGeometry(vertices, faces);
    rgMeshNeighbours neighbours;
    neighbours.Build(*mesh);
    EXPECT_EQ(neighbours.PointOf(3), neighbours.PointOf(split));
    const rgVertexAmount full[] = {{2, 1.0f}};
    SmoothVertexWeights(*mesh, neighbours, full, {});
    EXPECT_TRUE(SameShares(SharesOf(*mesh->GetVertex(2)), {{1, .5f}, {2, .5f}}));
}

TEST_F(SceneTest, NeighbourPointsMatchAPlainSearchOverTheFaces) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 5), pick(0, 59);
    rgMesh* mesh = AddMesh(nullptr);
    for (int i = 0; i < 60; ++i) {
        rgVertex v;
        v.position.set(static_cast<float>(coordinate(random)),
                       static_cast<float>(coordinate(random)), 0);
        mesh->AddVertex(v, false);
    }
    for (int f = 0; f < 80; ++f) mesh->AddFace(pick(random), pick(random), pick(random));
    mesh->AddFace(0, 1, 99);  // names no vertex: skipped
    rgMeshNeighbours neighbours;
    neighbours.Build(*mesh);
    const auto samePlace = [&](int a, int b) {
        return mesh->GetVertex(a)->position.isequal(mesh->GetVertex(b)->position, 0.0f);
    };
    for (int v = 0; v < 60; ++v) {
        // Reference: every vertex at the place of a vertex sharing a face
        // edge with any vertex at v's place, v's own place excluded.
        std::set<std::set<int>> expected;
        for (const rgFace& f : mesh->Faces()) {
            const int c[3] = {f.a, f.b, f.c};
            if (*std::max_element(c, c + 3) >= 60) continue;
            for (int k = 0; k < 3; ++k)
                for (int o : {c[(k + 1) % 3], c[(k + 2) % 3]})
                    if (samePlace(c[k], v) && !samePlace(o, v)) {
                        std::set<int> place;
                        for (int u = 0; u < 60; ++u)
                            if (samePlace(u, o)) place.insert(u);
                        expected.insert(place);
                    }
        }
        std::set<std::set<int>> got;
        neighbours.ForEachNeighbourPoint(v, [&](std::span<const int32_t> members) {
            got.insert(std::set<int>(members.begin(), members.end()));
        });
        EXPECT_EQ(got, expected) << "vertex " << v;
    }
}

TEST(WeightBrush, FalloffAndModes) {
    const struct {
        float distance, radius, softness, expected;
    } falloffs[] = {{0, 10, 1, 1},   {5, 10, 1, .5f},      {10, 10, 1, 0},   {12, 10, 1, 0},
                    {4, 10, .5f, 1}, {7.5f, 10, .5f, .5f}, {9.9f, 10, 0, 1}, {1, 0, 1, 0}};
    for (const auto& c : falloffs)
        EXPECT_NEAR(BrushFalloff(c.distance, c.radius, c.softness), c.expected, 1e-6f)
            << c.distance << " " << c.radius << " " << c.softness;
    rgPaintMode mode;
    EXPECT_TRUE(PaintModeFromName("Replace", mode));
    EXPECT_EQ(mode, rgPaintMode::kReplace);
    EXPECT_FALSE(PaintModeFromName("blur", mode));
}

TEST_F(SceneTest, ADabPaintsWhereTheMeshIsDrawnAndColoursFollow) {
    rgBone* a = AddJoint(nullptr, {0, 0, 0});
    rgBone* b = AddJoint(a, {0, 2, 0});
    rgMesh* mesh = AddMesh(nullptr);
    for (float y : {0.0f, 1.0f, 2.0f, 3.0f}) {
        rgVertex v;
        v.position.set(0, y, 0);
        Bind(v, {{y < 2 ? a->GetId() : b->GetId(), 1}});
        mesh->AddVertex(v, false);
    }
    // The upper joint carried 10 units to the right: its vertices are drawn there.
    context.state.editLevel = kEditAnimation;
    b->GetOffsetMatrix().translate(10, 0, 0);
    scene->InvalidateSkins();
    scene->UpdateScene();
    EXPECT_EQ(mesh->WeightColours(b->GetId())[3], HeatColour(1));
    EXPECT_EQ(mesh->WeightColours(b->GetId())[0], HeatColour(0));
    const std::vector<rgVertexAmount> under = VerticesNearPoint(*mesh, {10, 3, 0}, 0.5f, 1.0f);
    ASSERT_EQ(under.size(), 1u);
    EXPECT_EQ(under[0].index, 3);
    EXPECT_TRUE(VerticesNearPoint(*mesh, {0, 3, 0}, 0.5f, 1.0f).empty());

    const struct {
        rgPaintMode mode;
        float strength;
        float share;  // of joint a at vertex 3 afterwards, from 0
    } modes[] = {{rgPaintMode::kAdd, .3f, .3f},
                 {rgPaintMode::kReplace, .8f, .8f},
                 {rgPaintMode::kSubtract, .5f, 0}};
    for (const auto& m : modes) {
        Bind(*mesh->GetVertex(3), {{b->GetId(), 1}});
        mesh->InfluencesChanged({});
        const rgVertexAmount here[] = {{3, 1}};
        PaintDab(*mesh, a->GetId(), m.mode, m.strength, here, nullptr, {});
        EXPECT_NEAR(JointShare(*mesh->GetVertex(3), a->GetId()), m.share, 1e-6f);
        EXPECT_EQ(mesh->WeightColours(a->GetId())[3], HeatColour(m.share));
    }
    // The vertices a dab changed are skinned again on their own: exactly
    // where a whole new skinning pass puts them.
    scene->UpdateScene();
    mesh->Deform();
    const rgVertexAmount both[] = {{1, .5f}, {3, 1}};
    PaintDab(*mesh, a->GetId(), rgPaintMode::kAdd, .3f, both, nullptr, {});
    EXPECT_TRUE(mesh->IsDeformed());
    const std::vector<vector3> incremental = mesh->DeformedPositions();
    mesh->MarkStale();
    mesh->Deform();
    for (size_t i = 0; i < incremental.size(); ++i)
        EXPECT_EQ(incremental[i], mesh->DeformedPositions()[i]) << i;
    // Colours of vertices the dab did not touch stay cached; a touched one follows.
    const std::vector<rgHeatColour> before = mesh->WeightColours(a->GetId());
    const rgVertexAmount two[] = {{2, 1}};
    PaintDab(*mesh, a->GetId(), rgPaintMode::kAdd, .25f, two, nullptr, {});
    const std::vector<rgHeatColour>& after = mesh->WeightColours(a->GetId());
    EXPECT_EQ(after[2], HeatColour(.25f));
    EXPECT_EQ(after[0], before[0]);
}

TEST(WeightHeat, ColoursRunFromBlueToRedAndUnboundIsGrey) {
    EXPECT_EQ(HeatColour(0), (rgHeatColour{0, 0, 255, 255}));
    EXPECT_EQ(HeatColour(.25f), (rgHeatColour{0, 255, 255, 255}));
    EXPECT_EQ(HeatColour(.5f), (rgHeatColour{0, 255, 0, 255}));
    EXPECT_EQ(HeatColour(.75f), (rgHeatColour{255, 255, 0, 255}));
    EXPECT_EQ(HeatColour(1), (rgHeatColour{255, 0, 0, 255}));
    EXPECT_EQ(HeatColour(2), HeatColour(1));
    EXPECT_EQ(HeatColour(std::nanf("")), HeatColour(0));
    rgVertex v;
    EXPECT_EQ(VertexHeatColour(v, 1), kUnboundHeatColour);
    Bind(v, {{1, 1}, {2, 3}});
    EXPECT_EQ(VertexHeatColour(v, 1), HeatColour(.25f));
    EXPECT_EQ(VertexHeatColour(v, 5), HeatColour(0));
}

}  // namespace
