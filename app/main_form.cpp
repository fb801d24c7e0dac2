/*
 * Implements the editor's main window: a toolbar, menus, a two-panel status bar and a backdrop
 * holding viewport sub-windows. It also serves as the editor's document view, tool view and
 * viewport host. The constructor registers the window with the editor, tools and context; the
 * destructor deletes the viewports first and then unregisters, so the editor is left with no
 * pointer into it. Each viewport lives in viewports_ with a Windows-menu item in menuItems_, and
 * ViewportClosing removes both and clears the active and fitted pointers. Display settings shared
 * by all viewports (gizmo options, weight view, vertex display) are kept here and copied into a
 * painter on every draw.
 */
#include "app/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QToolButton>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <algorithm>

#include "app/animation_menu.h"
#include "app/arrange_dialog.h"
#include "app/background_form.h"
#include "app/main_menus.h"
#include "app/playback_timer.h"
#include "app/tool_bar_panels.h"
#include "app/tool_window_keeper.h"
#include "viewport/framing.h"
#include "app/tool_windows.h"
#include "editing/animation_control.h"
#include "editing/rg_editor.h"
#include "editing/tool_manager.h"
#include "viewport/gl_node_painter.h"
#include "viewport/gl_viewport.h"
#include "viewport/scene_draw.h"
#include "viewport/window_layout.h"

namespace {
constexpr int kHintPanelWidth = 255;
}

TMainForm::TMainForm(rgEditor& editor, QWidget* parent)
    : QMainWindow(parent), editor_(editor), shared_(editor.context.textures) {
    // A fresh document, as after File > New.
    rgState& state = editor_.state();
    // Sets the state a fresh unnamed, unmodified document has.
    state.SetFileName("unnamed.rig");
    state.modified = false;
    state.named = false;
    setMinimumWidth(570);
    QSize size(1024, 768);
    // The default size is capped by the available screen area: on a 1366x720 area it becomes
    // 1024x720.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);

    backdrop_ = new TBackgroundForm(this);
    backdrop_->onResized = [this](const QRect& oldArea) { BackdropResized(oldArea); };
    setCentralWidget(backdrop_);
    toolBar_ = addToolBar("ToolBar");
    toolBar_->setObjectName("ToolBar");
    toolBar_->setMovable(false);
    BuildMenus();
    BuildDocumentButtons();
    panels_ = new TToolBarPanels(*toolBar_, editor_);
    panels_->onCoordSystemChanged = [this] { RefreshGizmoOptions(); };
    BuildStatusBar();

    // Registration comes after the menus, buttons, panels and status bar exist, so editor
    // callbacks can reach them.
    editor_.context.SetMessages(&messages_);
    editor_.SetDocumentView(this);
    editor_.tools().SetView(this);
    playback_ = new TPlaybackTimer(editor_.animation(), this);
    // While the animation plays the edit level stays as it is.
    playback_->onPlayingChanged = [this](bool playing) {
        panels_->LevelCombo->setEnabled(!playing);
    };
    windowKeeper_ = new TToolWindowKeeper(*this);
    toolWindows_ = std::make_unique<TToolWindows>(*this, editor_, *playback_, *windowKeeper_);
    toolWindows_->AdoptWindowItems(menus_->commands());
    UpdateTitle();

    // The first viewport window fills the work area; it keeps filling it
    // while the backdrop settles to its size.
    FitViewport(*NewViewport());
}

TMainForm::~TMainForm() {
    // Viewport windows go first: their contexts release the shared lists.
    const std::vector<TViewportForm*> windows = viewports_;
    for (TViewportForm* form : windows) delete form;
    // Unregistering follows the viewports' deletion and mirrors the constructor's registrations.
    editor_.animation().Stop();
    editor_.animation().SetView(nullptr);
    editor_.tools().SetView(nullptr);
    editor_.SetDocumentView(nullptr);
    editor_.context.SetMessages(nullptr);
}

