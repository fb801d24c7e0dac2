/*
 * Implements the joint scene node. Each joint keeps a rest matrix (local_), an offset matrix that
 * poses it only at the animation edit level, the relaxed (rest-chain) matrix and its inverse,
 * keyframes, per-axis rotation limits and a weight-lock flag. UpdateMatrix recomputes the matrices
 * from the top down, while offset changes go through methods that can clamp to the limits and then
 * invalidate the skins. Joint numbers come from a counter in the scene context; because vertices
 * refer to joints by number, the destructor removes this joint's references from the meshes.
 * Translating or rotating with Affect Children off temporarily moves the child joints under the
 * root so they keep their world pose.
 */
#include "scene/rg_bone.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "state/rg_state.h"
#include "scene/node_painter.h"
#include "scene/rg_mesh.h"
#include "scene/rg_scene.h"

namespace {

// Recurses through every descendant and sets the flag on joints only; nodes that are not joints
// are passed through but not marked, and the flag is never cleared here.
void SetDescendantsParentSelected(rgSceneNode* node) {
    for (rgSceneNode* child : node->Children()) {
        if (rgBone* joint = ToBone(child)) joint->parentselected = true;
        SetDescendantsParentSelected(child);
    }
}

// Climbs to the topmost ancestor; a subtree that is detached from the scene root gives false.
bool InHierarchy(const rgSceneNode* node, const rgScene& scene) {
    while (node->Parent()) node = node->Parent();
    return node == scene.GetRootNode();
}

matrix44 WithoutTranslation(matrix44 m) {
    m.clear_translation();
    return m;
}

}  // namespace

// Takes the next number from the scene's counter and advances the counter. Without a scene no
// number is taken, and the name uses the initial value of number_.
rgBone::rgBone(rgScene* scene) : rgSceneNode(scene) {
    SetClassName("rgBone");
    if (scene_) number_ = scene_->context().nextJointNumber++;
    name_ = "Joint" + std::to_string(number_);
}

rgBone::~rgBone() {
    // Keyframe owners are notified before anything else is torn down.
    for (const auto& key : keys_) NotifyDestroyed(key.get());
    // Vertices refer to joints by number: drop the references to this one.
    // A scene being torn down as a whole has nobody left to tell, and a
    // joint outside the hierarchy (one a script made and let go) was never
    // a joint of its meshes.
    if (scene_ && !scene_->IsTearingDown() && InHierarchy(this, *scene_)) {
        const int number = number_;
        scene_->ForEach([number](rgSceneNode* node) {
            if (rgMesh* mesh = ToMesh(node)) mesh->RemoveJointReferences(number);
        });
    }
    DestroyChildren();
    if (scene_) {
        rgJointTree& tree = scene_->context().tree();
        // The tree item is removed only when one exists.
        if (tree.HasItem(this)) tree.RemoveItem(this);
    }
    SetClassName("rgSceneNode");
}

// This only ever sets the flag on descendants and never clears it.
void rgBone::SetSelected(bool selected) {
    selected_ = selected;
    // Provisional: the selection tools follow up with CheckParentSelection.
    SetDescendantsParentSelected(this);
}

// Returns the rest matrix at edit level and rest times offset at animation level, as a reference
// to a cache that the next call or UpdateMatrix overwrites.
matrix44& rgBone::GetMatrix() {
    matrixCache_ = local_;
    if (scene_ && scene_->context().state.editLevel == kEditAnimation) matrixCache_ = local_ * offset_;
    return matrixCache_;
}

