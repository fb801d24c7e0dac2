/*
 * Copies skin weights across a mirror plane. PointGrid buckets the mesh's rest positions into
 * cubes, so the nearest vertex to a mirrored point is searched for only in the cubes nearby.
 * MirrorVertexWeights reads the shares of each vertex's mirror match, swaps each joint for its
 * partner and gathers the results as plans. ApplyPlannedWeights writes them only once every plan
 * is built, so each vertex reads weights as they were before. DefaultMirrorTolerance scales the
 * tolerance to the mesh's bounding box.
 */
#include "skinning/weight_mirror.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "scene/rg_mesh.h"
#include "skinning/planned_weights.h"
#include "skinning/vertex_weights.h"

namespace {

constexpr int kSlots = rgVertex::kInfluences;

// Vertex positions bucketed in cubes of four tolerances, sorted by cube:
// the vertices within the tolerance of a point lie in the one to eight
// cubes its tolerance box touches.
class PointGrid {
public:
    // A cell four tolerances wide means the box p ± tolerance spans at most two cells per axis.
    // The counter advances for every vertex, so entries keep mesh indices, and vertices whose cube
    // cannot be computed are left out.
    PointGrid(const rgMesh& mesh, double tolerance) : cell_(4.0 * tolerance) {
        int32_t i = 0;
        entries_.reserve(static_cast<size_t>(mesh.GetVertexCount()));
        mesh.Vertices().ForEach([&](const rgVertex& v) {
            Key k;
            if (KeyOf(v.position, 0.0, k)) entries_.push_back({k, i});
            ++i;
        });
        // Sorting by cube, then by index, makes each cube's vertices one contiguous, index-ordered
        // run.
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.key < b.key || (a.key == b.key && a.index < b.index);
        });
        starts_.reserve(entries_.size());
        // starts_ maps each cube to the position of its first entry in entries_.
        for (size_t e = 0; e < entries_.size(); ++e)
            if (e == 0 || !(entries_[e].key == entries_[e - 1].key))
                starts_.emplace(entries_[e].key, static_cast<uint32_t>(e));
    }
    // The index of the vertex nearest p within `tolerance` (the lowest index
    // of equally near ones); -1 when none.
    int32_t Nearest(const rgMesh& mesh, const vector3& p, double tolerance) const {
        Key lo, hi;
        // lo and hi are the cubes of the box's two corners; a point whose cube is out of range
        // matches nothing.
        if (!KeyOf(p, -tolerance, lo) || !KeyOf(p, tolerance, hi)) return -1;
        int32_t best = -1;
        // The search starts at tolerance squared; a vertex exactly at the tolerance still matches
        // through the equality branch below.
        double bestDistance = tolerance * tolerance;
        for (int64_t x = lo.x; x <= hi.x; ++x)
            for (int64_t y = lo.y; y <= hi.y; ++y)
                for (int64_t z = lo.z; z <= hi.z; ++z) {
                    const Key k{x, y, z};
                    const auto it = starts_.find(k);
                    if (it == starts_.end()) continue;
                    // The run for cube k ends where the key changes.
                    for (size_t e = it->second; e < entries_.size() && entries_[e].key == k; ++e) {
                        const int32_t i = entries_[e].index;
                        const vector3& q = mesh.Vertices()[static_cast<size_t>(i)].position;
                        const double ex = q.x - p.x, ey = q.y - p.y, ez = q.z - p.z;
                        const double d = ex * ex + ey * ey + ez * ez;
                        // Cubes are visited out of index order, so ties are broken here by the
                        // lower index.
                        if (d < bestDistance || (d == bestDistance && (best < 0 || i < best))) {
                            bestDistance = d;
                            best = i;
                        }
                    }
                }
        return best;
    }

