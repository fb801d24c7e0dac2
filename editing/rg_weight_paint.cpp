/*
 * Builds a weight paint brush on the vertex-assignment tool. A left press starts a stroke, which
 * pushes one undo step; each move then paints the current joint's weight into the vertices under
 * the brush circle of every visible mesh. Releasing the button ends the stroke, and a stroke that
 * changed nothing withdraws its step. A Ctrl+click picks the current joint on release instead of
 * painting. Neighbour tables for smoothing are built per mesh on first use and dropped at the end
 * of the stroke.
 */
#include "editing/rg_weight_paint.h"

#include <cmath>

#include "editing/rg_editor.h"
#include "editing/tool_manager.h"
#include "scene/rg_bone.h"
#include "scene/rg_mesh.h"
#include "scene/rg_scene.h"
#include "skinning/mesh_neighbours.h"
#include "skinning/weight_brush.h"
#include "skinning/weight_scope.h"
#include "viewport/camera.h"
#include "viewport/navigation.h"

// The mesh pointer is the key that NeighboursOf searches by.
struct rgWeightPaint::MeshNeighbours {
    rgMesh* mesh;
    rgMeshNeighbours neighbours;
};

rgWeightPaint::rgWeightPaint(rgToolManager& owner) : rgVertexAssign(owner) {
    // Turning off regionEnabled stops the tool from dragging selection frames.
    regionEnabled = false;
}

rgWeightPaint::~rgWeightPaint() = default;

// Each deformed vertex is projected into window coordinates, and those within brushRadius pixels
// of the pointer are returned with their falloff amount.
std::vector<rgVertexAmount> rgWeightPaint::VerticesUnderBrush(rgMesh& mesh, int x, int y,
                                                              rgToolViewport& viewport) {
    std::vector<rgVertexAmount> out;
    const rgToolOptions& o = editor().toolOptions;
    const int width = viewport.ClientWidth(), height = viewport.ClientHeight();
    const matrix44 view = ViewMatrix(viewport.State());
    const matrix44 projection =
        ProjectionMatrix(viewport.State().projection, ViewportAspect(width, height));
    const rgViewportRect rect = DrawingRect(width, height);
    // Eye space: the mesh's drawn positions through its global matrix and the view.
    const matrix44 modelView = mesh.GetGlobalMatrix() * view;
    // M(2,3) is the z coefficient of clip w (see cw below): it is nonzero for a perspective
    // projection and zero for an orthographic one.
    const bool perspective = projection.M(2, 3) != 0.0f;
    // Deforming first makes the positions match what is drawn.
    if (!mesh.IsDeformed()) mesh.Deform();
    const std::vector<vector3>& positions = mesh.DeformedPositions();
    const std::vector<vector3>& normals = mesh.DeformedNormals();
    const float radius = o.brushRadius;
    // The pointer's y is flipped to match the projected y. Example: with a height of 600, a
    // pointer y of 100 gives cy = 500.
    const float cx = static_cast<float>(x), cy = static_cast<float>(height - y);
    // The counter advances for every vertex, hidden ones included, so the index lines up with the
    // positions and normals arrays.
    int32_t i = 0;
    mesh.Vertices().ForEach([&](const rgVertex& v) {
        const size_t index = static_cast<size_t>(i++);
        if (!v.visible || index >= positions.size()) return;
        const vector3 eye = modelView.Transform(positions[index]);
        const float cw = eye.x * projection.M(0, 3) + eye.y * projection.M(1, 3) +
                         eye.z * projection.M(2, 3) + projection.M(3, 3);
        if (!(cw > 0.0f)) return;  // behind the eye
        const vector3 clip = projection.Transform(eye);
        // The normalised coordinate -1..1 maps across the drawing rect. Example: 0 lands at rect.x
        // + width/2.
        const float wx = rect.x + (clip.x / cw + 1.0f) * 0.5f * rect.width;
        const float wy = rect.y + (clip.y / cw + 1.0f) * 0.5f * rect.height;
        const float dx = wx - cx, dy = wy - cy, d2 = dx * dx + dy * dy;
        // The negated strict test also rejects NaN, and a vertex exactly at the radius is left
        // out.
        if (!(d2 < radius * radius)) return;
        const float f = BrushFalloff(std::sqrt(d2), radius, o.brushFalloff);
        if (!(f > 0.0f)) return;
        if (!o.brushXRay) {
            const vector3 n = modelView.TransformDirection(normals[index]);
            // In perspective, a normal facing back along the eye vector counts as front-facing; in
            // orthographic, a positive z does.
            const float facing = perspective ? -n.DotProduct(eye) : n.z;
            if (!(facing > 0.0f)) return;
        }
        out.push_back({static_cast<int32_t>(index), f});
    });
    return out;
}

// The lookup is a linear search. Each table is built on first use, and unique_ptr keeps a returned
// reference valid when the vector grows.
const rgMeshNeighbours& rgWeightPaint::NeighboursOf(rgMesh& mesh) {
    for (const auto& n : neighbours_)
        if (n->mesh == &mesh) return n->neighbours;
    neighbours_.push_back(std::make_unique<MeshNeighbours>());
    neighbours_.back()->mesh = &mesh;
    neighbours_.back()->neighbours.Build(mesh);
    return neighbours_.back()->neighbours;
}

