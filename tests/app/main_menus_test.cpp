/*
 * Checks with GoogleTest and Qt's test helpers that the main window's menus follow the editor's
 * command registry: item order, enabled state, shortcuts, and undo and redo captions that track
 * the history. Further tests fill the recent-file and plugin menus, drive the mirror and export
 * dialogs, and turn plugin filter strings into Qt's form. Each modal dialog is driven by a
 * QTimer::singleShot(0, ...) queued before the blocking Ask call, so its clicks run inside the
 * dialog's own event loop.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "app/command_dialogs_qt.h"
#include "editing/tool_manager.h"
#include "app/export_mesh_form.h"
#include "app/main_form.h"
#include "app/main_menus.h"
#include "app/mirror_form.h"
#include "editing/rg_editor.h"
#include "scene/rg_bone.h"
#include "scene/rg_scene.h"
#include "scripting/script_context.h"
#include "tests/app/qt_test_environment.h"

namespace {

class MainMenus : public ::testing::Test {
protected:
    // The comma expression makes sure a Qt application exists before TMainForm is built from the
    // editor; editor is declared before form, so it is already constructed here.
    MainMenus() : form((EnsureQtApplication(), editor)) {
        form.show();
        // The window must be exposed before key clicks can reach its shortcuts.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Renders a menu as its item texts, with "-" for each separator, so a whole menu compares in
    // one check.
    QStringList Items(QMenu* menu) {
        QStringList items;
        for (QAction* a : menu->actions()) items << (a->isSeparator() ? "-" : a->text());
        return items;
    }
    QAction* Action(const char* id) { return form.Menus().commands().Action(id); }

    rgEditor editor;
    TMainForm form;
};

TEST_F(MainMenus, MenusShowTheRegistrysCommandsAndTheirState) {
    EXPECT_EQ(
        Items(form.Menus().EditMenu),
        (QStringList{"Can't Undo", "Can't Redo", "-", "Duplicate Objects", "Mirror Objects",
                     "&Delete Objects", "-", "&Hide", "&Show", "S&elect", "-", "&Preferences ..."}));
    EXPECT_FALSE(Action("Edit.Undo")->isEnabled());
    EXPECT_FALSE(Action("Edit.Preferences")->isEnabled());  // comes with TEditorWindows
    EXPECT_EQ(Action("Edit.DeleteObjects")->shortcut(), QKeySequence("Ctrl+Del"));
    EXPECT_EQ(Items(form.Menus().FileMenu).last(), "E&xit");
    EXPECT_FALSE(form.Menus().Reopen1->menuAction()->isVisible());  // no recent files

    // The Undo item names the step; Ctrl+Z runs it.
    rgBone* joint = editor.scene().CreateBone();
    // A selected joint under the root gives Duplicate Objects something to copy, leaving the root
    // with two children.
    editor.scene().GetRootNode()->AttachChild(joint);
    joint->SetSelected(true);
    Action("Edit.DuplicateObjects")->trigger();
    EXPECT_EQ(Action("Edit.Undo")->text(), "&Undo: Duplicate Objects");
    EXPECT_TRUE(Action("Edit.Undo")->isEnabled());
    // Activated so the key clicks below reach the form's shortcuts.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.scene().GetRootNode()->GetChildCount(), 1);
    EXPECT_EQ(Action("Edit.Undo")->text(), "Can't Undo");
    // Redo names the step undone; Ctrl+Y and Ctrl+Shift+Z run it.
    EXPECT_EQ(Action("Edit.Redo")->text(), "&Redo: Duplicate Objects");
    EXPECT_TRUE(Action("Edit.Redo")->isEnabled());
    QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor.scene().GetRootNode()->GetChildCount(), 2);
    EXPECT_EQ(Action("Edit.Redo")->text(), "Can't Redo");
    // Undo once more, then redo with the Ctrl+Shift+Z alternative, and the duplicate is back.
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor.scene().GetRootNode()->GetChildCount(), 2);

    // The weight menu comes with a weight tool.
    EXPECT_FALSE(form.Menus().WeightsMenu->menuAction()->isVisible());
    // The first click on the paint-weights button enters the tool and the second leaves it, hiding
    // the menu again.
    editor.tools().Click(rgToolButton::EditPaintWeights);
    EXPECT_TRUE(form.Menus().WeightsMenu->menuAction()->isVisible());
    EXPECT_TRUE(Action("Weights.Smooth")->isEnabled());
    editor.tools().Click(rgToolButton::EditPaintWeights);
    EXPECT_FALSE(form.Menus().WeightsMenu->menuAction()->isVisible());
}

TEST_F(MainMenus, RecentFilesAndPluginCommandsFillTheirMenus) {
    // recentFiles is the callback the menus query for paths. The list is read when the File menu
    // is about to show, which the next call simulates.
    form.Menus().recentFiles = [] {
        return std::vector<std::string>{"/scenes/walk.rig", "/scenes/run.rig"};
    };
    QMetaObject::invokeMethod(form.Menus().FileMenu, "aboutToShow");
    EXPECT_TRUE(form.Menus().Reopen1->menuAction()->isVisible());
    EXPECT_EQ(Items(form.Menus().Reopen1),
              (QStringList{"&1 /scenes/walk.rig", "&2 /scenes/run.rig"}));

    std::vector<std::string> ran;
    // Each entry names a menu, a caption and a script chunk. "mesh" and "Mesh" both land in the
    // Mesh menu, so menu names match regardless of case, and identical entries are not merged.
    const std::vector<rgPluginCommand> commands = {{"mesh", "Smooth", "smooth()"},
                                                   {"Skeleton", "Mirror Bones", "mirror()"},
                                                   {"Mesh", "Smooth", "smooth()"},
                                                   {"Elsewhere", "Lost", "lost()"}};
    form.Menus().ShowPluginCommands(commands,
                                    [&](const std::string& chunk) { ran.push_back(chunk); });
    EXPECT_EQ(Items(form.Menus().MeshMenu), (QStringList{"Smooth", "Smooth"}));  // twice is twice
    EXPECT_EQ(Items(form.Menus().SkeletonMenu).last(), "Mirror Bones");
    form.Menus().SkeletonMenu->actions().last()->trigger();
    EXPECT_EQ(ran, (std::vector<std::string>{"mirror()"}));
}

// Ask returns true on OK and copies the axis boxes into x, y and z. On Cancel it returns false,
// and the boxes keep their state for the next call.
TEST(SmallDialogs, MirrorKeepsItsAxesAndExportOptionsStartAfresh) {
    EnsureQtApplication();
    TMirrorForm mirror;
    bool x = false, y = false, z = false;
    QTimer::singleShot(0, [&] {
        mirror.yaxis->setChecked(true);
        mirror.OkBtn->click();
    });
    ASSERT_TRUE(mirror.Ask(x, y, z));
    EXPECT_TRUE(y);
    EXPECT_FALSE(x || z);
    QTimer::singleShot(0, [&] { mirror.CancelBtn->click(); });
    EXPECT_FALSE(mirror.Ask(x, y, z));
    EXPECT_TRUE(mirror.yaxis->isChecked());  // kept for the next use

    TExportMeshForm options;
    rgExportOptions chosen;
    QTimer::singleShot(0, [&] {
        options.AnimChecker->click();  // ticking one unticks the other
        EXPECT_FALSE(options.PoseChecker->isChecked());
        options.StartEdit->setValue(5);
        options.OkBtn->click();
    });
    // The last frame comes from the argument, 30, and the first from the start box, set to 5.
    ASSERT_TRUE(options.Ask(30, chosen));
    EXPECT_TRUE(chosen.animation);
    EXPECT_EQ(chosen.firstFrame, 5);
    EXPECT_EQ(chosen.lastFrame, 30);
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(options.PoseChecker->isChecked());  // the defaults again
        EXPECT_EQ(options.StartEdit->value(), 1);
        // Ticking either the pose or the animation box unticks the other, but unticking one ticks
        // nothing, so animation ends false.
        options.PoseChecker->click();  // unticking leaves both off
        EXPECT_FALSE(options.AnimChecker->isChecked());
        options.OkBtn->click();
    });
    ASSERT_TRUE(options.Ask(12, chosen));
    EXPECT_FALSE(chosen.animation);
}

}  // namespace

// The file dialogs' filters: Qt matches the patterns in the last parentheses,
// separated by blanks, whatever the description already says.
TEST(FileFilters, PluginPatternsBecomeTheFilterQtReads) {
    // Descriptions and patterns alternate between bars. The patterns are split at semicolons and
    // joined by blanks inside the description's parentheses, so "*.gltf;*.glb" becomes "(*.gltf
    // *.glb)".
    EXPECT_EQ(QtFilters("glTF 2.0 (*.gltf, *.glb)|*.gltf;*.glb|Wavefront OBJ|*.obj"),
              (QStringList{"glTF 2.0 (*.gltf *.glb)", "Wavefront OBJ (*.obj)"}));
    // Parentheses already in the description are replaced by the pattern list, not appended to.
    EXPECT_EQ(QtFilters("Assimp: FBX, ... (*.fbx;...)|*.fbx;*.dae"),
              (QStringList{"Assimp: FBX, ... (*.fbx *.dae)"}));
    // A description made only of parentheses keeps them and gets the patterns appended. A trailing
    // description with no patterns yields no entry.
    EXPECT_EQ(QtFilters("(odd)|*.x|left over"), (QStringList{"(odd) (*.x)"}));
}