private:
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key&) const = default;
        bool operator<(const Key& o) const {
            return x != o.x ? x < o.x : y != o.y ? y < o.y : z < o.z;
        }
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
            h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
            h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
            return static_cast<size_t>(h);
        }
    };
    struct Entry {
        Key key;
        int32_t index;
    };
    // The cube of p moved by `offset` on every axis.
    bool KeyOf(const vector3& p, double offset, Key& k) const {
        const double c[3] = {(p.x + offset) / cell_, (p.y + offset) / cell_,
                             (p.z + offset) / cell_};
        // NaN, infinities and magnitudes beyond 1e15 are rejected so the floor fits in int64.
        for (double v : c)
            if (!std::isfinite(v) || std::fabs(v) > 1e15) return false;
        k = {static_cast<int64_t>(std::floor(c[0])), static_cast<int64_t>(std::floor(c[1])),
             static_cast<int64_t>(std::floor(c[2]))};
        return true;
    }

    double cell_;
    std::vector<Entry> entries_;
    std::unordered_map<Key, uint32_t, Hash> starts_;
};

// Axis 0 is x and 1 is y; any other value reads z.
float Coordinate(const vector3& p, int axis) {
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// An axis outside 0 to 2 leaves p unchanged.
vector3 Mirrored(vector3 p, int axis) {
    if (axis == 0) p.x = -p.x;
    if (axis == 1) p.y = -p.y;
    if (axis == 2) p.z = -p.z;
    return p;
}

}  // namespace

// Non-finite positions are ignored. Example: a box diagonal of 2 gives 0.002; a mesh with no
// finite vertex gives 1e-6.
float DefaultMirrorTolerance(const rgMesh& mesh) {
    bool any = false;
    vector3 lo, hi;
    mesh.Vertices().ForEach([&](const rgVertex& v) {
        const vector3& p = v.position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
        if (!any) {
            // The first finite vertex seeds the box.
            lo = hi = p;
            any = true;
        }
        lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    });
    const float size = any ? (hi - lo).len() : 0.0f;
    return std::max(1e-6f, 1e-3f * size);
}

rgMirrorResult MirrorVertexWeights(rgMesh& mesh, std::span<const int32_t> vertices, int axis,
                                   rgMirrorDirection direction, float tolerance,
                                   const rgJointMirrorMap& partners, const rgWeightLocks& locks,
                                   std::vector<int32_t>* changed) {
    rgMirrorResult result;
    if (vertices.empty() || axis < 0 || axis > 2) return result;
    // The tolerance is floored at 1e-12, so zero or a negative value still gives a usable cell
    // size.
    const double tol = std::max(static_cast<double>(tolerance), 1e-12);
    const PointGrid grid(mesh, tol);
    std::vector<rgPlannedWeights> plans;
    plans.reserve(vertices.size());
    const int count = mesh.GetVertexCount();
    for (int32_t i : vertices) {
        // Out-of-range indices are skipped without counting as unmatched.
        if (i < 0 || i >= count) continue;
        const vector3& p = mesh.Vertices()[static_cast<size_t>(i)].position;
        const float c = Coordinate(p, axis);
        // kFromPositive takes only vertices clearly on the negative side, below -tol. Vertices
        // within tol of the plane are skipped by both one-sided directions, while kBoth takes
        // every vertex.
        if (direction == rgMirrorDirection::kFromPositive && !(c < -tol)) continue;
        if (direction == rgMirrorDirection::kFromNegative && !(c > tol)) continue;
        // Matching uses rest positions; a vertex on the plane can match itself.
        const int32_t m = grid.Nearest(mesh, Mirrored(p, axis), tol);
        if (m < 0) {
            ++result.unmatched;
            continue;
        }
        rgPlannedWeights plan;
        plan.index = i;
        rgInfluence shares[kSlots];
        const int n = VertexShares(mesh.Vertices()[static_cast<size_t>(m)], shares);
        for (int k = 0; k < n; ++k)
            plan.target[k] = {partners.Partner(shares[k].joint), shares[k].weight};
        plan.count = static_cast<uint8_t>(n);
        plans.push_back(plan);
    }
    // Every plan reads the mesh before any is written.
    result.changed = ApplyPlannedWeights(mesh, plans, locks, changed);
    return result;
}