bool rgWeightPaint::BeginStroke() {
    rgUserMessages& messages = editor().context.messages();
    rgBone* joint = CurrentJoint();
    // Each refusal only shows a status message and records no undo step.
    if (!joint) {
        messages.ShowStatus(
            "Paint Weights: choose the joint to paint first (CTRL+click it, or pick it in the "
            "Keyframer's joint tree)");
        return false;
    }
    if (!HasBoundMesh(scene())) {
        messages.ShowStatus("Paint Weights: no mesh is bound to the skeleton; bind the skin first");
        return false;
    }
    locks_ = rgWeightLocks::Of(scene());
    if (locks_.IsLocked(joint->GetId())) {
        messages.ShowStatus("Paint Weights: the weights of " + joint->GetName() + " are locked");
        return false;
    }
    // The modified flag is saved before PushUndo sets it, so that EndStroke can restore it.
    wasModified_ = state().modified;
    editor().PushUndo("Paint Weights");
    scene().UpdateScene();
    // The tables are emptied so the stroke starts fresh, and the change count is reset.
    neighbours_.clear();
    changedInStroke_ = 0;
    stroking_ = true;
    return true;
}

void rgWeightPaint::Dab(int x, int y, rgToolViewport& viewport) {
    rgBone* joint = CurrentJoint();
    if (!joint) return;
    const rgToolOptions& o = editor().toolOptions;
    std::vector<rgMesh*> meshes;
    scene().ForEach([&](rgSceneNode* node) {
        if (rgMesh* mesh = ToMesh(node); mesh && mesh->IsVisible()) meshes.push_back(mesh);
    });
    size_t changed = 0;
    for (rgMesh* mesh : meshes) {
        const std::vector<rgVertexAmount> under = VerticesUnderBrush(*mesh, x, y, viewport);
        if (under.empty()) continue;
        // Neighbour tables are built only in smooth mode; the other modes get null.
        const rgMeshNeighbours* neighbours =
            o.paintMode == rgPaintMode::kSmooth ? &NeighboursOf(*mesh) : nullptr;
        changed += PaintDab(*mesh, joint->GetId(), o.paintMode, o.brushStrength, under, neighbours,
                            locks_);
    }
    changedInStroke_ += changed;
    // The viewports are redrawn only when a dab changed some weights.
    if (changed > 0) owner().RedrawViewports();
}

void rgWeightPaint::EndStroke() {
    stroking_ = false;
    neighbours_.clear();
    // A stroke that changed any weight keeps its step.
    if (changedInStroke_ > 0) return;
    // A stroke that painted nothing leaves no step behind.
    editor().WithdrawUndo(wasModified_);
}

void rgWeightPaint::MouseDown(int button, int s, int x, int y, rgToolViewport& viewport) {
    // Other buttons, and presses during a stroke, are ignored.
    if (button != kMouseLeft || stroking_) return;
    shift = s;
    // A Ctrl press only arms the joint pick, which happens on release.
    if (s & kCtrlKey) {
        pickingJoint_ = true;
        return;
    }
    if (BeginStroke()) Dab(x, y, viewport);
    // The brush circle is shown even when the stroke was refused.
    viewport.ShowBrushCircle(x, y, static_cast<int>(std::lround(editor().toolOptions.brushRadius)));
    viewport.Redraw();
}

void rgWeightPaint::MouseMove(int s, int x, int y, rgToolViewport& viewport) {
    shift = s;
    if (stroking_) Dab(x, y, viewport);
    viewport.ShowBrushCircle(x, y, static_cast<int>(std::lround(editor().toolOptions.brushRadius)));
    viewport.Redraw();
}

void rgWeightPaint::MouseUp(int button, int s, int x, int y, rgToolViewport& viewport) {
    // Only left-button releases are handled.
    if (button != kMouseLeft) return;
    shift = s;
    if (stroking_) {
        EndStroke();
        return;
    }
    if (!pickingJoint_) return;
    pickingJoint_ = false;
    // CTRL+click: the joint under the pointer becomes the current joint.
    const rgToolEvent event{x, y, s, &viewport};
    std::vector<rgBone*> hits;
    scene().UpdateScene();
    scene().ForEach([&](rgSceneNode* node) {
        if (PickTest(node, event)) hits.push_back(ToBone(node));
    });
    // If no joint is hit, no step is pushed and the selection stays as it was.
    if (hits.empty()) return;
    editor().PushUndo("Change Selection");
    ApplyJointRules(hits);
    Refresh();
}

void rgWeightPaint::Deactivate() {
    // An active stroke is ended, so its undo step is either kept or withdrawn.
    if (stroking_) EndStroke();
    pickingJoint_ = false;
    rgVertexAssign::Deactivate();
}

void rgWeightPaint::ForgetNodes() {
    // The tables are dropped because they hold mesh pointers.
    neighbours_.clear();
    rgVertexAssign::ForgetNodes();
}
