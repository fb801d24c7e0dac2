/*
 * Owns a scene's node hierarchy under one root and the clips, backed by a context the scene and
 * its copies share. Nodes are created by class name, walked through a cached flattened list that
 * is rebuilt only when the structure version changes, and measured for bounding spheres. Copy
 * clones the tree into a new scene on the same context; SwapContents exchanges roots and clips and
 * re-points every node at its new scene. Joint tree expansion is saved and restored by joint name
 * in the context.
 */
#include "scene/rg_scene.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "scene/rg_bone.h"
#include "scene/rg_mesh.h"

namespace {
constexpr size_t kMaxExpansionName = 256;
}

rgScene::rgScene(rgSceneContext& context)
    : context_(context), root_(std::make_unique<rgSceneNode>(this)) {
    // A fresh scene starts with no saved expansion; the copy constructor below keeps it.
    context_.savedTreeExpansion.clear();
}

// Copies keep the saved tree expansion: undo saves it before the swap.
rgScene::rgScene(rgSceneContext& context, CopyTag)
    : context_(context), root_(std::make_unique<rgSceneNode>(this)) {}

rgScene::~rgScene() { DestroyHierarchy(); }

void rgScene::DestroyHierarchy() {
    tearingDown_ = true;
    root_.reset();
    tearingDown_ = false;
}

void rgScene::RefreshWalk() {
    // Rebuilds only when structureVersion_ moved since the last walk.
    if (walkVersion_ == structureVersion_) return;
    walk_.clear();
    ForEach([this](rgSceneNode* node) { walk_.push_back(node); });
    walkVersion_ = structureVersion_;
}

rgSceneNode* rgScene::GetFirstNode() {
    cursor_ = 0;
    RefreshWalk();
    return walk_.empty() ? nullptr : walk_[0];
}

rgSceneNode* rgScene::GetNextNode() {
    ++cursor_;
    // A structural change since the last call shifts the sequence, as a
    // fresh walk would.
    RefreshWalk();
    return cursor_ >= 0 && static_cast<size_t>(cursor_) < walk_.size() ? walk_[cursor_] : nullptr;
}

rgMesh* rgScene::CreateMesh() { return new rgMesh(this); }

rgBone* rgScene::CreateBone() { return new rgBone(this); }

rgSceneNode* rgScene::CreateNode(const char* className, rgSceneNode* parent) {
    rgSceneNode* node = nullptr;
    // Class names match case-insensitively; an unknown or null name creates and attaches nothing.
    if (className && ::strcasecmp(className, "rgMesh") == 0) node = CreateMesh();
    else if (className && ::strcasecmp(className, "rgBone") == 0) node = CreateBone();
    if (!node) return nullptr;
    (parent ? parent : root_.get())->AttachChild(node);
    return node;
}

rgBone* rgScene::FindJointById(int id) {
    rgBone* found = nullptr;
    ForEach([&](rgSceneNode* node) {
        rgBone* joint = ToBone(node);
        // Searches the whole walk; with duplicate ids the last joint met wins.
        if (joint && joint->GetId() == id) found = joint;
    });
    return found;
}

bool rgScene::GetBoundingSphere(vector3& centre, float& radius) {
    return BoundingSphereOf(false, centre, radius);
}

bool rgScene::GetSelectionBoundingSphere(vector3& centre, float& radius) {
    return BoundingSphereOf(true, centre, radius);
}