void TMainForm::BuildMenus() {
    // Exit goes through close(), so it passes the same canClose check as closing the window
    // directly.
    editor_.commands.Add({"File.Exit", "E&xit", "", "", [this] { close(); }, nullptr, nullptr});
    menus_ = new TMainMenus(*menuBar(), editor_);
    // The brush keys work while their menu is hidden, as long as they are enabled.
    for (const char* id : {"Weights.BrushSmaller", "Weights.BrushLarger"})
        if (QAction* action = menus_->commands().Action(id)) addAction(action);
    windowsMenu_ = menus_->WindowsMenu;
    windowsMenu_->addAction("&New Viewport", this, &TMainForm::NewViewport1Click);
    windowsMenu_->addAction("&Arrange Viewports", this, &TMainForm::ArrangeViewports1Click);
    windowsMenu_->addAction("&Close All Viewports", this, &TMainForm::CloseAllViewports1Click);
    windowsMenu_->addSeparator();
    // F frames the selection in the viewport the user worked in last.
    auto* frameSelected = new QAction("Frame Selected", this);
    frameSelected->setObjectName("FrameSelectedAction");
    frameSelected->setShortcut(QKeySequence(Qt::Key_F));
    connect(frameSelected, &QAction::triggered, this, [this] {
        // Falls back to the first viewport when none has been active; does nothing when there are
        // no viewports.
        TViewportForm* form = active_ ? active_ : (viewports_.empty() ? nullptr : viewports_.front());
        if (form) form->FrameSelectedClick();
    });
    addAction(frameSelected);
}

void TMainForm::BuildDocumentButtons() {
    const struct {
        const char* name;
        const char* hint;
        const char* command;
        QStyle::StandardPixmap icon;
    } buttons[] = {
        {"NewSceneBtn", "New scene", "File.New", QStyle::SP_FileIcon},
        {"OpenSceneBtn", "Open scene", "File.Open", QStyle::SP_DialogOpenButton},
        {"SaveSceneBtn", "Save scene", "File.Save", QStyle::SP_DialogSaveButton},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(toolBar_);
        button->setObjectName(b.name);
        button->setIcon(style()->standardIcon(b.icon));
        button->setAutoRaise(true);
        button->setStatusTip(b.hint);
        // The command id is copied into a string the lambda owns.
        const std::string command = b.command;
        connect(button, &QToolButton::clicked, this,
                [this, command] { editor_.commands.Run(command); });
        toolBar_->addWidget(button);
    }
}

TAnimationMenu& TMainForm::AnimationMenu() const {
    return *menus_->Animation;
}

void TMainForm::closeEvent(QCloseEvent* e) {
    // With no canClose callback the close goes ahead; when it answers false the event is ignored
    // and the window stays open.
    if (canClose && !canClose()) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
    // The base class may still reject the close; only an accepted close stores places and closes
    // the other windows.
    if (!e->isAccepted()) return;
    // The editor ends with this window: the tool windows close with it, so
    // no window of ours keeps the program running.
    windowKeeper_->StorePlaces();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible()) window->close();
}

void TMainForm::BuildStatusBar() {
    hintPanel_ = new QLabel(this);
    hintPanel_->setObjectName("HintPanel");
    hintPanel_->setFixedWidth(kHintPanelWidth);
    statusPanel_ = new QLabel(this);
    statusPanel_->setObjectName("ToolStatusPanel");
    statusBar()->addWidget(hintPanel_);
    statusBar()->addWidget(statusPanel_, 1);
}

bool TMainForm::event(QEvent* e) {
    // Hints of the control under the pointer go to the first panel; the
    // second keeps the active tool's usage text.
    if (e->type() == QEvent::StatusTip) {
        hintPanel_->setText(static_cast<QStatusTipEvent*>(e)->tip());
        // The tip is consumed here, so only the hint panel shows it; all other events go to the
        // base class.
        return true;
    }
    return QMainWindow::event(e);
}

void TMainForm::SetUndoItem(bool, const std::string& caption) {
    // The enabled flag is ignored: enabled state is re-read from the registry on refresh. The
    // caption is stored as text for this id, so it survives later refreshes.
    menus_->commands().SetText("Edit.Undo", QString::fromStdString(caption));
    menus_->Refresh();
}

void TMainForm::SetRedoItem(bool, const std::string& caption) {
    menus_->commands().SetText("Edit.Redo", QString::fromStdString(caption));
    menus_->Refresh();
}

void TMainForm::SetTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void TMainForm::UpdateTitle() {
    SetTitle(WindowTitle(editor_.state()));
}

TViewportForm* TMainForm::NewViewport() {
    // Ids only increase: after closing viewport 2, the next one still gets the next unused number,
    // never 2 again.
    auto* form = new TViewportForm(nextViewportId_++, editor_.state(), shared_, *this);
    TGLViewport* viewport = form->Viewport();
    viewport->SetMessages(&messages_);
    viewport->gizmoOptions = &gizmoOptions;
    // Each paint reads the current shared settings through DrawSceneInto, so changes here show on
    // the next redraw of any viewport.
    viewport->OnDrawScene = [this](TGLViewport& v, int drawMode) { DrawSceneInto(v, drawMode); };
    backdrop_->addSubWindow(form);
    viewports_.push_back(form);
    // A placeholder label; ViewportRetitled replaces it with the window's title.
    QAction* item = windowsMenu_->addAction(" ");
    connect(item, &QAction::triggered, this, [this, form] {
        form->show();
        backdrop_->setActiveSubWindow(form);
    });
    menuItems_[form] = item;
    form->Retitle();
    // Re-installs the current handlers on every viewport, which gives the new one the same
    // handlers as the rest.
    InstallToolHandlers(toolHandlers_);
    form->show();
    return form;
}