void rgBone::UpdateMatrix(const matrix44& parentGlobal) {
    relaxed_ = local_;
    // relaxed_ chains only through parent joints: under a parent that is not a joint, it equals
    // local_.
    if (rgBone* parent = ToBone(parent_)) relaxed_.mult_simple(parent->relaxed_);
    inverseRelaxed_ = relaxed_;
    inverseRelaxed_.invert();

    matrix44 e = local_;
    if (scene_ && scene_->context().state.editLevel == kEditAnimation) {
        // The offset turns the joint about its own pivot in the parent's axes;
        // its translation is added to the rest position unrotated.
        const vector3 t = offset_.pos_component();
        const vector3 restPosition = local_.pos_component();
        // For example, a rest position of (0,2,0) and an offset translation of (1,0,0) give the
        // position (1,2,0), whatever rotation the offset carries.
        e = WithoutTranslation(local_) * WithoutTranslation(offset_);
        e.S(3, 0, t.x + restPosition.x);
        e.S(3, 1, t.y + restPosition.y);
        e.S(3, 2, t.z + restPosition.z);
    }
    global_ = e;
    matrixCache_ = e;
    // The parent's global is applied before recursing, so every child receives an up-to-date
    // parent matrix.
    global_.mult_simple(parentGlobal);
    for (rgSceneNode* child : children_) child->UpdateMatrix(global_);
}

template <typename Move>
void rgBone::MoveKeepingChildren(Move&& move) {
    // With no scene, or with Affect Children on, the move is applied directly and the children
    // follow.
    if (!scene_ || scene_->context().toolOptions().AffectChildren()) {
        move();
        return;
    }
    rgTreeChangeGuard guard(scene_->context());
    rgSceneNode* root = scene_->GetRootNode();
    detachedChildren_.clear();
    // The index advances only past children that are not joints: detaching a joint removes it from
    // children_, and the next child slides into its slot.
    for (size_t i = 0; i < children_.size();) {
        rgBone* child = ToBone(children_[i]);
        if (!child) {  // meshes and plain nodes move with the joint
            ++i;
            continue;
        }
        detachedChildren_.push_back(child);
        DetachChild(child);
        // Setting local to global keeps the child's world pose once it sits under the root.
        child->local_ = child->global_;
        root->AttachChild(child);
        scene_->RebuildTree();
    }
    // Globals are refreshed so that the move starts from the re-parented state.
    scene_->UpdateScene();

    move();

    scene_->UpdateScene();
    for (rgBone* child : detachedChildren_) {
        if (child->parent_) child->parent_->DetachChild(child);
        child->local_ = child->global_;
        AttachChild(child);
        matrix44 inverseGlobal = global_;
        inverseGlobal.invert();
        // For pure translations, a parent global of (2,0,0) and a child global of (3,0,0) give a
        // child local of (1,0,0), so the child stays where it was in the world.
        child->local_ = child->global_ * inverseGlobal;
        scene_->RebuildTree();
    }
    detachedChildren_.clear();
}

void rgBone::Translate(const vector3& d, const matrix44& frame) {
    MoveKeepingChildren([&] { rgSceneNode::Translate(d, frame); });
}

void rgBone::Rotate(const vector3& angles, const matrix44& frame) {
    MoveKeepingChildren([&] { rgSceneNode::Rotate(angles, frame); });
}

// Only the translation row (row 3) of child joints and keys is scaled; a scale of 2 moves a child
// at (0,1,0) to (0,2,0). Rotations and children that are not joints are left unchanged.
void rgBone::Scale(float x, float y, float z) {
    // A joint has no size: scaling spreads its child joints and key moves instead.
    for (rgSceneNode* child : children_) {
        if (!child->IsBone()) continue;
        matrix44& m = static_cast<rgBone*>(child)->local_;
        m.S(3, 0, m.M(3, 0) * x);
        m.S(3, 1, m.M(3, 1) * y);
        m.S(3, 2, m.M(3, 2) * z);
    }
    for (auto& key : keys_) {
        matrix44& m = key->matrix;
        m.S(3, 0, m.M(3, 0) * x);
        m.S(3, 1, m.M(3, 1) * y);
        m.S(3, 2, m.M(3, 2) * z);
    }
    InvalidateSkins();
}

