#pragma once

#include <memory>
#include <vector>

#include "editing/rg_vertex_assign.h"
#include "skinning/weight_locks.h"
#include "skinning/weight_smooth.h"

class rgMesh;
class rgMeshNeighbours;

// "Paint Weights": a brush that paints the current joint's weight on the
// visible vertices under a circle of the Paint page's radius (pixels) that
// face the viewer (all of them with X-ray), in the page's mode, strength
// and falloff. A stroke, press to release, is one undo step "Paint
// Weights". CTRL+click on a joint makes it the current joint, as the joint
// tree does. The circle follows the pointer.
class rgWeightPaint : public rgVertexAssign {
public:
    explicit rgWeightPaint(rgToolManager& owner);
    ~rgWeightPaint() override;

    void MouseDown(int button, int shift, int x, int y, rgToolViewport& viewport) override;
    void MouseMove(int shift, int x, int y, rgToolViewport& viewport) override;
    void MouseUp(int button, int shift, int x, int y, rgToolViewport& viewport) override;
    void Deactivate() override;
    void ForgetNodes() override;

    // The vertices under the brush at client pixel (x, y) of `mesh` (drawn
    // in `viewport`), each with the brush's falloff there.
    std::vector<rgVertexAmount> VerticesUnderBrush(rgMesh& mesh, int x, int y,
                                                   rgToolViewport& viewport);

private:
    // Starts a stroke; false (with a status message, no step) when there is
    // nothing to paint.
    bool BeginStroke();
    void Dab(int x, int y, rgToolViewport& viewport);
    void EndStroke();
    const rgMeshNeighbours& NeighboursOf(rgMesh& mesh);

    bool stroking_ = false;
    bool pickingJoint_ = false;
    bool wasModified_ = false;
    size_t changedInStroke_ = 0;
    rgWeightLocks locks_;
    struct MeshNeighbours;
    std::vector<std::unique_ptr<MeshNeighbours>> neighbours_;
};
