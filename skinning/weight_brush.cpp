/*
 * Maps paint-mode names to values and back, computes the brush's falloff, collects the vertices
 * under a brush and applies one dab to them. VerticesNearPoint produces the index and amount list
 * that PaintDab takes. A smooth dab is handed on to SmoothVertexWeights with its amounts scaled by
 * strength. The other modes work out a new share for each vertex and pass it to PaintVertex, which
 * keeps the vertex normalised and the locked shares fixed. The changed indices are then reported
 * to the mesh in one call.
 */
#include "skinning/weight_brush.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "scene/rg_mesh.h"
#include "skinning/mesh_neighbours.h"
#include "skinning/vertex_weights.h"

namespace {

// One table serves both lookups; the first matching row wins.
const struct {
    rgPaintMode mode;
    const char* name;
} kModes[] = {{rgPaintMode::kAdd, "add"},
              {rgPaintMode::kSubtract, "subtract"},
              {rgPaintMode::kReplace, "replace"},
              {rgPaintMode::kSmooth, "smooth"}};

}  // namespace

bool PaintModeFromName(const std::string& name, rgPaintMode& mode) {
    for (const auto& m : kModes)
        if (strcasecmp(name.c_str(), m.name) == 0) {
            mode = m.mode;
            return true;
        }
    return false;
}

const char* PaintModeName(rgPaintMode mode) {
    for (const auto& m : kModes)
        if (m.mode == mode) return m.name;
    // A mode missing from the table falls back to "add".
    return "add";
}

float BrushFalloff(float distance, float radius, float softness) {
    // The negated comparisons make a NaN radius or distance give 0 too; a distance equal to the
    // radius gives 0.
    if (!(radius > 0.0f) || !(distance < radius)) return 0.0f;
    // A negative distance counts as the centre.
    const float t = std::max(distance, 0.0f) / radius;
    const float s = std::clamp(softness, 0.0f, 1.0f);
    const float core = 1.0f - s;
    // With softness 0 the core is 1, and t is below 1 here, so this returns and the division by s
    // below is never reached.
    if (t <= core) return 1.0f;
    // Example: softness 0.5 at three quarters of the radius gives t 0.75, core 0.5, u 0.5, so the
    // falloff is 1 - 0.25 * 2 = 0.5.
    const float u = (t - core) / s;
    return 1.0f - u * u * (3.0f - 2.0f * u);
}

std::vector<rgVertexAmount> VerticesNearPoint(rgMesh& mesh, const vector3& centre, float radius,
                                              float softness) {
    std::vector<rgVertexAmount> out;
    if (!(radius > 0.0f)) return out;
    // The distance is measured from deformed positions, so a stale mesh is deformed first.
    if (!mesh.IsDeformed()) mesh.Deform();
    const matrix44& global = mesh.GetGlobalMatrix();
    const std::vector<vector3>& positions = mesh.DeformedPositions();
    int32_t i = 0;
    mesh.Vertices().ForEach([&](const rgVertex& v) {
        // The index advances for hidden vertices too, so it stays the vertex's index in the mesh.
        const int32_t index = i++;
        // Vertices with no deformed position are skipped.
        if (!v.visible || static_cast<size_t>(index) >= positions.size()) return;
        const float d = (global.Transform(positions[static_cast<size_t>(index)]) - centre).len();
        const float f = BrushFalloff(d, radius, softness);
        if (f > 0.0f) out.push_back({index, f});
    });
    return out;
}

size_t PaintDab(rgMesh& mesh, int32_t joint, rgPaintMode mode, float strength,
                std::span<const rgVertexAmount> vertices, const rgMeshNeighbours* neighbours,
                const rgWeightLocks& locks, std::vector<int32_t>* changed) {
    const float s = std::clamp(strength, 0.0f, 1.0f);
    if (mode == rgPaintMode::kSmooth) {
        if (!neighbours) return 0;
        // The span is const, so the amounts are copied before they are scaled by strength.
        std::vector<rgVertexAmount> amounts(vertices.begin(), vertices.end());
        for (rgVertexAmount& a : amounts) a.amount *= s;
        return SmoothVertexWeights(mesh, *neighbours, amounts, locks, changed);
    }
    std::vector<int32_t> mine;
    // first marks where this dab's entries begin, so earlier contents of the caller's vector are
    // not reported again.
    std::vector<int32_t>& touched = changed ? *changed : mine;
    const size_t first = touched.size();
    for (const rgVertexAmount& item : vertices) {
        rgVertex* v = mesh.InfluencesOf(item.index);
        // A missing vertex is skipped, and so is an amount that is not above 0 (NaN included).
        if (!v || !(item.amount > 0.0f)) continue;
        const float share = JointShare(*v, joint);
        const float f = std::min(item.amount, 1.0f);
        float next = share;
        switch (mode) {
            case rgPaintMode::kAdd:
                next = share + s * f;
                break;
            case rgPaintMode::kSubtract:
                next = share - s * f;
                break;
            case rgPaintMode::kReplace:
                // Example: share 0.2, strength 0.8 and falloff 0.5 give 0.2 + 0.6 * 0.5 = 0.5.
                next = share + (s - share) * f;
                break;
            case rgPaintMode::kSmooth:
                break;
        }
        // next may fall outside what the locked joints leave; PaintVertex clamps it.
        if (PaintVertex(*v, joint, next, locks)) touched.push_back(item.index);
    }
    const size_t n = touched.size() - first;
    // Only this dab's indices are passed to the mesh.
    if (n > 0) mesh.InfluencesChanged(std::span<const int32_t>(touched.data() + first, n));
    return n;
}
