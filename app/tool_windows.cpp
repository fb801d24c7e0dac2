#include "app/tool_windows.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>

#include "app/command_menus.h"
#include "app/joint_limits_form.h"
#include "app/key_info_form.h"
#include "app/keyframe_form.h"
#include "app/key_timeline_view.h"
#include "app/tool_options_form.h"
#include "app/tool_window_keeper.h"
#include "editing/animation_control.h"
#include "editing/rg_editor.h"
#include "editing/rg_object_prop.h"
#include "editing/tool_manager.h"
#include "scene/rg_bone.h"
#include "scene/rg_scene.h"

namespace {

// The constructor, RegisterCommands, AdoptWindowItems and the destructor all look commands up by
// these ids, so each must stay the same everywhere.
const char* const kKeyframerId = "Windows.Keyframer";
const char* const kToolOptionsId = "Windows.ToolOptions";
const char* const kKeyBrowserId = "Windows.KeyBrowser";

// A dock window that floats from the start and cannot be docked.
void Float(QMainWindow& main, QDockWidget& dock) {
    main.addDockWidget(Qt::BottomDockWidgetArea, &dock);
    dock.setFloating(true);
    // A floating dock is shown on adding, so it is hidden here until a command or the edit level
    // shows it.
    dock.hide();
}

}  // namespace

TToolWindows::TToolWindows(QMainWindow& main, rgEditor& editor, rgAnimationView& playback,
                           TToolWindowKeeper& keeper)
    : QObject(&main), main_(main), editor_(editor), playback_(playback) {
    Keyframer = new TKeyframeForm(editor_, &main);
    ToolOptions = new TToolOptionsForm(editor_, &main);
    KeyInfo = new TKeyInfoForm(editor_, &main);
    JointLimits = new TJointLimitsForm(&main);
    Float(main, *Keyframer);
    Float(main, *ToolOptions);
    // The result of Keep is stored as a "placed" flag; while it is false, the first show puts the
    // window in a place of its own.
    keyframerPlaced_ = keeper.Keep(*Keyframer, "Keyframer");
    optionsPlaced_ = keeper.Keep(*ToolOptions, "Tool Options");
    keeper.Keep(*KeyInfo, "Key Info");
    keeper.Keep(*JointLimits, "Joint Limits");

    // The Keyframer's tree is the scene's joint tree from now on.
    editor_.context.SetJointTree(Keyframer->TreeView);
    // The view is cleared before the rebuild so it holds only the rebuilt nodes; expansion is
    // restored only once they exist.
    Keyframer->TreeView->Reset();
    editor_.scene().RebuildTree();
    editor_.scene().RestoreTreeExpansion();
    // From here the animation calls this object's Show* methods.
    editor_.animation().SetView(this);

    ToolOptions->onJointLimits = [this] { JointLimits->Edit(CurrentJoint()); };
    ToolOptions->onKeyInfo = [this] {
        // Without a current joint the Key Info window is not opened; the Key Browser command opens
        // it with nullptr instead.
        if (rgBone* joint = CurrentJoint()) KeyInfo->Open(joint);
    };
    ToolOptions->onWeightDisplayChanged = [this] { Keyframer->RepaintTimeline(); };
    RegisterCommands();
}

TToolWindows::~TToolWindows() {
    // Done before the Keyframer is deleted, so the context keeps no pointer to its tree.
    editor_.context.SetJointTree(nullptr);
    // The commands outlive the windows in the registry: they go quiet.
    for (const char* id : {kKeyframerId, kToolOptionsId, kKeyBrowserId})
        if (const rgCommand* c = editor_.commands.Find(id))
            editor_.commands.Add(
                {c->id, c->caption, c->shortcut, c->undoLabel, nullptr, nullptr, nullptr});
    delete JointLimits;
    delete KeyInfo;
    delete ToolOptions;
    delete Keyframer;
}

rgBone* TToolWindows::CurrentJoint() const {
    // The properties tool's current node, as a bone; callers treat null as "no joint".
    return ToBone(editor_.tools().objectProp().CurrentNode());
}

