#include "skinning/weight_smooth.h"

#include <algorithm>

#include "scene/rg_mesh.h"
#include "skinning/mesh_neighbours.h"
#include "skinning/planned_weights.h"
#include "skinning/vertex_weights.h"

namespace {

constexpr int kSlots = rgVertex::kInfluences;

// Shares of several vertices added up, with their weights.
class ShareSum {
public:
    void Clear() { entries_.clear(); }
    void Add(int32_t joint, float w) {
        for (rgInfluence& e : entries_)
            if (e.joint == joint) {
                e.weight += w;
                return;
            }
        entries_.push_back({joint, w});
    }
    // Adds another sum times `factor`.
    void Add(const ShareSum& other, float factor) {
        for (const rgInfluence& e : other.entries_) Add(e.joint, e.weight * factor);
    }
    // The strongest `kSlots` entries, into out; answers how many.
    size_t Strongest(rgInfluence out[kSlots]) {
        SortByWeight(entries_.data(), entries_.data() + entries_.size());
        const size_t n = std::min(entries_.size(), static_cast<size_t>(kSlots));
        std::copy(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n), out);
        return n;
    }

private:
    std::vector<rgInfluence> entries_;
};

// Each vertex's unlocked shares, worked out once for a pass over much of a
// mesh (a vertex is read by every neighbour); a pass over a few vertices
// works them out as it goes.
class ShareCache {
public:
    ShareCache(const rgMesh& mesh, size_t listed, const rgWeightLocks& locks)
        : mesh_(mesh), locks_(locks) {
        const size_t n = static_cast<size_t>(mesh.GetVertexCount());
        if (listed * 8 < n) return;
        entries_.resize(n);
        size_t i = 0;
        mesh.Vertices().ForEach([&](const rgVertex& v) { Fill(v, entries_[i++]); });
    }
    struct Entry {
        int8_t count = -1;  // -1: bound to nothing
        rgInfluence shares[kSlots];
    };
    // Vertex i's entry; `scratch` holds it when it is worked out now.
    const Entry& Of(int32_t i, Entry& scratch) const {
        if (!entries_.empty()) return entries_[static_cast<size_t>(i)];
        Fill(mesh_.Vertices()[static_cast<size_t>(i)], scratch);
        return scratch;
    }

private:
    void Fill(const rgVertex& v, Entry& e) const {
        rgInfluence all[kSlots];
        const int n = VertexShares(v, all);
        e.count = n == 0 ? -1 : 0;
        for (int k = 0; k < n; ++k)
            if (!locks_.IsLocked(all[k].joint)) e.shares[e.count++] = all[k];
    }

    const rgMesh& mesh_;
    const rgWeightLocks& locks_;
    std::vector<Entry> entries_;
};

}  // namespace

size_t SmoothVertexWeights(rgMesh& mesh, const rgMeshNeighbours& neighbours,
                           std::span<const rgVertexAmount> vertices, const rgWeightLocks& locks,
                           std::vector<int32_t>* changed) {
    std::vector<rgPlannedWeights> results;
    results.reserve(vertices.size());
    ShareSum sum, around;
    const int count = std::min(mesh.GetVertexCount(), neighbours.VertexCount());
    const ShareCache cache(mesh, vertices.size(), locks);
    for (const rgVertexAmount& item : vertices) {
        if (item.index < 0 || item.index >= count || !(item.amount > 0.0f)) continue;
        // The mean over the neighbour points of each point's bound vertices.
        around.Clear();
        int points = 0;
        ShareCache::Entry scratch;
        neighbours.ForEachNeighbourPoint(item.index, [&](std::span<const int32_t> members) {
            if (members.size() == 1) {  // the usual case: no seam here
                const ShareCache::Entry& e = cache.Of(members[0], scratch);
                if (e.count < 0) return;
                ++points;
                for (int k = 0; k < e.count; ++k) around.Add(e.shares[k].joint, e.shares[k].weight);
                return;
            }
            int bound = 0;
            for (int32_t m : members) bound += cache.Of(m, scratch).count >= 0;
            if (bound == 0) return;
            ++points;
            const float share = 1.0f / static_cast<float>(bound);
            for (int32_t m : members) {
                const ShareCache::Entry& e = cache.Of(m, scratch);
                for (int k = 0; k < e.count; ++k)
                    around.Add(e.shares[k].joint, e.shares[k].weight * share);
            }
        });
        if (points == 0) continue;
        const float a = std::min(item.amount, 1.0f);
        sum.Clear();
        const ShareCache::Entry& self = cache.Of(item.index, scratch);
        for (int k = 0; k < self.count; ++k)
            sum.Add(self.shares[k].joint, self.shares[k].weight * (1.0f - a));
        sum.Add(around, a / static_cast<float>(points));
        rgPlannedWeights r;
        r.index = item.index;
        r.count = static_cast<uint8_t>(sum.Strongest(r.target));
        results.push_back(r);
    }
    return ApplyPlannedWeights(mesh, results, locks, changed);
}
