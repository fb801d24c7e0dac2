/*
 * Holds a triangle mesh's source vertices and faces and derives from them the skinned positions
 * and normals, a position grid for merging adds, and per-joint weight colours, each kept as a
 * cache with its own validity mark. Edits that move source data go through SourceChanged, which
 * drops the merge grid and calls MarkStale; edits to influences alone call MarkStale, or
 * InfluencesChanged to reskin just the listed vertices. Deform rebuilds the skin pack only when it
 * is invalid, the scene's vertex-edit epoch moved, or the joint table differs, then stamps the
 * pose generation. DrawSelf and PickSelf run Deform lazily whenever IsDeformed reports the data
 * stale.
 */
#include "scene/rg_mesh.h"

#include <algorithm>
#include <cmath>

#include "state/rg_state.h"
#include "scene/node_painter.h"
#include "scene/rg_scene.h"
#include "scene/skin_table.h"

namespace {

// Two vertices merge only when position, normal and texture coordinates each agree within
// kMergeTolerance.
bool SameForMerge(const rgVertex& existing, const rgVertex& added) {
    constexpr float tol = rgMesh::kMergeTolerance;
    return existing.position.isequal(added.position, tol) &&
           existing.normal.isequal(added.normal, tol) &&
           added.texcoords.IsEqualTo(existing.texcoords, tol);
}

}  // namespace

rgMesh::rgMesh(rgScene* scene) : rgSceneNode(scene) {
    SetClassName("rgMesh");
    name_ = "Mesh";
}

rgMesh::~rgMesh() {
    NotifyDestroyed(&vertices_);  // vertex handles, the scratch vertex's too
    DestroyChildren();
    SetClassName("rgSceneNode");
}

// Returns an index that stays valid until the vertex list is rebuilt; a merged add changes nothing
// and does not mark the mesh stale.
int rgMesh::AddVertex(const rgVertex& v, bool merge) {
    rgVertex added = v;
    added.visible = true;
    if (scene_ && scene_->context().state.mergeMode) {
        // A merged scene file numbers its joints from 1 too: keep them apart.
        const int offset = scene_->context().state.jointIdOffset;
        // Only slots naming a joint are shifted; -1 marks an empty slot and stays. With offset 10,
        // bones {0, 3, -1} become {10, 13, -1}.
        for (int k = 0; k < rgVertex::kInfluences; ++k)
            if (added.bone[k] >= 0) added.bone[k] += offset;
    }
    if (merge) {
        // After SourceChanged the grid is empty, so the whole vertex list is indexed again before
        // searching.
        if (!mergeIndexValid_) RebuildMergeIndex();
        // Takes in vertices appended by non-merging adds since the last merging one, so the grid
        // covers every existing vertex before the search.
        for (; mergeIndexed_ < vertices_.size(); ++mergeIndexed_)
            mergeIndex_.Insert(vertices_[mergeIndexed_].position, static_cast<int32_t>(mergeIndexed_));
        int32_t first = -1;
        // Candidates may arrive in any order; keeping the smallest matching index makes the result
        // the first match in index order.
        mergeIndex_.ForEachCandidate(added.position, kMergeTolerance, [&](int32_t i) {
            if ((first < 0 || i < first) && SameForMerge(vertices_[static_cast<size_t>(i)], added))
                first = i;
        });
        if (first >= 0) return first;
    }
    const auto index = static_cast<int32_t>(vertices_.size());
    vertices_.push_back(added);
    // Only merging adds keep the grid current, so mergeIndexed_ again equals the vertex count.
    if (merge) {
        mergeIndex_.Insert(added.position, index);
        mergeIndexed_ = vertices_.size();
    }
    // The vertex count changed, so deformed arrays, skin pack and colours no longer line up.
    MarkStale();
    return index;
}

void rgMesh::RebuildMergeIndex() {
    mergeIndex_.Clear();
    for (size_t i = 0; i < vertices_.size(); ++i)
        mergeIndex_.Insert(vertices_[i].position, static_cast<int32_t>(i));
    mergeIndexed_ = vertices_.size();
    mergeIndexValid_ = true;
}