void rgBone::TranslateOffset(const vector3& d, const matrix44& frame) {
    const vector3 delta = FrameVector(frame, d);
    offset_.translate(delta.x, delta.y, delta.z);
    InvalidateSkins();
}

void rgBone::RotateOffset(const vector3& a, const matrix44& frame, bool applyLimits) {
    RotateAboutOwnPosition(offset_, a, frame);
    // Limits are enforced only when the caller asks for them.
    if (applyLimits) ApplyConstraints();
    InvalidateSkins();
}

void rgBone::ResetOffset() {
    offset_.ident();
    InvalidateSkins();
}

void rgBone::SetOffsetMatrix(const matrix44& offset) {
    offset_ = offset;
    InvalidateSkins();
}

// In merge mode the id is shifted by jointIdOffset, and the counter is raised past the resulting
// number: id 4 with offset 10 becomes 14 and the counter at least 15.
void rgBone::SetId(int id) {
    number_ = id;
    if (!scene_) return;
    rgSceneContext& context = scene_->context();
    if (context.state.mergeMode) number_ += context.state.jointIdOffset;
    if (number_ >= context.nextJointNumber) context.nextJointNumber = number_ + 1;
}

bool rgBone::CheckParentSelection() const {
    // The scene root (the topmost node) is not examined.
    for (const rgSceneNode* n = parent_; n && n->Parent(); n = n->Parent())
        if (n->IsBone() && n->Selected()) return true;
    return false;
}

void rgBone::GetConstraints(int axis, int& mode, float& first, float& second) const {
    // An axis outside 0 to 2 leaves the output arguments untouched.
    if (axis < 0 || axis > 2) return;
    mode = limitModes_[axis];
    first = limits_[axis][0];
    second = limits_[axis][1];
}

void rgBone::SetConstraints(int axis, int mode, float first, float second) {
    if (axis < 0 || axis > 2) return;
    limitModes_[axis] = mode;
    limits_[axis][0] = first;
    limits_[axis][1] = second;
}

// Views the offset in the joint's own frame, clamps its Euler angles axis by axis according to
// each axis's mode, and rebuilds the offset only when some angle actually moved.
void rgBone::ApplyConstraints() {
    constexpr double kDegToRad = std::numbers::pi / 180.0;
    matrix44 inverseLocal = local_;
    inverseLocal.invert();
    const matrix44 b = local_ * offset_ * inverseLocal;  // the offset seen in the joint's own frame
    vector3 e = b.get_eulers();
    // A stretched joint matrix can leave the angles undefined: nothing to clamp by.
    if (!std::isfinite(e.x) || !std::isfinite(e.y) || !std::isfinite(e.z)) return;
    bool clamped = false;
    for (int i = 0; i < 3; ++i) {
        float limited = e[i];
        if (limitModes_[i] == kLimitLimited) {
            // Limits are stored in degrees, and their order does not matter: a pair of 30 and -10
            // gives the range -10 to 30 degrees, in radians.
            const float lo = static_cast<float>(std::min(limits_[i][0], limits_[i][1]) * kDegToRad);
            const float hi = static_cast<float>(std::max(limits_[i][0], limits_[i][1]) * kDegToRad);
            if (lo > limited) limited = lo;
            if (limited > hi) limited = hi;
        } else if (limitModes_[i] == kLimitLocked) {
            limited = 0.0f;
        }
        clamped = clamped || limited != e[i];
        e[i] = limited;
    }
    // Within the limits the offset stays exactly as it is.
    if (!clamped) return;
    // The rotation whose angles in the joint's own frame are the clamped
    // ones, brought back into the parent's frame; the translation stays.
    matrix44 own;
    own.rotate_x(e.x);
    own.rotate_y(e.y);
    own.rotate_z(e.z);
    const matrix44 localTurn = WithoutTranslation(local_);
    matrix44 inverseLocalTurn = localTurn;
    inverseLocalTurn.invert();
    const vector3 t = offset_.pos_component();
    // Conjugating by the rotation part of local_ maps the clamped rotation back into the parent's
    // frame; the translation is added again afterwards.
    offset_ = WithoutTranslation(inverseLocalTurn * own * localTurn);
    offset_.translate(t.x, t.y, t.z);
    InvalidateSkins();
}

