/*
 * Groups a mesh's vertices into points by exact position bits and lists, for each point, the other
 * points it shares a triangle edge with. Build numbers the points, groups vertices and then edges
 * by point with the same counting sort, and stores both as start-offset arrays that
 * ForEachNeighbourPoint walks.
 */
#include "skinning/mesh_neighbours.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "scene/rg_mesh.h"

namespace {

struct PositionKey {
    uint32_t x, y, z;
    bool operator==(const PositionKey&) const = default;
};

struct PositionHash {
    size_t operator()(const PositionKey& k) const {
        // Mixes the three bit patterns into one hash; equality stays exact on the bits.
        uint64_t h = k.x * 0x9E3779B97F4A7C15ull;
        h ^= (k.y + 0x7F4A7C15ull) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= (k.z + 0x165667B1ull) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

uint32_t Bits(float f) {
    if (f == 0.0f) f = 0.0f;  // -0 and +0 are the same point
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Counting sort of (key, value) pairs into start offsets and values.
void Group(size_t keys, const std::vector<std::pair<int32_t, int32_t>>& pairs,
           std::vector<int32_t>& start, std::vector<int32_t>& values) {
    // Example with 3 keys and pairs (1, a), (0, b), (1, c): the counts give start [0, 1, 3, 3] and
    // values [b, a, c]; values of one key keep their input order. Every key must lie in 0..keys-1.
    start.assign(keys + 1, 0);
    for (const auto& [key, value] : pairs) ++start[static_cast<size_t>(key) + 1];
    for (size_t i = 0; i < keys; ++i) start[i + 1] += start[i];
    values.resize(pairs.size());
    std::vector<int32_t> next(start.begin(), start.end() - 1);
    for (const auto& [key, value] : pairs)
        values[static_cast<size_t>(next[static_cast<size_t>(key)]++)] = value;
}

}  // namespace

void rgMeshNeighbours::Build(const rgMesh& mesh) {
    const size_t n = static_cast<size_t>(mesh.GetVertexCount());
    pointOf_.resize(n);
    std::unordered_map<PositionKey, int32_t, PositionHash> points;
    points.reserve(n);
    size_t i = 0;
    mesh.Vertices().ForEach([&](const rgVertex& v) {
        const PositionKey key{Bits(v.position.x), Bits(v.position.y), Bits(v.position.z)};
        // The number passed is the size before insertion, so points get 0, 1, 2 in order of first
        // appearance and a repeated position reuses its number.
        pointOf_[i++] = points.try_emplace(key, static_cast<int32_t>(points.size())).first->second;
    });
    const size_t pointCount = points.size();
    std::vector<std::pair<int32_t, int32_t>> pairs;
    pairs.reserve(n);
    // Pairs go in ascending vertex order and the sort is stable, so each point's members come out
    // ascending.
    for (size_t v = 0; v < n; ++v) pairs.emplace_back(pointOf_[v], static_cast<int32_t>(v));
    Group(pointCount, pairs, memberStart_, members_);

    pairs.clear();
    pairs.reserve(mesh.Faces().size() * 6);
    for (const rgFace& f : mesh.Faces()) {
        const int32_t c[3] = {f.a, f.b, f.c};
        bool valid = true;
        for (int32_t k : c) valid = valid && k >= 0 && static_cast<size_t>(k) < n;
        if (!valid) continue;
        for (int k = 0; k < 3; ++k) {
            const int32_t a = pointOf_[static_cast<size_t>(c[k])];
            const int32_t b = pointOf_[static_cast<size_t>(c[(k + 1) % 3])];
            // An edge whose ends fall on one point adds nothing, so no point is its own neighbour;
            // every other edge is listed both ways.
            if (a == b) continue;
            pairs.emplace_back(a, b);
            pairs.emplace_back(b, a);
        }
    }
    // Grouped by point (a counting sort), then each point's few neighbours
    // sorted and made unique in place.
    std::vector<int32_t> start, all;
    Group(pointCount, pairs, start, all);
    edgeStart_.assign(pointCount + 1, 0);
    edges_.clear();
    edges_.reserve(all.size() / 2);
    for (size_t p = 0; p < pointCount; ++p) {
        const auto first = all.begin() + start[p], last = all.begin() + start[p + 1];
        // Shared edges and seam copies repeat neighbours; sort and unique keep each once.
        std::sort(first, last);
        edges_.insert(edges_.end(), first, std::unique(first, last));
        edgeStart_[p + 1] = static_cast<int32_t>(edges_.size());
    }
}