void rgMesh::SourceChanged() {
    if (mergeIndexValid_) mergeIndex_.Clear();  // its memory too: a large mesh's index is large
    // Rebuilt lazily by the next merging AddVertex.
    mergeIndexValid_ = false;
    MarkStale();
}

// Unlike the non-const GetVertex this keeps the merge grid, since positions are not supposed to
// change here.
rgVertex* rgMesh::InfluencesOf(int i) {
    if (i < 0 || static_cast<size_t>(i) >= vertices_.size()) return nullptr;
    return &vertices_[static_cast<size_t>(i)];
}

void rgMesh::InfluencesChanged(std::span<const int32_t> indices) {
    // Read before MarkStale below may clear it.
    const bool coloursKept = weightColoursValid_;
    // With the pose as it was, only these vertices move: they are skinned
    // again on their own (as the whole-mesh pass would skin them).
    bool reskinned = false;
    // The shortcut needs deformed data for the current pose and a skin pack built in the current
    // vertex-edit epoch; otherwise the whole mesh is marked stale.
    if (scene_ && IsDeformed() && skinPackValid_ && skinPackEpoch_ == scene_->VertexEditEpoch()) {
        const rgSkinTable table(*scene_, local_);
        if (skinPack_.BuiltFor(table)) {
            for (const int32_t i : indices) {
                if (i < 0 || static_cast<size_t>(i) >= vertices_.size()) continue;
                const rgVertex& v = vertices_[static_cast<size_t>(i)];
                skinPack_.UpdateInfluences(static_cast<size_t>(i), v, table);
                SkinVertex(v, table, deformedPositions_[static_cast<size_t>(i)],
                           deformedNormals_[static_cast<size_t>(i)]);
            }
            ++deformCount_;  // the box of the deformed positions is measured again
            reskinned = true;
        }
    }
    if (!reskinned) MarkStale();
    if (!coloursKept) return;
    // MarkStale may have cleared it; only the listed entries are recomputed, for the joint the
    // colours were last built for.
    weightColoursValid_ = true;
    for (const int32_t i : indices)
        if (i >= 0 && static_cast<size_t>(i) < weightColours_.size())
            weightColours_[static_cast<size_t>(i)] =
                VertexHeatColour(vertices_[static_cast<size_t>(i)], weightColoursJoint_);
}

// Without a scene the epoch is 0. A change of joint, epoch or vertex count, or an invalid mark,
// recomputes every colour.
const std::vector<rgHeatColour>& rgMesh::WeightColours(int32_t joint) {
    const uint64_t epoch = scene_ ? scene_->VertexEditEpoch() : 0;
    if (!weightColoursValid_ || weightColoursJoint_ != joint || weightColoursEpoch_ != epoch ||
        weightColours_.size() != vertices_.size()) {
        weightColours_.resize(vertices_.size());
        size_t i = 0;
        vertices_.ForEach([&](const rgVertex& v) { weightColours_[i++] = VertexHeatColour(v, joint); });
        weightColoursJoint_ = joint;
        weightColoursEpoch_ = epoch;
        weightColoursValid_ = true;
    }
    return weightColours_;
}

// Even a caller that only reads pays for the invalidation, which drops the merge grid.
rgVertex* rgMesh::GetVertex(int i) {
    if (i < 0 || static_cast<size_t>(i) >= vertices_.size()) return nullptr;
    // The caller may change the vertex: derived data must be rebuilt.
    SourceChanged();
    return &vertices_[static_cast<size_t>(i)];
}

const rgVertex* rgMesh::GetVertex(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= vertices_.size()) return nullptr;
    return &vertices_[static_cast<size_t>(i)];
}

