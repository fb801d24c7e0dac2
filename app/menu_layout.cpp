/*
 * Lists each main menu as an ordered set of entries and registers disabled placeholder commands
 * for ids that other parts of the program provide. Besides command ids, the lists contain "-"
 * entries between groups. They also contain pairs made of an entry starting with ">" and a later
 * bare "<". These pairs bracket groups, and a group can sit inside another. The placeholder table
 * gives each id a caption and an optional shortcut, so the menus can show those items before the
 * real commands exist.
 */
#include "app/menu_layout.h"

#include "editing/command_registry.h"

const TMenuLayout kFileMenu = {"File.New", "File.Open",   "File.Merge",  "File.Save", "File.SaveAs",
                               "-",        "File.Import", "File.Export", "-",         "File.Exit"};

// The Hide and Show groups each contain a By Type group. That is why two "<" entries follow in a
// row to close both levels.
const TMenuLayout kEditMenu = {"Edit.Undo",
                               "Edit.Redo",
                               "-",
                               "Edit.DuplicateObjects",
                               "Edit.MirrorObjects",
                               "Edit.DeleteObjects",
                               "-",
                               ">&Hide",
                               "Edit.HideSelected",
                               "Edit.HideUnselected",
                               ">By &Type",
                               "Edit.HideMeshes",
                               "Edit.HideJoints",
                               "<",
                               "<",
                               ">&Show",
                               "Edit.ShowAll",
                               ">By &Type",
                               "Edit.ShowMeshes",
                               "Edit.ShowJoints",
                               "<",
                               "<",
                               ">S&elect",
                               "Edit.SelectAll",
                               "Edit.SelectNone",
                               "Edit.InvertSelection",
                               "<",
                               "-",
                               "Edit.Preferences"};

const TMenuLayout kScriptsMenu = {"Scripts.RunScript", "Scripts.Console"};

// The Skeleton commands are split into three groups by two "-" entries.
const TMenuLayout kSkeletonMenu = {"Skeleton.AttachJoints",    "Skeleton.DetachJoints", "-",
                                   "Skeleton.BindSkin",        "Skeleton.DetachSkin",   "-",
                                   "Skeleton.AutoOrientJoints"};

// The Mirror Weights group holds the three axis mirrors and then, after a "-", the two one-sided X
// mirrors. The remaining weight commands follow at the top level.
const TMenuLayout kWeightsMenu = {">&Mirror Weights",
                                  "Weights.MirrorX",
                                  "Weights.MirrorY",
                                  "Weights.MirrorZ",
                                  "-",
                                  "Weights.MirrorPositiveX",
                                  "Weights.MirrorNegativeX",
                                  "<",
                                  "Weights.Smooth",
                                  "Weights.Limit",
                                  "Weights.Prune",
                                  "Weights.Normalize",
                                  "-",
                                  "Weights.Copy",
                                  "Weights.Paste",
                                  "Weights.Move",
                                  "-",
                                  "Weights.LockCurrent",
                                  "-",
                                  "Weights.BrushSmaller",
                                  "Weights.BrushLarger"};

// These are the only listed Windows items; TMainMenus adds a separator after them when it builds
// the menu.
const TMenuLayout kWindowsMenu = {"Windows.MaterialEditor", "Windows.Keyframer",
                                  "Windows.ToolOptions", "Windows.ScriptConsole",
                                  "Windows.KeyBrowser"};

const TMenuLayout kHelpMenu = {"Help.HelpPages", "-", "Help.About"};

// A placeholder is added only when the registry has no command with that id. A command registered
// earlier keeps its place, and calling this twice adds nothing the second time.
void RegisterMenuPlaceholders(rgCommandRegistry& r) {
    // Each row gives the id, the menu caption with "&" before its accelerator letter, and the
    // shortcut text, which is empty when there is none.
    const struct {
        const char* id;
        const char* caption;
        const char* shortcut;
    } placeholders[] = {
        {"File.New", "&New", ""},
        {"File.Open", "&Open", "Ctrl+O"},
        {"File.Merge", "&Merge", ""},
        {"File.Save", "&Save", "Ctrl+S"},
        {"File.SaveAs", "S&ave as ...", "Ctrl+A"},
        {"File.Import", "&Import ...", ""},
        {"File.Export", "&Export ...", ""},
        {"Edit.Preferences", "&Preferences ...", ""},
        {"Scripts.RunScript", "&Run Script ...", ""},
        {"Scripts.Console", "Script &Console", ""},
        {"Windows.MaterialEditor", "&Material Editor", ""},
        {"Windows.Keyframer", "&Keyframer Window", ""},
        {"Windows.ToolOptions", "&Tool Options Window", ""},
        {"Windows.ScriptConsole", "&Script Console Window", ""},
        {"Windows.KeyBrowser", "Key &Browser", ""},
        {"Help.About", "&About ...", ""},
    };
    // The added entry has an empty fourth text and null for all three callbacks.
    for (const auto& p : placeholders)
        if (!r.Find(p.id)) r.Add({p.id, p.caption, p.shortcut, "", nullptr, nullptr, nullptr});
}
