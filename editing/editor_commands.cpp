/*
 * Fills the editor's command registry with the editing commands: the keyframe buttons, undo and
 * redo, object edits, hide, show and select, the skeleton and skin operations, one command per
 * tool button, and then the weight commands. Each entry pairs a run callback with optional enabled
 * and checked callbacks. The lambdas hold the editor or its tool manager by reference, so the
 * registry must not be used after the editor that filled it is gone. Because Add replaces an entry
 * with the same id, a later registration with an existing id overrides an earlier one.
 */
#include "editing/editor_commands.h"

#include <chrono>
#include <string>

#include "editing/joint_commands.h"
#include "editing/key_commands.h"
#include "editing/object_commands.h"
#include "editing/rg_editor.h"
#include "editing/skin_commands.h"
#include "editing/tool_manager.h"
#include "editing/tool_table.h"
#include "editing/weight_commands.h"

namespace {

// Walks the button values 0 to kToolButtonCount-1 in order and adds a "Tool.<name>" command for
// each one, taking the name from the tool table. The spec pointer is dereferenced directly, so
// every value in that range needs a table entry. A button counts as enabled while it is available
// or already down, so a pressed tool can still be clicked even when it is no longer available.
// Checked follows the pressed state.
void AddTools(rgEditor& e) {
    rgToolManager& tools = e.tools();
    for (int i = 0; i < kToolButtonCount; ++i) {
        const auto button = static_cast<rgToolButton>(i);
        const rgToolSpec& spec = *ToolSpec(button);
        e.commands.Add(
            {std::string("Tool.") + spec.name, spec.name, "", "",
             [&tools, button] { tools.Click(button); },
             [&tools, button] { return tools.IsAvailable(button) || tools.IsDown(button); },
             [&tools, button] { return tools.IsDown(button); }});
    }
}

}  // namespace