void TMainForm::DrawSceneInto(TGLViewport& viewport, int drawMode) {
    rgGLPainter::Settings settings;
    settings.textures = &editor_.context.textures;
    settings.editor = &editor_.state();
    settings.gizmo = gizmoOptions;
    settings.weights = weightView;
    settings.fontBase = TGLSharedLists::kFontBase;
    settings.errors = &viewport.Errors();
    settings.pixelRatio = static_cast<float>(viewport.devicePixelRatioF());
    rgGLPainter painter(viewport.state.viewMatrix, settings);
    DrawScene(editor_.scene(), painter, drawMode, showVertices);
}

void TMainForm::InstallToolHandlers(const rgToolHandlers& handlers) {
    toolHandlers_ = handlers;
    for (TViewportForm* form : viewports_) form->toolHandlers = handlers;
}

void TMainForm::ForEachViewport(const std::function<void(TViewportForm&)>& fn) {
    const std::vector<TViewportForm*> windows = viewports_;  // fn may close windows
    for (TViewportForm* form : windows)
        if (std::find(viewports_.begin(), viewports_.end(), form) != viewports_.end()) fn(*form);
}

QRect TMainForm::FittedGeometry() const {
    return backdrop_->FittedGeometry();
}

void TMainForm::FitViewport(TViewportForm& form) {
    form.setGeometry(FittedGeometry());
    // The fitted form and its geometry are remembered, so a later backdrop resize can tell whether
    // the user has moved or resized it since.
    fitted_ = &form;
    fittedAs_ = form.geometry();
}

void TMainForm::BackdropResized(const QRect&) {
    // Refits only while the window still has the geometry it was last fitted to. Once the user
    // drags it, backdrop resizes leave it alone.
    if (fitted_ && fitted_->geometry() == fittedAs_) FitViewport(*fitted_);
}

void TMainForm::ArrangeViewports1Click() {
    const int n = Count();
    if (n == 0) return;
    // When ArrangeChoiceCount returns 0 there is nothing to choose and arrangement 1 is used. The
    // chooseArrangement callback, when set, replaces the dialog.
    int choice = 1;
    if (const int choices = ArrangeChoiceCount(n)) {
        choice = chooseArrangement ? chooseArrangement(n, choices) : TArrangeForm::Ask(n, this);
        if (choice <= 0) return;  // "Cancel" changes nothing
    }
    const QRect area = FittedGeometry();
    const std::vector<rgWindowRect> rects = ArrangeWindows(n, choice, area.width(), area.height());
    // Rectangles are applied in viewports_ order; any surplus on either side is ignored. Maximised
    // state is cleared first so the new geometry takes effect.
    for (size_t i = 0; i < rects.size() && i < viewports_.size(); ++i) {
        viewports_[i]->ClearMaximized();
        viewports_[i]->setGeometry(rects[i].left, rects[i].top, rects[i].width, rects[i].height);
    }
}

void TMainForm::CloseAllViewports1Click() {
    // Closing the first window until none is left; a window that refused to
    // close is dropped from the list all the same.
    while (!viewports_.empty()) {
        TViewportForm* first = viewports_.front();
        first->close();
        // Forms the close did not remove are removed here, so the loop always ends.
        if (!viewports_.empty() && viewports_.front() == first) ViewportClosing(*first);
    }
}

TViewportForm* TMainForm::FindViewportForm(int id) const {
    for (TViewportForm* form : viewports_)
        if (form->Id() == id) return form;
    return nullptr;
}

int TMainForm::IdAt(int index) const {
    // Out-of-range indices, including any index when there are no viewports, give -1.
    return index >= 0 && index < Count() ? viewports_[static_cast<size_t>(index)]->Id() : -1;
}

rgViewportState* TMainForm::Find(int id) {
    TViewportForm* form = FindViewportForm(id);
    // Unknown ids give a null state.
    return form ? &form->Viewport()->state : nullptr;
}

int TMainForm::Create() {
    return NewViewport()->Id();
}

int TMainForm::BackdropWidth() const {
    return FittedGeometry().width();
}

int TMainForm::BackdropHeight() const {
    return FittedGeometry().height();
}