void rgBone::Hide() {
    rgSceneNode::Hide();
    if (!scene_) return;
    rgJointTree& tree = scene_->context().tree();
    // A hidden joint is also deselected in the joint tree.
    if (tree.HasItem(this)) tree.SetItemSelected(this, false);
}

void rgBone::CopyJointDataTo(rgBone& copy) const {
    copy.local_ = local_;
    copy.relaxed_ = relaxed_;
    copy.inverseRelaxed_ = inverseRelaxed_;
    copy.offset_ = offset_;
    copy.matrixCache_ = matrixCache_;
    copy.ikChainEnd_ = ikChainEnd_;
    copy.ikWeight_ = ikWeight_;
    copy.weightLocked_ = weightLocked_;
    // Six values: two limits for each of the three axes.
    std::copy(&limits_[0][0], &limits_[0][0] + 6, &copy.limits_[0][0]);
    std::copy(limitModes_, limitModes_ + 3, copy.limitModes_);
    copy.keys_.reserve(keys_.size());
    for (const auto& key : keys_) copy.keys_.push_back(std::make_unique<rgKeyframe>(*key));
}

rgSceneNode* rgBone::Clone(rgSceneNode* parent, rgScene* scene) {
    // A clone keeps the original's number and does not consume one.
    const int savedCounter = scene ? scene->context().nextJointNumber : 0;
    auto* copy = new rgBone(scene);
    if (scene) scene->context().nextJointNumber = savedCounter;
    CopyJointDataTo(*copy);
    copy->number_ = number_;
    copy->parentselected = parentselected;
    copy->name_ = name_;
    copy->colour_ = colour_;
    CloneBaseInto(copy, parent, scene);
    return copy;
}

rgSceneNode* rgBone::Duplicate(rgSceneNode* parent) {
    auto* copy = new rgBone(scene_);  // takes a fresh number
    copy->visible_ = visible_;
    CopyJointDataTo(*copy);
    copy->SetName(name_ + " Copy");
    rgSceneNode* target = parent ? parent : parent_;
    if (target) AppendChildWithoutTree(target, copy);
    // The children are iterated from a copy of the list; each child is duplicated under the new
    // joint.
    const std::vector<rgSceneNode*> kids = children_;
    for (rgSceneNode* child : kids) child->Duplicate(copy);
    return copy;
}

void rgBone::AddToTree() {
    // The joint is added to the tree under its parent joint, or with no tree parent when its
    // parent is not a joint, before the base class adds its children.
    if (scene_) scene_->context().tree().AddItem(this, ToBone(parent_), name_, selected_);
    rgSceneNode::AddToTree();
}

void rgBone::Mirror(bool x, bool y, bool z) {
    const bool flip[3] = {x, y, z};
    // Each flagged axis negates row 0, 1 or 2 of the 3x3 part; the translation row is not
    // affected.
    for (int row = 0; row < 3; ++row)
        if (flip[row])
            for (int col = 0; col < 3; ++col) local_.S(row, col, -local_.M(row, col));
    InvalidateSkins();
}

void rgBone::GetBoundingSphere(vector3& centre, float& radius) {
    centre = global_.pos_component();
    // The sphere has a fixed radius of 0.1 around the joint's world position.
    radius = 0.1f;
}

void rgBone::DrawSelf(rgNodePainter& painter, int, bool) { painter.DrawJoint(*this); }

bool rgBone::PickSelf(rgNodePicker& picker, int a, int b) { return picker.PickJoint(*this, a, b); }