// This is called from the rgEditor constructor, after the context has its tool references, because
// several lambdas capture the tool manager. The order of the Add calls is the order All() lists
// the commands in.
void RegisterEditingCommands(rgEditor& e) {
    rgCommandRegistry& c = e.commands;
    // The Keyframer's key buttons, at the Animation level.
    const auto animating = [&e] { return e.state().editLevel == kEditAnimation; };
    c.Add({"Animation.SetKeyframe", "Set Keyframe", "", "Set Keyframe",
           [&e] { SetKeyframe(e, false); }, animating, nullptr});
    c.Add({"Animation.SetKeyframeSelected", "Set Keyframe (Selected Joints)", "", "Set Keyframe",
           [&e] { SetKeyframe(e, true); }, animating, nullptr});
    c.Add({"Animation.DeleteKeyframe", "Delete Keyframe", "", "Delete Keyframe",
           [&e] { DeleteKeyframe(e, false); }, animating, nullptr});
    c.Add({"Animation.DeleteKeyframeSelected", "Delete Keyframe (Selected Joints)", "",
           "Delete Keyframe", [&e] { DeleteKeyframe(e, true); }, animating, nullptr});
    // Undo and Redo record no step of their own. Their captions start as "Can't ..." and
    // rgEditor::ShowUndoItem and PushUndo later rename the menu items through the view. Redo
    // answers to both shortcuts in its "|"-separated list.
    c.Add({"Edit.Undo", "Can't Undo", "Ctrl+Z", "", [&e] { e.Undo(); },
           [&e] { return e.undo.HasSteps(); }, nullptr});
    c.Add({"Edit.Redo", "Can't Redo", "Ctrl+Shift+Z|Ctrl+Y", "", [&e] { e.Redo(); },
           [&e] { return e.undo.HasRedo(); }, nullptr});
    c.Add({"Edit.DuplicateObjects", "Duplicate Objects", "", "Duplicate Objects",
           [&e] { DuplicateObjects(e); }, nullptr, nullptr});
    c.Add({"Edit.MirrorObjects", "Mirror Objects", "", "Mirror Objects",
           [&e] {
               // The axes start as all false. If AskMirrorAxes returns false, as the default
               // dialogs do, nothing is mirrored.
               bool x = false, y = false, z = false;
               if (e.dialogs().AskMirrorAxes(x, y, z)) MirrorObjects(e, x, y, z);
           },
           nullptr, nullptr});
    c.Add({"Edit.DeleteObjects", "&Delete Objects", "Ctrl+Del", "Delete Objects",
           [&e] { DeleteObjects(e); }, nullptr, nullptr});
    // The captions here repeat ("&All" and "&Meshes" each name two commands), so only the id tells
    // these entries apart. Their undo labels are empty.
    c.Add({"Edit.HideSelected", "S&elected", "", "", [&e] { HideSelected(e); }, nullptr, nullptr});
    c.Add({"Edit.HideUnselected", "&Unselected", "", "", [&e] { HideUnselected(e); }, nullptr,
           nullptr});
    c.Add({"Edit.HideMeshes", "&Meshes", "", "", [&e] { HideMeshes(e); }, nullptr, nullptr});
    c.Add({"Edit.HideJoints", "&Joints", "", "", [&e] { HideJoints(e); }, nullptr, nullptr});
    c.Add({"Edit.ShowAll", "&All", "", "", [&e] { ShowAll(e); }, nullptr, nullptr});
    c.Add({"Edit.ShowMeshes", "&Meshes", "", "", [&e] { ShowMeshes(e); }, nullptr, nullptr});
    c.Add({"Edit.ShowJoints", "&Joints", "", "", [&e] { ShowJoints(e); }, nullptr, nullptr});
    c.Add({"Edit.SelectAll", "&All", "", "", [&e] { SelectAll(e); }, nullptr, nullptr});
    c.Add({"Edit.SelectNone", "&None", "", "", [&e] { SelectNone(e); }, nullptr, nullptr});
    c.Add({"Edit.InvertSelection", "&Invert Selection", "", "", [&e] { InvertSelection(e); },
           nullptr, nullptr});

    rgToolManager& tools = e.tools();
    // Attach Joints works by clicking the tool button and is ticked while that tool is down.
    // Detach Joints below acts at once.
    c.Add({"Skeleton.AttachJoints", "Attach Joints", "", "Attach Joints",
           [&tools] { tools.Click(rgToolButton::AttachJoints); }, nullptr,
           [&tools] { return tools.IsDown(rgToolButton::AttachJoints); }});
    c.Add({"Skeleton.DetachJoints", "Detach Joints", "", "Detach Joints", [&e] { DetachJoints(e); },
           nullptr, nullptr});
    c.Add({"Skeleton.BindSkin", "Bind Skin", "", "Bind Skin",
           [&e] {
               rgBindSkinSettings settings;
               // If the settings dialog is cancelled, nothing is bound.
               if (!e.dialogs().AskBindSkin(settings)) return;
               std::string error;
               bool ok = true;
               if (settings.geodesic) {
                   // A bind that takes longer than half a second shows its
                   // progress, with a Cancel that leaves the scene as it was.
                   const auto start = std::chrono::steady_clock::now();
                   bool shown = false;
                   // The progress callback tells the bind whether to go on. Example: a call at 200
                   // ms returns true and opens nothing. The first call after 500 ms opens the work
                   // dialog, and from then on the callback returns whatever Working(share)
                   // reports.
                   auto progress = [&](float share) {
                       if (!shown && std::chrono::steady_clock::now() - start >
                                         std::chrono::milliseconds(500)) {
                           e.dialogs().BeginWork("Binding skin ...");
                           shown = true;
                       }
                       return !shown || e.dialogs().Working(share);
                   };
                   // fallback counts the vertices that were bound by straight-line distance. On
                   // success with a count of 12, error becomes the note "12 vertices ...", which
                   // is passed on as a report, not as a failure.
                   size_t fallback = 0;
                   ok = BindSkinGeodesic(e, settings.geodesicSettings, &error, &fallback, progress);
                   // EndWork is called only when BeginWork was, so the dialog calls stay paired.
                   if (shown) e.dialogs().EndWork();
                   if (ok && fallback > 0)
                       error = std::to_string(fallback) +
                               " vertices no joint reached through the body were bound by "
                               "straight-line distance";
               } else {
                   ok = BindSkin(e, settings, &error);
               }
               // A failure with no error text shows no message.
               if (!ok) {
                   if (!error.empty()) e.context.messages().ShowMessage("Bind Skin: " + error + ".");
                   return;
               }
               // Never silent about what the bind left undone.
               ReportBindSkin(e, error);
           },
           nullptr, nullptr});
    c.Add({"Skeleton.DetachSkin", "Detach Skin", "", "Detach Skin", [&e] { DetachSkin(e); },
           nullptr, nullptr});
    c.Add({"Skeleton.AutoOrientJoints", "Auto Orient Joints", "", "Auto Orient Joints",
           [&e] { AutoOrientJoints(e); }, nullptr, nullptr});
    // The tool commands and the weight commands are added last.
    AddTools(e);
    RegisterWeightCommands(e);
}