rgVertex* rgMesh::GetLocalVertex(int i) {
    // The const overload is used so no cache is invalidated.
    const rgVertex* v = static_cast<const rgMesh*>(this)->GetVertex(i);
    if (!v) return nullptr;
    scratch_ = *v;
    scratch_.position = local_.Transform(v->position);
    scratch_.normal = local_.TransformDirection(v->normal);
    return &scratch_;
}

rgVertex* rgMesh::GetTransformedVertex(int i) {
    const rgVertex* v = static_cast<const rgMesh*>(this)->GetVertex(i);
    if (!v || !scene_) return nullptr;
    const rgSkinTable table(*scene_, local_);
    scratch_ = *v;
    // Skins with the current joint table, then applies the local matrix, as GetBoundingSphere
    // does.
    SkinVertex(*v, table, scratch_.position, scratch_.normal);
    scratch_.position = local_.Transform(scratch_.position);
    scratch_.normal = local_.TransformDirection(scratch_.normal);
    return &scratch_;
}

void rgMesh::GetFace(int i, int& a, int& b, int& c) const {
    if (i < 0 || static_cast<size_t>(i) >= faces_.size()) return;
    const rgFace& f = faces_[static_cast<size_t>(i)];
    a = f.a;
    b = f.b;
    c = f.c;
}

void rgMesh::NormalizeWeights() {
    vertices_.ForEach([](rgVertex& v) {
        float total = 0.0f;
        for (int k = 0; k < rgVertex::kInfluences; ++k)
            if (v.bone[k] >= 0) total += v.weight[k];
        // Weights of every slot are scaled, but only bound slots count towards the total; bound
        // weights 0.2 and 0.6 become 0.25 and 0.75. A total below 0.0001 sets every weight to 0.
        const float a = static_cast<double>(total) >= 0.0001 ? 1.0f / total : 0.0f;
        for (float& w : v.weight) w *= a;
    });
    MarkStale();
}

void rgMesh::ReverseVertexOrder() {
    for (rgFace& f : faces_) std::swap(f.a, f.c);
}

void rgMesh::SelectAssigned(int id) {
    // Applies to every vertex, hidden ones included, and replaces the previous selection.
    vertices_.ForEach([id](rgVertex& v) {
        v.selected = false;
        for (int32_t b : v.bone)
            if (b == id) v.selected = true;
    });
}

void rgMesh::SelectUnassigned() {
    vertices_.ForEach([](rgVertex& v) {
        v.selected = true;
        for (int32_t b : v.bone)
            if (b >= 0) v.selected = false;
    });
}

void rgMesh::AssignSelected(int id, float weight) {
    vertices_.ForEach([id, weight](rgVertex& v) {
        if (!v.selected) return;
        // Slot choice: the last slot already holding the joint, else the last empty slot, else the
        // first slot with the smallest weight (weights 0.5, 0.2, 0.1 replace the 0.1).
        int slot = -1;
        for (int k = 0; k < rgVertex::kInfluences; ++k)
            if (v.bone[k] == id) slot = k;
        if (slot < 0)
            for (int k = 0; k < rgVertex::kInfluences; ++k)
                if (v.bone[k] < 0) slot = k;
        if (slot < 0) {
            float smallest = 2.0f;
            for (int k = 0; k < rgVertex::kInfluences; ++k)
                if (v.weight[k] < smallest) {
                    smallest = v.weight[k];
                    slot = k;
                }
        }
        if (slot < 0) return;  // every slot holds another joint at weight 2 or more
        v.bone[slot] = id;
        v.weight[slot] = weight;
    });
    MarkStale();
}

void rgMesh::UnassignSelected(int id) {
    vertices_.ForEach([id](rgVertex& v) {
        if (!v.selected) return;
        // Scans from the last slot and clears only the first hit there, so one call frees one slot
        // per vertex.
        for (int k = rgVertex::kInfluences - 1; k >= 0; --k)
            if (v.bone[k] == id) {
                v.bone[k] = -1;
                v.weight[k] = 0.0f;
                return;
            }
    });
    MarkStale();
}

