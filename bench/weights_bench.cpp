#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "editing/rg_editor.h"
#include "editing/rg_weight_paint.h"
#include "editing/tool_manager.h"
#include "scene/rg_bone.h"
#include "scene/rg_mesh.h"
#include "scene/rg_scene.h"
#include "skinning/mesh_neighbours.h"
#include "skinning/weight_brush.h"
#include "skinning/weight_mirror.h"
#include "skinning/weight_smooth.h"
#include "viewport/camera.h"
#include "viewport/windowless_viewport.h"

namespace {

constexpr int kRings = 250;
constexpr int kRingVertices = 400;  // 100,000 vertices in all

// Two legs, each a tube of radius 1 along y from 0 to 10 at x = -1.5 and
// 1.5 (50,000 vertices each, mirror images of each other across x = 0),
// with a chain of eight joints up each leg named ".L" and ".R" under a hip.
// Every vertex takes the four joints of its leg nearest in height, weighted
// by nearness, so every weight operation has real work.
struct Legs {
    explicit Legs(rgScene& scene) {
        rgBone* hip = scene.CreateBone();
        hip->SetName("Hip");
        hip->GetLocalMatrix().translate(0, 10, 0);
        scene.GetRootNode()->AttachChild(hip);
        for (int side = 0; side < 2; ++side) {
            const float x = side == 0 ? 1.5f : -1.5f;
            rgSceneNode* parent = hip;
            for (int j = 0; j < 8; ++j) {
                rgBone* joint = scene.CreateBone();
                joint->SetName("Leg" + std::to_string(j) + (side == 0 ? ".L" : ".R"));
                joint->GetLocalMatrix().translate(j == 0 ? x : 0, j == 0 ? -1.0f : -9.0f / 7.0f, 0);
                parent->AttachChild(joint);
                legs[side].push_back(joint);
                parent = joint;
            }
        }
        mesh = scene.CreateMesh();
        scene.GetRootNode()->AttachChild(mesh);
        const int rings = kRings / 2;
        for (int side = 0; side < 2; ++side) {
            const float cx = side == 0 ? 1.5f : -1.5f;
            for (int r = 0; r < rings; ++r) {
                const float y = 10.0f * static_cast<float>(r) / (rings - 1);
                for (int k = 0; k < kRingVertices; ++k) {
                    // The right leg runs round the other way: each vertex has
                    // its mirror image at the same index of the other leg.
                    const float a = 6.2831853f * static_cast<float>(k) / kRingVertices;
                    const float s = side == 0 ? 1.0f : -1.0f;
                    rgVertex v;
                    v.position.set(cx + s * std::cos(a), y, std::sin(a));
                    v.normal.set(s * std::cos(a), 0, std::sin(a));
                    // Joint j of the chain sits at height 9 - 9j/7.
                    const float t = (9.0f - y) * 7.0f / 9.0f;
                    const int nearest = std::clamp(static_cast<int>(std::lround(t)), 0, 7);
                    const int first = std::clamp(nearest - 1, 0, 4);
                    float sum = 0;
                    for (int i = 0; i < 4; ++i) {
                        v.bone[i] = legs[side][static_cast<size_t>(first + i)]->GetId();
                        v.weight[i] = 1.0f / (1.0f + std::fabs(t - static_cast<float>(first + i)));
                        sum += v.weight[i];
                    }
                    for (float& w : v.weight) w /= sum;
                    mesh->AddVertex(v, false);
                }
            }
            const int base = side * rings * kRingVertices;
            for (int r = 0; r + 1 < rings; ++r)
                for (int k = 0; k < kRingVertices; ++k) {
                    const int a = base + r * kRingVertices + k;
                    const int b = base + r * kRingVertices + (k + 1) % kRingVertices;
                    mesh->AddFace(a, b, b + kRingVertices);
                    mesh->AddFace(a, b + kRingVertices, a + kRingVertices);
                }
        }
        scene.UpdateScene();
    }
    std::vector<rgBone*> legs[2];
    rgMesh* mesh;
};

std::vector<int32_t> AllVertices(const rgMesh& mesh) {
    std::vector<int32_t> all(static_cast<size_t>(mesh.GetVertexCount()));
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int32_t>(i);
    return all;
}

}  // namespace