void TToolWindows::RegisterCommands() {
    rgCommandRegistry& commands = editor_.commands;
    commands.Add({kKeyframerId, "&Keyframer Window", "", "", [this] { ToggleWindow(Keyframer); },
                  nullptr, [this] { return Keyframer->isVisible(); }});
    commands.Add({kToolOptionsId, "&Tool Options Window", "", "",
                  [this] { ToggleWindow(ToolOptions); }, nullptr,
                  [this] { return ToolOptions->isVisible(); }});
    commands.Add({kKeyBrowserId, "Key &Browser", "", "", [this] { KeyInfo->Open(nullptr); },
                  nullptr, nullptr});
}

void TToolWindows::AdoptWindowItems(TCommandMenus& menus) {
    const auto item = [&](const char* id, const char* name, QDockWidget* window) {
        QAction* action = menus.Action(id);
        // If the menus have no item for the id, the field stays null and no tick is wired.
        if (!action) return action;
        action->setObjectName(name);
        if (window) {
            // The tick follows the window, also when its close box hides it.
            connect(window, &QDockWidget::visibilityChanged, action, [action, window] {
                // Blocks the action's signals so that setting the tick does not emit toggled back
                // into the command.
                const QSignalBlocker quiet(action);
                action->setCheckable(true);
                action->setChecked(window->isVisible());
            });
        }
        return action;
    };
    KeyframerWindow1 = item(kKeyframerId, "KeyframerWindow1", Keyframer);
    ToolOptionsWindow1 = item(kToolOptionsId, "ToolOptionsWindow1", ToolOptions);
    // The Key Browser opens on demand and has no window whose visibility it could track, so it
    // gets no tick.
    KeyBrowser1 = item(kKeyBrowserId, "KeyBrowser1", nullptr);
    menus.Refresh();  // the items were placeholders until now
}

void TToolWindows::ToggleWindow(QWidget* window) {
    if (window->isVisible()) {
        window->hide();
        return;
    }
    // Tool Options goes through the first-placement path; the other windows just show.
    if (window == ToolOptions)
        ShowToolOptionsWindow();
    else
        window->show();
}

void TToolWindows::ShowToolPages(unsigned pages) {
    ToolOptions->ShowPages(pages);
}

void TToolWindows::ShowBrushSettings() {
    ToolOptions->ShowBrush();
}

void TToolWindows::ShowToolOptionsWindow() {
    if (!optionsPlaced_) {
        ToolOptions->PlaceBeside(main_);
        optionsPlaced_ = true;
    }
    ToolOptions->show();
    ToolOptions->raise();
}

void TToolWindows::ShowObjectProperties(const rgObjectProperties& properties) {
    ToolOptions->ShowObjectProperties(properties);
}

void TToolWindows::ShowEditLevel(int level) {
    ToolOptions->ShowLevel(level);
    Keyframer->ShowLevel(level);
    // The Keyframer is visible only at the animation level. On its first show without a kept
    // placement, it sits 40 px in from the bottom-left of the main frame: with left 100, bottom
    // 900 and height 300 it moves to (140, 560).
    if (level == kEditAnimation) {
        if (!keyframerPlaced_) {
            const QRect frame = main_.frameGeometry();
            Keyframer->move(frame.left() + 40, frame.bottom() - Keyframer->height() - 40);
            keyframerPlaced_ = true;
        }
        Keyframer->show();
        Keyframer->raise();
    } else {
        Keyframer->hide();
    }
}

void TToolWindows::FramesChanged() {
    Keyframer->SyncFromState();
}

void TToolWindows::RepaintKeys() {
    // Key changes go through the animation rather than straight to the Keyframer.
    editor_.animation().KeysChanged();
}

void TToolWindows::ShowFrame(int frame) {
    Keyframer->ShowFrame(frame);
}

void TToolWindows::ShowTotalFrames(int total) {
    Keyframer->ShowTotalFrames(total);
}

void TToolWindows::ShowKeys(bool keyAtCurrentFrame) {
    Keyframer->ShowKeys(keyAtCurrentFrame);
}

void TToolWindows::ShowPlaying(bool playing) {
    Keyframer->ShowPlaying(playing);
    // Both the Keyframer's controls and the playback view follow the play state.
    playback_.ShowPlaying(playing);
}