void rgMesh::RemoveJointReferences(int id) {
    vertices_.ForEach([id](rgVertex& v) {
        // Touches every vertex regardless of selection; only the joint id is cleared.
        for (int32_t& b : v.bone)
            if (b == id) b = -1;
    });
    MarkStale();
}

void rgMesh::ClearInfluences() {
    vertices_.ForEach([](rgVertex& v) { v.ClearInfluences(); });
    MarkStale();
}

void rgMesh::HideSelectedVertices() {
    vertices_.ForEach([](rgVertex& v) {
        if (v.selected) {
            v.visible = false;
            v.selected = false;
        }
    });
}

void rgMesh::HideUnselectedVertices() {
    vertices_.ForEach([](rgVertex& v) {
        if (!v.selected) v.visible = false;
    });
}

void rgMesh::ShowAllVertices() {
    vertices_.ForEach([](rgVertex& v) { v.visible = true; });
}

void rgMesh::ApplyScale() {
    // Bakes the scale the scale tool previewed into the positions; normals are left as they are.
    const vector3 s = pendingScale_;
    vertices_.ForEach([&s](rgVertex& v) {
        v.position.x *= s.x;
        v.position.y *= s.y;
        v.position.z *= s.z;
    });
    // Reset to unit scale so UpdateMatrix stops scaling the already-scaled vertices.
    pendingScale_.set(1, 1, 1);
    SourceChanged();
}

void rgMesh::UpdateMatrix(const matrix44& parentGlobal) {
    // The pending scale shows live while the scale tool drags, without
    // touching the vertices.
    matrix44 d;
    d.S(0, 0, pendingScale_.x);
    d.S(1, 1, pendingScale_.y);
    d.S(2, 2, pendingScale_.z);
    // The pending scale comes before the local matrix; with pending scale (2, 1, 1) object-space x
    // doubles before the mesh is placed.
    global_ = d * local_;
    global_ = global_ * parentGlobal;
    for (rgSceneNode* child : children_) child->UpdateMatrix(global_);
}

bool rgMesh::IsDeformed() const {
    // The size check also reports stale data when the vertex count no longer matches the deformed
    // arrays.
    return deformedAt_ != 0 && scene_ && deformedAt_ == scene_->PoseGeneration() &&
           deformedPositions_.size() == vertices_.size();
}

void rgMesh::Deform() {
    const size_t n = vertices_.size();
    // Resized first so the arrays stay index-aligned with the vertices even when there is no scene
    // to skin with.
    deformedPositions_.resize(n);
    deformedNormals_.resize(n);
    if (!scene_) return;
    const rgSkinTable table(*scene_, local_);
    if (!skinPackValid_ || skinPackEpoch_ != scene_->VertexEditEpoch() ||
        !skinPack_.BuiltFor(table)) {
        skinPack_.Build(vertices_, table);
        skinPackValid_ = true;
        skinPackEpoch_ = scene_->VertexEditEpoch();
    }
    skinPack_.Run(table, deformedPositions_.data(), deformedNormals_.data());
    deformedAt_ = scene_->PoseGeneration();
    // Bumping the count makes DeformedBounds measure the new positions.
    ++deformCount_;
}

bool rgMesh::DeformedBounds(vector3& lo, vector3& hi) const {
    if (deformedPositions_.empty()) return false;
    // The cached box is reused until a later Deform or reskin bumps deformCount_.
    if (boundsOf_ != deformCount_) {
        vector3 a = deformedPositions_[0], b = a;
        for (const vector3& p : deformedPositions_) {
            a.set(std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z));
            b.set(std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z));
        }
        boundsLo_ = a;
        boundsHi_ = b;
        boundsOf_ = deformCount_;
    }
    lo = boundsLo_;
    hi = boundsHi_;
    return true;
}

void rgMesh::Hide() {
    rgSceneNode::Hide();
    // Hiding the mesh also drops any vertex selection.
    vertices_.ForEach([](rgVertex& v) { v.selected = false; });
}

