/*
 * Builds the editor and keeps the scene, the undo stack and the main window in step. An edit calls
 * PushUndo, which stores a snapshot of the scene and marks the document modified. Undo and Redo
 * swap a stored scene with the current one through ExchangeScene. After each change, ShowUndoItem
 * and the title show the new state.
 */
#include "editing/rg_editor.h"

#include "editing/animation_control.h"
#include "editing/editor_commands.h"
#include "editing/tool_manager.h"

// The scene is made first and then the tools; the context gets the options and tool references
// before the commands are registered.
rgEditor::rgEditor()
    : scene_(std::make_unique<rgScene>(context)),
      tools_(std::make_unique<rgToolManager>(*this)),
      animation_(std::make_unique<rgAnimationControl>(*this)) {
    context.SetToolOptions(&toolOptions);
    context.SetToolReferences(tools_.get());
    RegisterEditingCommands(*this);
}

// The undo snapshots and the scene are released while the context still holds its tool references;
// only after that are the references detached and the tools and animation destroyed.
rgEditor::~rgEditor() {
    undo.Clear();
    scene_.reset();
    context.SetToolReferences(nullptr);
    context.SetToolOptions(nullptr);
    tools_.reset();
    animation_.reset();
}

std::string WindowTitle(const rgState& state) {
    return "Kinemo - " + state.fileName + (state.modified ? "*" : "");
}

void rgEditor::ShowUndoItem() {
    if (undo.HasSteps())
        view_->SetUndoItem(true, "&Undo: " + undo.TopLabel());
    else
        view_->SetUndoItem(false, "Can't Undo");
    if (undo.HasRedo())
        view_->SetRedoItem(true, "&Redo: " + undo.RedoLabel());
    else
        view_->SetRedoItem(false, "Can't Redo");
}

void rgEditor::MarkModified() {
    context.state.modified = true;
    view_->SetTitle(WindowTitle(context.state));
}

// The Undo caption is cut at kMaxLabel (127) characters, matching the stored record. Push empties
// the redo list, which is why the Redo item is disabled here.
void rgEditor::PushUndo(const std::string& label) {
    undo.Push(label, *scene_, context.state.maxUndoLevels);
    // Named after the step even when a limit of 0 kept nothing.
    view_->SetUndoItem(true, "&Undo: " + label.substr(0, rgUndo::kMaxLabel));
    view_->SetRedoItem(false, "Can't Redo");
    MarkModified();
}

// The tree expansion is saved before the swap and restored after the rebuild. The tools are
// reactivated only once the guard's scope has ended.
void rgEditor::ExchangeScene(std::unique_ptr<rgScene>& next) {
    scene_->SaveTreeExpansion();
    {
        rgTreeChangeGuard guard(context);
        // The scene object stays; its hierarchy is exchanged with the other's,
        // and scripts lose their handles into the one put aside, as they
        // would if it were deleted.
        scene_->SwapContents(*next);
        next->EndScriptHandles();
    }
    context.toolReferences().ReactivateSceneTools();
    scene_->RebuildTree();
    scene_->RestoreTreeExpansion();
}

// The label is read before Restore, because Restore removes the record. Example: with steps "A"
// and "B", Undo makes B's snapshot current, and the scene it replaces waits on the redo list under
// "B".
void rgEditor::Undo() {
    if (undo.HasSteps()) {
        const std::string label = undo.TopLabel();
        std::unique_ptr<rgScene> scene = undo.Restore();
        ExchangeScene(scene);
        undo.PushRedo(label, std::move(scene));
    }
    ShowUndoItem();
    view_->RedrawViewports();
}

void rgEditor::Redo() {
    if (undo.HasRedo()) {
        std::string label;
        std::unique_ptr<rgScene> scene = undo.TakeRedo(label);
        ExchangeScene(scene);
        // The scene that Redo replaces goes back onto the undo list as a taken scene, which leaves
        // the remaining redo records in place.
        undo.PushTaken(label, std::move(scene), context.state.maxUndoLevels);
        MarkModified();
    }
    ShowUndoItem();
    view_->RedrawViewports();
}

void rgEditor::DropNewestUndo() {
    undo.DropNewest();
    ShowUndoItem();
}

// If the document was unmodified before the push, the modified flag is cleared again and the title
// loses its mark.
void rgEditor::WithdrawUndo(bool wasModified) {
    DropNewestUndo();
    if (wasModified) return;
    context.state.modified = false;
    view_->SetTitle(WindowTitle(context.state));
}

void rgEditor::ClearUndo() {
    undo.Clear();
    ShowUndoItem();
}
