/*
 * Keeps scene snapshots in a deque, oldest first, and the undone steps on a redo list. A one-step
 * memory (fallen_ and clearedRedo_) remembers what the latest push pushed out, so that a
 * DropNewest straight after the push can restore it. Restore, TakeRedo and any later push each
 * forget that memory.
 */
#include "editing/rg_undo.h"

#include <algorithm>

#include "scene/rg_scene.h"

rgUndo::rgUndo() = default;
rgUndo::~rgUndo() = default;

void rgUndo::Push(const std::string& label, rgScene& scene, int maxLevels) {
    clearedRedo_ = std::move(redo_);
    redo_.clear();
    PushTaken(label, scene.Copy(), maxLevels);
}

void rgUndo::PushTaken(const std::string& label, std::unique_ptr<rgScene> scene, int maxLevels) {
    fallen_.reset();
    // A negative limit counts as 0.
    const size_t limit = static_cast<size_t>(std::max(maxLevels, 0));
    records_.push_back({label.substr(0, kMaxLabel), std::move(scene)});
    // Normally one record falls off; it is kept until anything else happens,
    // so that a step dropped at once can give it back.
    if (limit > 0 && records_.size() == limit + 1) {
        fallen_ = std::make_unique<Record>(std::move(records_.front()));
        records_.pop_front();
    }
    while (records_.size() > limit) records_.pop_front();
}

void rgUndo::DropNewest() {
    if (records_.empty()) return;
    records_.pop_back();
    if (fallen_) records_.push_front(std::move(*fallen_));
    fallen_.reset();
    // The redo list comes back only while it is still empty, as it is right after Push.
    if (redo_.empty()) redo_ = std::move(clearedRedo_);
    clearedRedo_.clear();
}

std::unique_ptr<rgScene> rgUndo::Restore() {
    // Forgetting here keeps a later DropNewest from bringing back a record that is out of date.
    fallen_.reset();
    clearedRedo_.clear();
    if (records_.empty()) return nullptr;
    std::unique_ptr<rgScene> scene = std::move(records_.back().scene);
    records_.pop_back();
    return scene;
}

void rgUndo::Clear() {
    records_.clear();
    redo_.clear();
    clearedRedo_.clear();
    fallen_.reset();
}

void rgUndo::PushRedo(const std::string& label, std::unique_ptr<rgScene> scene) {
    redo_.push_back({label.substr(0, kMaxLabel), std::move(scene)});
}

std::unique_ptr<rgScene> rgUndo::TakeRedo(std::string& label) {
    fallen_.reset();
    clearedRedo_.clear();
    if (redo_.empty()) return nullptr;
    label = redo_.back().label;
    std::unique_ptr<rgScene> scene = std::move(redo_.back().scene);
    redo_.pop_back();
    return scene;
}

std::string rgUndo::RedoLabel() const {
    return redo_.empty() ? std::string() : redo_.back().label;
}

std::string rgUndo::TopLabel() const {
    return records_.empty() ? std::string() : records_.back().label;
}
