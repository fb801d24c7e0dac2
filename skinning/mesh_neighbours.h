#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class rgMesh;

// Which points of a mesh lie next to which along its edges. A point is a
// position with every vertex at exactly that position (vertices split for
// texture seams or hard edges), so seams do not cut the surface apart: a
// vertex's neighbours are the points its point shares an edge with.
// Triangles that name no vertex are skipped.
class rgMeshNeighbours {
public:
    void Build(const rgMesh& mesh);
    int VertexCount() const { return static_cast<int>(pointOf_.size()); }
    // The point a vertex belongs to (points are numbered from 0).
    int PointOf(int v) const { return pointOf_[static_cast<size_t>(v)]; }

    // Calls f(members) for each point next to vertex v's point, with the
    // indices of the vertices at that point.
    template <typename F>
    void ForEachNeighbourPoint(int v, F&& f) const {
        const auto point = static_cast<size_t>(pointOf_[static_cast<size_t>(v)]);
        for (int32_t e = edgeStart_[point]; e < edgeStart_[point + 1]; ++e) {
            const auto other = static_cast<size_t>(edges_[static_cast<size_t>(e)]);
            const int32_t* first = members_.data() + memberStart_[other];
            f(std::span<const int32_t>(
                first, static_cast<size_t>(memberStart_[other + 1] - memberStart_[other])));
        }
    }

private:
    std::vector<int32_t> pointOf_;      // vertex -> point
    std::vector<int32_t> memberStart_;  // point -> its vertices in members_
    std::vector<int32_t> members_;
    std::vector<int32_t> edgeStart_;  // point -> the points it shares an edge with
    std::vector<int32_t> edges_;
};
