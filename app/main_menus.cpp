/*
 * Builds the main window's menu bar from the command registry, in this order: File, Edit, Scripts,
 * Mesh, Skeleton, Weights, the animation menu's part, Windows and Help. It also keeps the parts of
 * the bar that change while the program runs. The Reopen submenu is rebuilt from `recentFiles`
 * every time File is about to open. Plug-in items are replaced as a whole on each
 * ShowPluginCommands call. ShowLevel and ShowWeightTool show or hide whole menus by toggling their
 * menu-bar actions.
 */
#include "app/main_menus.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <strings.h>

#include "app/animation_menu.h"
#include "app/menu_layout.h"
#include "editing/rg_editor.h"
#include "scripting/script_context.h"

TMainMenus::TMainMenus(QMenuBar& bar, rgEditor& editor)
    : QObject(&bar), commands_(bar, editor.commands), editor_(editor) {
    // The placeholders are registered before any menu is laid out, so the ids they cover already
    // resolve when the layouts below are turned into items.
    RegisterMenuPlaceholders(editor.commands);
    FileMenu = commands_.AddMenu("&File", kFileMenu);
    // The Reopen list sits right above Merge while there are recent files.
    Reopen1 = new QMenu("Reopen", FileMenu);
    // Depends on File.Merge having an action in the File menu; insertMenu places Reopen directly
    // before that action.
    FileMenu->insertMenu(commands_.Action("File.Merge"), Reopen1);
    connect(FileMenu, &QMenu::aboutToShow, this, &TMainMenus::FillReopen);
    EditMenu = commands_.AddMenu("&Edit", kEditMenu);
    ScriptsMenu = commands_.AddMenu("&Scripts", kScriptsMenu);
    MeshMenu = commands_.AddMenu("&Mesh", {});
    SkeletonMenu = commands_.AddMenu("S&keleton", kSkeletonMenu);
    WeightsMenu = commands_.AddMenu("Wei&ghts", kWeightsMenu);
    // Stays hidden until ShowWeightTool(true) is called.
    WeightsMenu->menuAction()->setVisible(false);
    Animation = new TAnimationMenu(bar, nullptr, editor);
    WindowsMenu = commands_.AddMenu("&Windows", kWindowsMenu);
    WindowsMenu->addSeparator();
    HelpMenu = commands_.AddMenu("&Help", kHelpMenu);
    // Filled once now, so Reopen is already shown or hidden correctly before File is first opened.
    FillReopen();
}

void TMainMenus::FillReopen() {
    Reopen1->clear();
    // With no `recentFiles` source the list is empty, and Reopen stays hidden.
    const std::vector<std::string> items = recentFiles ? recentFiles() : std::vector<std::string>();
    Reopen1->menuAction()->setVisible(!items.empty());
    const QFontMetrics metrics(Reopen1->font());
    for (size_t i = 0; i < items.size(); ++i) {
        // Long paths are shortened in the middle to 200 pixels in the menu's font, which keeps
        // both the start of the path and the file name.
        const QString path =
            metrics.elidedText(QString::fromStdString(items[i]), Qt::ElideMiddle, 200);
        // Items are numbered from 1. For example, the third entry runs "File.Reopen.3" and shows
        // "&3 path", so its digit is the keyboard accelerator.
        const std::string id = "File.Reopen." + std::to_string(i + 1);
        QAction* item = Reopen1->addAction(QString("&%1 %2").arg(i + 1).arg(path));
        item->setObjectName(QString::fromStdString(id));
        connect(item, &QAction::triggered, this, [this, id] { editor_.commands.Run(id); });
    }
}

void TMainMenus::ShowPluginCommands(const std::vector<rgPluginCommand>& commands,
                                    const std::function<void(const std::string&)>& run) {
    // The previous plug-in items are deleted first, so each call replaces the list instead of
    // adding to it.
    for (QAction* item : pluginItems_) delete item;
    pluginItems_.clear();
    for (const rgPluginCommand& c : commands) {
        // Menu names are compared without regard to case, so "mesh" and "MESH" both go to the Mesh
        // menu.
        QMenu* menu = strcasecmp(c.menu.c_str(), "Mesh") == 0        ? MeshMenu
                      : strcasecmp(c.menu.c_str(), "Skeleton") == 0  ? SkeletonMenu
                      : strcasecmp(c.menu.c_str(), "Animation") == 0 ? Animation->AnimationMenu
                                                                     : nullptr;
        if (!menu) continue;  // no such menu: the command shows nowhere
        // The chunk is copied into the lambda, so the item still has it after `commands` is gone.
        const std::string chunk = c.chunk;
        QAction* item = menu->addAction(QString::fromStdString(c.caption));
        connect(item, &QAction::triggered, this, [run, chunk] { run(chunk); });
        pluginItems_.push_back(item);
    }
}

void TMainMenus::ShowWeightTool(bool on) {
    WeightsMenu->menuAction()->setVisible(on);
    commands_.Refresh();
}

void TMainMenus::ShowLevel(int level) {
    // Level 1 hides Mesh and Skeleton; they show at every other level.
    MeshMenu->menuAction()->setVisible(level != 1);
    SkeletonMenu->menuAction()->setVisible(level != 1);
    Animation->ShowLevel(level);
}