// One dab of the Paint Weights tool in a front view on the 100,000-vertex
// legs: the vertices under the brush found (projected, facing the viewer),
// the current joint's weight painted in (Add and Subtract in turn), the
// heat colours of the changed vertices ready for drawing, and those vertices
// skinned again (the rest stay where they were drawn). Counter: vertices
// under the brush.
static void BM_PaintStroke(benchmark::State& state) {
    rgEditor editor;
    Legs legs(editor.scene());
    rgBone* joint = legs.legs[0][4];
    joint->SetSelected(true);
    editor.tools().Click(rgToolButton::EditPaintWeights);
    rgWindowlessViewport viewport(800, 600);
    viewport.state.projection = kProjFront;
    viewport.state.orthoView.set(0, -5, 0.04f);  // 25 units across
    rgWeightPaint& tool = editor.tools().weightPaint();
    editor.toolOptions.brushRadius = 16;
    int px = 0, py = 0;
    viewport.PixelOf({1.5f, 5.0f, 1.0f}, px, py);
    const rgWeightLocks locks;
    legs.mesh->WeightColours(joint->GetId());
    size_t under = 0;
    bool add = true;
    for (auto _ : state) {
        const std::vector<rgVertexAmount> dab =
            tool.VerticesUnderBrush(*legs.mesh, px, py, viewport);
        PaintDab(*legs.mesh, joint->GetId(), add ? rgPaintMode::kAdd : rgPaintMode::kSubtract,
                 0.05f, dab, nullptr, locks);
        benchmark::DoNotOptimize(legs.mesh->WeightColours(joint->GetId()).data());
        benchmark::DoNotOptimize(legs.mesh->DeformedPositions().data());
        under = dab.size();
        add = !add;
    }
    state.counters["vertices under the brush"] = static_cast<double>(under);
}
BENCHMARK(BM_PaintStroke)->Unit(benchmark::kMillisecond);

// Every vertex of the legs takes its mirror image's weights across x = 0,
// joints swapped .L for .R.
static void BM_MirrorWeights(benchmark::State& state) {
    rgSceneContext context;
    rgScene scene(context);
    Legs legs(scene);
    const std::vector<int32_t> all = AllVertices(*legs.mesh);
    const rgJointMirrorMap partners = rgJointMirrorMap::Of(scene);
    const float tolerance = DefaultMirrorTolerance(*legs.mesh);
    rgMirrorResult result;
    for (auto _ : state) {
        result = MirrorVertexWeights(*legs.mesh, all, 0, rgMirrorDirection::kBoth, tolerance,
                                     partners, {});
    }
    state.counters["unmatched"] = static_cast<double>(result.unmatched);
}
BENCHMARK(BM_MirrorWeights)->Unit(benchmark::kMillisecond);

// Ten smoothing passes over every vertex of the legs (factor 0.5), the
// neighbours found first, as Smooth Weights does.
static void BM_SmoothWeights(benchmark::State& state) {
    rgSceneContext context;
    rgScene scene(context);
    Legs legs(scene);
    std::vector<rgVertexAmount> all;
    for (int32_t i : AllVertices(*legs.mesh)) all.push_back({i, 0.5f});
    size_t changed = 0;
    for (auto _ : state) {
        rgMeshNeighbours neighbours;
        neighbours.Build(*legs.mesh);
        for (int pass = 0; pass < 10; ++pass)
            changed = SmoothVertexWeights(*legs.mesh, neighbours, all, {});
    }
    state.counters["changed in the last pass"] = static_cast<double>(changed);
}
BENCHMARK(BM_SmoothWeights)->Unit(benchmark::kMillisecond);
