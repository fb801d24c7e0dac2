/*
 * Applies each plan's target to its vertex and tells the mesh once which vertices changed.
 */
#include "skinning/planned_weights.h"

#include "scene/rg_mesh.h"

size_t ApplyPlannedWeights(rgMesh& mesh, std::span<rgPlannedWeights> plans,
                           const rgWeightLocks& locks, std::vector<int32_t>* changed) {
    std::vector<int32_t> mine;
    std::vector<int32_t>& touched = changed ? *changed : mine;
    // Only indices this call appends reach InfluencesChanged; earlier entries in `changed` are not
    // reported again.
    const size_t first = touched.size();
    for (rgPlannedWeights& plan : plans) {
        rgVertex* v = mesh.InfluencesOf(plan.index);
        // SetVertexWeights compacts and reorders each plan's target in place.
        if (v && SetVertexWeights(*v, std::span<rgInfluence>(plan.target, plan.count), locks))
            touched.push_back(plan.index);
    }
    const size_t n = touched.size() - first;
    if (n > 0) mesh.InfluencesChanged(std::span<const int32_t>(touched.data() + first, n));
    return n;
}