void rgMesh::ReplaceGeometry(const std::vector<rgVertex>& vertices, std::vector<rgFace> faces) {
    // Vertex handles into the old list are ended before it is cleared.
    NotifyDestroyed(&vertices_);
    vertices_.clear();
    for (const rgVertex& v : vertices) vertices_.push_back(v);
    faces_ = std::move(faces);
    SourceChanged();
}

void rgMesh::CopyGeometryFrom(const rgMesh& other) {
    NotifyDestroyed(&vertices_);
    vertices_ = other.vertices_;
    // Copies always come out fully visible; the derived caches are not copied and are rebuilt on
    // the first draw.
    vertices_.ForEach([](rgVertex& v) { v.visible = true; });
    faces_ = other.faces_;
    SourceChanged();
}

rgSceneNode* rgMesh::Clone(rgSceneNode* parent, rgScene* scene) {
    auto* copy = new rgMesh(scene);
    CloneBaseInto(copy, parent, scene);
    copy->name_ = name_;
    copy->colour_ = colour_;
    copy->CopyGeometryFrom(*this);
    return copy;
}

rgSceneNode* rgMesh::Duplicate(rgSceneNode* parent) {
    auto* copy = new rgMesh(scene_);
    copy->visible_ = visible_;
    copy->material_ = material_;
    copy->local_ = local_;
    // Attaches under the given parent, else beside this mesh; with neither the copy is left
    // unattached.
    rgSceneNode* target = parent ? parent : parent_;
    if (target) target->AttachChild(copy);
    copy->CopyGeometryFrom(*this);
    const std::vector<rgSceneNode*> kids = children_;
    // Each child duplicates itself under the copy through its own Duplicate.
    for (rgSceneNode* child : kids) child->Duplicate(copy);
    return copy;
}

void rgMesh::Mirror(bool x, bool y, bool z) {
    // Positions and normals are negated on each chosen axis.
    const float sx = x ? -1.0f : 1.0f, sy = y ? -1.0f : 1.0f, sz = z ? -1.0f : 1.0f;
    vertices_.ForEach([&](rgVertex& v) {
        v.position.x *= sx;
        v.position.y *= sy;
        v.position.z *= sz;
        v.normal.x *= sx;
        v.normal.y *= sy;
        v.normal.z *= sz;
    });
    // An odd number of flips turns the faces inside out: turn them back.
    if ((int(x) + int(y) + int(z)) % 2 == 1) ReverseVertexOrder();
    SourceChanged();
}

void rgMesh::GetBoundingSphere(vector3& centre, float& radius) {
    centre.set(0, 0, 0);
    radius = 0.0f;
    if (vertices_.empty() || !scene_) return;
    const rgSkinTable table(*scene_, local_);
    std::vector<vector3> points;
    points.reserve(vertices_.size());
    vertices_.ForEach([&](const rgVertex& v) {
        vector3 p, n;
        SkinVertex(v, table, p, n);
        points.push_back(local_.Transform(p));
    });
    vector3 sum(0, 0, 0);
    for (const vector3& p : points) sum += p;
    // The centre is the mean of the skinned points and the radius their largest distance from it:
    // points (0,0,0) and (2,0,0) give centre (1,0,0) and radius 1.
    centre = sum / static_cast<float>(points.size());
    for (const vector3& p : points) radius = std::fmax(radius, (p - centre).len());
}

size_t rgMesh::SourceBytes() const {
    // Counts only the source arrays, not the deformed caches, skin pack or merge grid.
    return vertices_.size() * sizeof(rgVertex) + faces_.size() * sizeof(rgFace);
}

void rgMesh::DrawSelf(rgNodePainter& painter, int drawMode, bool flag) {
    if (!IsDeformed()) Deform();
    painter.DrawMesh(*this, drawMode, flag);
}

bool rgMesh::PickSelf(rgNodePicker& picker, int a, int b) {
    if (!IsDeformed()) Deform();
    return picker.PickMesh(*this, a, b);
}
