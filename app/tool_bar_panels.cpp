/*
 * Adds controls to the main tool bar: a coordinate-system box, an edit-level box and one row of
 * checkable tool buttons for each level, with the buttons kept in `buttons_` by tool id. A click
 * runs the tool's "Tool." command through the registry. The button then asks the tool manager
 * whether the tool is down, so it shows the manager's state rather than the raw click. ShowButton
 * and ShowLevel update the display with signals blocked, so they never feed back into the tool
 * manager.
 */
#include "app/tool_bar_panels.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

#include "app/tool_icons.h"
#include "editing/rg_editor.h"
#include "editing/tool_manager.h"
#include "editing/tool_table.h"

TToolBarPanels::TToolBarPanels(QToolBar& bar, rgEditor& editor) : QObject(&bar), editor_(editor) {
    CoordSystemCombo = new QComboBox(&bar);
    CoordSystemCombo->setObjectName("CoordSystemCombo");
    CoordSystemCombo->addItems({"Local", "Global"});
    CoordSystemCombo->setStatusTip("Select reference coordinate system");
    bar.addWidget(CoordSystemCombo);
    // The index goes to the tool manager unchanged: 0 for Local and 1 for Global, in the order the
    // items were added.
    connect(CoordSystemCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        editor_.tools().SetCoordSystem(index);
        if (onCoordSystemChanged) onCoordSystemChanged();
    });

    LevelCombo = new QComboBox(&bar);
    LevelCombo->setObjectName("LevelCombo");
    // Index 0 is Objects and 1 is Animation. The same numbers are used by ShowLevel and by each
    // tool spec's level.
    LevelCombo->addItems({"Objects", "Animation"});
    LevelCombo->setStatusTip("Edit Level");
    bar.addWidget(LevelCombo);
    connect(LevelCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { editor_.tools().ChangeLevel(index); });

    ObjectPanel = BuildPanel(bar, 0);
    ObjectPanel->setObjectName("ObjectPanel");
    AnimationPanel = BuildPanel(bar, 1);
    AnimationPanel->setObjectName("AnimationPanel");
    // Starts at level 0, which shows the Objects panel.
    ShowLevel(0);
}

QWidget* TToolBarPanels::BuildPanel(QToolBar& bar, int level) {
    auto* panel = new QWidget(&bar);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // Buttons follow kToolPanelOrder, and each panel takes only the tools whose spec level equals
    // its own.
    for (const rgToolButton id : kToolPanelOrder) {
        const int i = static_cast<int>(id);
        const rgToolSpec& spec = *ToolSpec(id);
        if (spec.level != level) continue;
        auto* button = new QToolButton(panel);
        button->setObjectName(spec.name);
        button->setCheckable(true);
        button->setIcon(ToolIcon(id));
        button->setIconSize(QSize(20, 20));
        button->setAutoRaise(true);
        // Hints go to the status bar; the buttons show no pop-ups.
        button->setStatusTip(spec.hint);
        // A tool of a later part of the editor cannot be switched on yet.
        button->setEnabled(editor_.tools().IsAvailable(id));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        // The command id is "Tool." followed by the spec's name, which is also the button's object
        // name.
        const std::string command = std::string("Tool.") + spec.name;
        connect(button, &QToolButton::clicked, this, [this, id, command] {
            editor_.commands.Run(command);
            ShowButton(id, editor_.tools().IsDown(id));
        });
        connect(button, &QToolButton::customContextMenuRequested, this,
                [this, id] { editor_.tools().RightClick(id); });
        row->addWidget(button);
        // The slot index is the tool's enum value, which is how Button() finds the button again.
        buttons_[i] = button;
    }
    // The tool-bar action is kept because a widget inside a QToolBar is hidden through its action,
    // not through the widget itself.
    panelActions_[level] = bar.addWidget(panel);
    return panel;
}

QToolButton* TToolBarPanels::Button(rgToolButton button) const {
    const int i = static_cast<int>(button);
    // Any id outside 0 to kToolButtonCount - 1 gives null.
    return i >= 0 && i < kToolButtonCount ? buttons_[i] : nullptr;
}

void TToolBarPanels::ShowButton(rgToolButton button, bool down) {
    if (QToolButton* b = Button(button)) {
        // Signals are blocked so setChecked does not reach anything connected to the button's
        // toggled signal.
        const QSignalBlocker quiet(b);
        b->setChecked(down);
    }
}

void TToolBarPanels::ShowLevel(int level) {
    {
        // Blocked so that setting the index does not call ChangeLevel on the tool manager again.
        const QSignalBlocker quiet(LevelCombo);
        LevelCombo->setCurrentIndex(level);
    }
    // One panel at a time, in the same place.
    panelActions_[0]->setVisible(level != 1);
    panelActions_[1]->setVisible(level == 1);
}