void TMainForm::Changed(int id, bool redraw) {
    // Unknown ids are ignored. The form re-reads its state, and repaints only when redraw is set.
    TViewportForm* form = FindViewportForm(id);
    if (!form) return;
    form->SyncFromState();
    if (redraw) form->Viewport()->update();
}

void TMainForm::RedrawAll() {
    for (TViewportForm* form : viewports_) form->Viewport()->update();
}

void TMainForm::DeactivateOtherTools(QAction* exceptButton) {
    // Every viewport releases its navigation buttons except the given one; passing nullptr, as
    // ReleaseNavigationButtons does, releases all of them.
    for (TViewportForm* form : viewports_) form->ReleaseNavButtons(exceptButton);
    editor_.tools().NavigationChosen();
    RedrawAll();
}

void TMainForm::SetToolStatusText(const QString& text) {
    statusPanel_->setText(text);
}

void TMainForm::SetToolStatusText(const std::string& text) {
    SetToolStatusText(QString::fromStdString(text));
}

void TMainForm::ShowToolButton(rgToolButton button, bool down) {
    // AttachJoints is shown through a menu refresh rather than a toolbar panel. Gizmo options are
    // re-read after any button change.
    if (button == rgToolButton::AttachJoints)
        menus_->Refresh();
    else
        panels_->ShowButton(button, down);
    RefreshGizmoOptions();
}

void TMainForm::ReleaseNavigationButtons() {
    for (TViewportForm* form : viewports_) form->ReleaseNavButtons(nullptr);
}

void TMainForm::ShowVertices(bool show) {
    showVertices = show;
    RedrawAll();
}

void TMainForm::ShowWeights(int jointId, bool normalized) {
    weightView.jointId = jointId;
    weightView.normalized = normalized;
    // The Paint page names the current joint and shows its lock.
    if (toolWindows_) toolWindows_->ShowBrushSettings();
    RedrawAll();
}

void TMainForm::ShowWeightColours(bool on) {
    weightView.heat = on;
    menus_->ShowWeightTool(on);
    RedrawAll();
}

void TMainForm::ShowBrushSettings() {
    if (toolWindows_) toolWindows_->ShowBrushSettings();
}

void TMainForm::ShowEditLevel(int level) {
    // The edit level is shown in three places: toolbar panels, menus and, once created, the tool
    // windows.
    panels_->ShowLevel(level);
    menus_->ShowLevel(level);
    if (toolWindows_) toolWindows_->ShowEditLevel(level);
}

void TMainForm::ShowToolPages(unsigned pages) {
    if (toolWindows_) toolWindows_->ShowToolPages(pages);
}

void TMainForm::ShowToolOptionsWindow() {
    if (toolWindows_) toolWindows_->ShowToolOptionsWindow();
}

void TMainForm::ShowObjectProperties(const rgObjectProperties& properties) {
    if (toolWindows_) toolWindows_->ShowObjectProperties(properties);
}

void TMainForm::RefreshGizmoOptions() {
    gizmoOptions = editor_.tools().GizmoOptions();
}

std::string TMainForm::ViewportTitleFor(const TViewportForm& form) const {
    std::vector<int> projections;
    projections.reserve(viewports_.size());
    for (const TViewportForm* f : viewports_)
        projections.push_back(f->Viewport()->state.projection);
    return ViewportTitle(form.Viewport()->state.projection, projections);
}

void TMainForm::ViewportRetitled(TViewportForm& form) {
    const auto it = menuItems_.find(&form);
    // Forms without a menu item are ignored.
    if (it != menuItems_.end()) it->second->setText(form.windowTitle());
}

bool TMainForm::SceneBoundingSphere(vector3& centre, float& radius) {
    return editor_.scene().GetBoundingSphere(centre, radius);
}

bool TMainForm::FrameSelectedIn(rgViewportState& view) {
    return FrameSelected(view, editor_.scene());
}

void TMainForm::OpenViewportPreferences() {
    editor_.commands.Run("Viewport.Advanced");
}

void TMainForm::ViewportClosing(TViewportForm& form) {
    // Erase-remove: a form not in the list leaves it unchanged. The menu item is removed and
    // deleted, and pointers to the form are cleared, so no member keeps pointing at it.
    viewports_.erase(std::remove(viewports_.begin(), viewports_.end(), &form), viewports_.end());
    const auto it = menuItems_.find(&form);
    if (it != menuItems_.end()) {
        windowsMenu_->removeAction(it->second);
        delete it->second;
        menuItems_.erase(it);
    }
    if (active_ == &form) active_ = nullptr;
    if (fitted_ == &form) fitted_ = nullptr;
}
