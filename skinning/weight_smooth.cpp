#include "skinning/weight_smooth.h"

#include <algorithm>

#include "scene/rg_mesh.h"
#include "skinning/mesh_neighbours.h"
#include "skinning/vertex_weights.h"

namespace {

constexpr int kSlots = rgVertex::kInfluences;

// Shares of several vertices added up, with their weights.
class ShareSum {
public:
    void Clear() { entries_.clear(); }
    void Add(const rgVertex& v, float factor, const rgWeightLocks& locks) {
        rgInfluence shares[kSlots];
        const int n = VertexShares(v, shares);
        for (int i = 0; i < n; ++i) {
            if (locks.IsLocked(shares[i].joint)) continue;
            const float w = shares[i].weight * factor;
            auto it = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const rgInfluence& e) { return e.joint == shares[i].joint; });
            if (it == entries_.end())
                entries_.push_back({shares[i].joint, w});
            else
                it->weight += w;
        }
    }
    // The strongest `kSlots` entries, into out; answers how many.
    size_t Strongest(rgInfluence out[kSlots]) {
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const rgInfluence& a, const rgInfluence& b) { return a.weight > b.weight; });
        const size_t n = std::min(entries_.size(), static_cast<size_t>(kSlots));
        std::copy(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n), out);
        return n;
    }

private:
    std::vector<rgInfluence> entries_;
};

bool IsBound(const rgVertex& v) {
    return WeightSum(v) >= kUnboundWeightSum;
}

}  // namespace

size_t SmoothVertexWeights(rgMesh& mesh, const rgMeshNeighbours& neighbours,
                           std::span<const rgVertexAmount> vertices, const rgWeightLocks& locks,
                           std::vector<int32_t>* changed) {
    struct Result {
        int32_t index;
        uint8_t count;
        rgInfluence target[kSlots];
    };
    std::vector<Result> results;
    results.reserve(vertices.size());
    ShareSum sum;
    const int count = std::min(mesh.GetVertexCount(), neighbours.VertexCount());
    for (const rgVertexAmount& item : vertices) {
        if (item.index < 0 || item.index >= count || !(item.amount > 0.0f)) continue;
        const rgVertex& self = mesh.Vertices()[static_cast<size_t>(item.index)];
        const auto boundAt = [&](std::span<const int32_t> members) {
            int bound = 0;
            for (int32_t m : members) bound += IsBound(mesh.Vertices()[static_cast<size_t>(m)]);
            return bound;
        };
        int points = 0;
        neighbours.ForEachNeighbourPoint(item.index, [&](std::span<const int32_t> members) {
            points += boundAt(members) > 0;
        });
        if (points == 0) continue;
        const float a = std::min(item.amount, 1.0f);
        sum.Clear();
        sum.Add(self, 1.0f - a, locks);
        neighbours.ForEachNeighbourPoint(item.index, [&](std::span<const int32_t> members) {
            const int bound = boundAt(members);
            if (bound == 0) return;
            const float share = a / static_cast<float>(points) / static_cast<float>(bound);
            for (int32_t m : members) {
                const rgVertex& other = mesh.Vertices()[static_cast<size_t>(m)];
                if (IsBound(other)) sum.Add(other, share, locks);
            }
        });
        Result r;
        r.index = item.index;
        r.count = static_cast<uint8_t>(sum.Strongest(r.target));
        results.push_back(r);
    }
    std::vector<int32_t> mine;
    std::vector<int32_t>& touched = changed ? *changed : mine;
    const size_t first = touched.size();
    for (Result& r : results) {
        rgVertex& v = *mesh.InfluencesOf(r.index);
        if (SetVertexWeights(v, std::span<rgInfluence>(r.target, r.count), locks))
            touched.push_back(r.index);
    }
    const size_t n = touched.size() - first;
    if (n > 0) mesh.InfluencesChanged(std::span<const int32_t>(touched.data() + first, n));
    return n;
}
