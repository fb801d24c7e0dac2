#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class rgMesh;
class rgScene;

// The vertices a weight command works on: the selected vertices of every
// mesh; when no vertex is selected, every vertex of the selected meshes;
// when no mesh is selected either, every vertex of every mesh. Hidden
// vertices take part as selected ones do.
struct rgWeightScope {
    struct Part {
        rgMesh* mesh;
        std::vector<int32_t> vertices;
    };
    std::vector<Part> parts;  // meshes in walk order, each with vertices

    static rgWeightScope Of(rgScene& scene);
    size_t VertexCount() const;
};

// Whether any vertex of any mesh of the scene has a valid influence.
bool HasBoundMesh(rgScene& scene);
