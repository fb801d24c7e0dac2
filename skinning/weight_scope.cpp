/*
 * Builds the vertex set a weight command acts on, taking the first level that is not empty:
 * selected vertices, then all vertices of selected meshes, then all vertices of every mesh.
 * HasBoundMesh tells whether any vertex has a valid influence.
 */
#include "skinning/weight_scope.h"

#include "scene/rg_mesh.h"
#include "scene/rg_scene.h"

namespace {

std::vector<int32_t> AllVertices(const rgMesh& mesh) {
    std::vector<int32_t> all(static_cast<size_t>(mesh.GetVertexCount()));
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int32_t>(i);
    return all;
}

}  // namespace

rgWeightScope rgWeightScope::Of(rgScene& scene) {
    // The meshes are gathered once because up to three passes walk them.
    std::vector<rgMesh*> meshes;
    scene.ForEach([&](rgSceneNode* node) {
        if (rgMesh* mesh = ToMesh(node)) meshes.push_back(mesh);
    });
    rgWeightScope scope;
    for (rgMesh* mesh : meshes) {
        Part part{mesh, {}};
        int32_t i = 0;
        mesh->Vertices().ForEach([&](const rgVertex& v) {
            // The index advances for every vertex, so the indices are mesh indices; hidden
            // vertices are not checked.
            if (v.selected) part.vertices.push_back(i);
            ++i;
        });
        if (!part.vertices.empty()) scope.parts.push_back(std::move(part));
    }
    if (!scope.parts.empty()) return scope;
    // Meshes with no vertices are left out, so every part has at least one vertex.
    for (rgMesh* mesh : meshes)
        if (mesh->GetSelected() && mesh->GetVertexCount() > 0)
            scope.parts.push_back({mesh, AllVertices(*mesh)});
    if (!scope.parts.empty()) return scope;
    for (rgMesh* mesh : meshes)
        if (mesh->GetVertexCount() > 0) scope.parts.push_back({mesh, AllVertices(*mesh)});
    return scope;
}

size_t rgWeightScope::VertexCount() const {
    size_t n = 0;
    for (const Part& p : parts) n += p.vertices.size();
    return n;
}

bool HasBoundMesh(rgScene& scene) {
    bool bound = false;
    scene.ForEach([&](rgSceneNode* node) {
        const rgMesh* mesh = ToMesh(node);
        // Once a bound vertex is found, the remaining meshes are skipped; the current mesh's walk
        // still runs to its end.
        if (!mesh || bound) return;
        mesh->Vertices().ForEach([&](const rgVertex& v) {
            // Any slot holding a bone id of 0 or more makes the vertex count as bound.
            for (int k = 0; k < rgVertex::kInfluences; ++k) bound = bound || v.bone[k] >= 0;
        });
    });
    return bound;
}
