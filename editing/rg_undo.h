#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

class rgScene;

// Whole-scene snapshots, oldest first. A record owns its copy of the scene
// until the copy becomes current again through Restore. Steps undone wait
// on a redo list, newest last, until a new step is recorded; the limit of
// levels counts the undo records only.
class rgUndo {
public:
    static constexpr size_t kMaxLabel = 127;

    rgUndo();
    ~rgUndo();
    rgUndo(const rgUndo&) = delete;
    rgUndo& operator=(const rgUndo&) = delete;

    // Records a copy of `scene` under `label`, then drops the oldest records
    // beyond `maxLevels` (0 keeps none, not even this one). The redo list
    // empties (a DropNewest right after gives it back).
    void Push(const std::string& label, rgScene& scene, int maxLevels);
    // Records `scene` itself (a redo hands back the scene it replaced); the
    // redo list stays.
    void PushTaken(const std::string& label, std::unique_ptr<rgScene> scene, int maxLevels);
    // Removes the newest record and hands back its scene; null when empty.
    std::unique_ptr<rgScene> Restore();
    // Removes the newest record without using its scene (the step turned
    // out to change nothing); a record the last push let fall off the
    // bottom comes back.
    void DropNewest();
    // Clears the undo and the redo records.
    void Clear();
    bool HasSteps() const { return !records_.empty(); }

    // A step undone: the scene it replaced, under the step's label.
    void PushRedo(const std::string& label, std::unique_ptr<rgScene> scene);
    // Removes the newest redo record and hands back its scene and label;
    // null when there is none.
    std::unique_ptr<rgScene> TakeRedo(std::string& label);
    bool HasRedo() const { return !redo_.empty(); }
    int RedoCount() const { return static_cast<int>(redo_.size()); }
    // Label of the step the next redo brings back; empty when there is none.
    std::string RedoLabel() const;
    int Count() const { return static_cast<int>(records_.size()); }
    // Label of the newest record; empty when there is none.
    std::string TopLabel() const;

private:
    struct Record {
        std::string label;
        std::unique_ptr<rgScene> scene;
    };
    std::deque<Record> records_;
    std::vector<Record> redo_;
    // The record the last push pushed out, and the redo list it emptied,
    // until anything else happens.
    std::unique_ptr<Record> fallen_;
    std::vector<Record> clearedRedo_;
};