bool rgScene::BoundingSphereOf(bool selectedOnly, vector3& centre, float& radius) {
    std::vector<vector3> centres;
    std::vector<float> radii;
    // Uses the shared walk cursor, so any iteration in progress through GetFirstNode/GetNextNode
    // is reset.
    for (rgSceneNode* node = GetFirstNode(); node; node = GetNextNode()) {
        if (selectedOnly && !node->GetSelected()) continue;
        vector3 c;
        float r = 0.0f;
        node->GetBoundingSphere(c, r);
        centres.push_back(c);
        radii.push_back(r);
    }
    if (centres.empty()) return false;
    vector3 sum(0, 0, 0);
    for (const vector3& c : centres) sum += c;
    // The mean of the node centres, widened to enclose every node sphere: spheres at (0,0,0) and
    // (4,0,0), radius 1, give centre (2,0,0), radius 3.
    const vector3 mean = sum / static_cast<float>(centres.size());
    float extent = 0.0f;
    for (size_t i = 0; i < centres.size(); ++i)
        extent = std::fmax(extent, (centres[i] - mean).len() + radii[i]);
    centre = mean;
    radius = extent;
    return true;
}

void rgScene::Clear() {
    // Tool references are reset before the nodes they point at are destroyed.
    context_.toolReferences().ResetNodeReferences();
    {
        rgTreeChangeGuard guard(context_);
        DestroyHierarchy();
        root_ = std::make_unique<rgSceneNode>(this);
        NoteStructureChange();
    }
    clips_.clear();
    // Joint numbering restarts at 1 for the emptied scene.
    context_.nextJointNumber = 1;
    context_.tree().Reset();
}

std::unique_ptr<rgScene> rgScene::Copy() {
    std::unique_ptr<rgScene> copy(new rgScene(context_, CopyTag{}));
    copy->root_.reset(root_->Clone(nullptr, copy.get()));
    copy->clips_ = clips_;
    copy->NoteStructureChange();
    return copy;
}

void rgScene::EndScriptHandles() {
    context_.ObjectDestroyed(root_.get());
    ForEach([&](rgSceneNode* node) {
        context_.ObjectDestroyed(node);
        if (const rgMesh* mesh = ToMesh(node)) context_.ObjectDestroyed(&mesh->Vertices());
        if (const rgBone* joint = ToBone(node))
            for (int i = 0; i < joint->GetKeyCount(); ++i) context_.ObjectDestroyed(joint->GetKey(i));
    });
}

void rgScene::Adopt(rgSceneNode* node, rgScene* scene) {
    node->scene_ = scene;
    for (rgSceneNode* child : node->Children()) Adopt(child, scene);
}

void rgScene::SwapContents(rgScene& other) {
    std::swap(root_, other.root_);
    std::swap(clips_, other.clips_);
    Adopt(root_.get(), this);
    Adopt(other.root_.get(), &other);
    // Joints changed under both scenes' meshes, so both scenes' skins are invalidated.
    InvalidateSkins();
    other.InvalidateSkins();
    NoteStructureChange();
    other.NoteStructureChange();
}

void rgScene::UpdateScene() { root_->UpdateMatrix(matrix44()); }

void rgScene::RebuildTree() {
    rgTreeChangeGuard guard(context_);
    context_.tree().RemoveAllItems();
    root_->AddToTree();
}

void rgScene::SaveTreeExpansion() {
    auto& records = context_.savedTreeExpansion;
    records.clear();
    const rgJointTree& tree = context_.tree();
    ForEach([&](rgSceneNode* node) {
        const rgBone* joint = ToBone(node);
        if (!joint) return;
        rgTreeExpansionRecord record;
        // Names are cut to kMaxExpansionName characters; a joint absent from the tree is recorded
        // as expanded.
        record.name = joint->GetName().substr(0, kMaxExpansionName);
        record.expanded = tree.HasItem(joint) ? tree.IsItemExpanded(joint) : true;
        records.push_back(record);
    });
}

void rgScene::RestoreTreeExpansion() {
    rgTreeChangeGuard guard(context_);
    rgJointTree& tree = context_.tree();
    const auto& records = context_.savedTreeExpansion;
    ForEach([&](rgSceneNode* node) {
        const rgBone* joint = ToBone(node);
        if (!joint || !tree.HasItem(joint)) return;
        for (const auto& record : records)
            if (record.expanded && ::strcasecmp(record.name.c_str(), joint->GetName().c_str()) == 0)
                tree.ExpandItem(joint);
    });
    tree.ExpandRootItem();
}
