/*
 * Owns one object of each tool, keeps which tool button is down and wires that tool into the
 * viewports. Click is the one way a button toggles. Pressing runs Activate, which releases every
 * other button through more Clicks, shows the tool's Tool Options pages and pushes its three mouse
 * handlers. Releasing runs Deactivate, which pops one handler of each kind. The manager also sends
 * numeric entry and level changes to the right tool, and tells tools to drop scene nodes when
 * nodes are deleted or an undo restores the scene.
 */
#include "editing/tool_manager.h"

#include <algorithm>

#include "editing/animation_control.h"
#include "editing/rg_bone_create.h"
#include "editing/rg_bone_rotate.h"
#include "editing/rg_bone_translate.h"
#include "editing/rg_editor.h"
#include "editing/rg_ik_move.h"
#include "editing/rg_node_attach.h"
#include "editing/rg_object_prop.h"
#include "editing/rg_rotate.h"
#include "editing/rg_scale.h"
#include "editing/rg_select.h"
#include "editing/rg_translate.h"
#include "editing/rg_vertex_assign.h"
#include "editing/rg_weight_paint.h"
#include "editing/tool_table.h"
#include "scene/rg_scene.h"

namespace {

int Index(rgToolButton button) {
    return static_cast<int>(button);
}

// None (-1) and Count fall outside this range, so down_ is never indexed with them.
bool IsButton(rgToolButton button) {
    return Index(button) >= 0 && Index(button) < kToolButtonCount;
}

// The tools that hold nodes of the scene and take them afresh after undo.
constexpr rgToolButton kSceneHoldingTools[] = {
    rgToolButton::EditCreateBone, rgToolButton::EditVertexAssign, rgToolButton::AnimateIK,
    rgToolButton::EditObjectProperties, rgToolButton::EditPaintWeights};

// Saves the current handler on the stack and makes `handler` current, so the stack grows by one on
// each call.
template <typename Stack, typename Handler>
void Push(Stack& stack, Handler& current, const Handler& handler) {
    stack.push_back(current);
    current = handler;
}

// Brings back the handler saved most recently. On an empty stack the current handler stays as it
// is, so a pop with no matching push does nothing.
template <typename Stack, typename Handler>
void Pop(Stack& stack, Handler& current) {
    if (stack.empty()) return;
    current = stack.back();
    stack.pop_back();
}

}  // namespace

// Each tool is built here, gets a reference back to the manager and lives as long as it does.
// view_ starts at noView_, so view calls made before SetView still have an object to go to.
rgToolManager::rgToolManager(rgEditor& editor)
    : editor_(editor),
      select_(std::make_unique<rgSelect>(*this)),
      translate_(std::make_unique<rgTranslate>(*this)),
      rotate_(std::make_unique<rgRotate>(*this)),
      scale_(std::make_unique<rgScale>(*this)),
      boneCreate_(std::make_unique<rgBoneCreate>(*this)),
      nodeAttach_(std::make_unique<rgNodeAttach>(*this)),
      vertexAssign_(std::make_unique<rgVertexAssign>(*this)),
      objectProp_(std::make_unique<rgObjectProp>(*this)),
      boneTranslate_(std::make_unique<rgBoneTranslate>(*this)),
      boneRotate_(std::make_unique<rgBoneRotate>(*this)),
      ikMove_(std::make_unique<rgIKMove>(*this)),
      weightPaint_(std::make_unique<rgWeightPaint>(*this)) {}

rgToolManager::~rgToolManager() = default;

// Both select buttons return the same object, so pressing one while the other is down deactivates
// that tool and then activates it again. Every button has a case, so only None and Count reach the
// null branch.
rgSelect* rgToolManager::ToolOf(rgToolButton button) const {
    switch (button) {
        case rgToolButton::EditSelect:
        case rgToolButton::AnimateSelect:
            return select_.get();
        case rgToolButton::EditTranslate:
            return translate_.get();
        case rgToolButton::EditRotate:
            return rotate_.get();
        case rgToolButton::EditScale:
            return scale_.get();
        case rgToolButton::EditCreateBone:
            return boneCreate_.get();
        case rgToolButton::AttachJoints:
            return nodeAttach_.get();
        case rgToolButton::EditVertexAssign:
            return vertexAssign_.get();
        case rgToolButton::EditObjectProperties:
            return objectProp_.get();
        case rgToolButton::AnimateTranslate:
            return boneTranslate_.get();
        case rgToolButton::AnimateRotate:
            return boneRotate_.get();
        case rgToolButton::AnimateIK:
            return ikMove_.get();
        case rgToolButton::EditPaintWeights:
            return weightPaint_.get();
        default:
            return nullptr;
    }
}

bool rgToolManager::IsDown(rgToolButton button) const {
    return IsButton(button) && down_[Index(button)];
}

// Returns the first down button in enum order. Activate releases all the others, so it is the only
// one.
rgToolButton rgToolManager::ActiveButton() const {
    for (int i = 0; i < kToolButtonCount; ++i)
        if (down_[i]) return static_cast<rgToolButton>(i);
    return rgToolButton::None;
}

// A down button goes up even during playback. A button goes down only when its tool exists and the
// animation is not playing. down_ changes before Activate runs, so DeactivateOtherTools inside
// Activate skips this button.
void rgToolManager::Click(rgToolButton button) {
    if (!IsButton(button)) return;
    if (down_[Index(button)]) {
        down_[Index(button)] = false;
        view_->ShowToolButton(button, false);
        Deactivate(button);
    } else if (IsAvailable(button) && !editor_.state().playing) {
        down_[Index(button)] = true;
        view_->ShowToolButton(button, true);
        Activate(button);
    }
}

// Going through Click keeps the availability and playback rules in one place. If Click refuses,
// the button stays as it was.
void rgToolManager::SetDown(rgToolButton button, bool down) {
    if (IsDown(button) != down) Click(button);
}

void rgToolManager::RightClick(rgToolButton button) {
    if (!IsDown(button)) Click(button);
    view_->ShowToolOptionsWindow();
}

// Each release goes through Click, so the released tool's handlers are popped and its pages are
// hidden. With `except` set to None, every button is released.
void rgToolManager::DeactivateOtherTools(rgToolButton except) {
    for (int i = 0; i < kToolButtonCount; ++i) {
        const auto button = static_cast<rgToolButton>(i);
        if (down_[i] && button != except) Click(button);
    }
    RedrawViewports();
}

void rgToolManager::NavigationChosen() {
    DeactivateOtherTools(rgToolButton::None);
}

// The other tools are released first, so their pops happen before this tool's pushes and its
// handlers end up current. Click calls this only for buttons whose tool exists, so ToolSpec and
// ToolOf are dereferenced directly. Vertex dots show only for the vertex-assign tool, and weight
// colours for whichever button IsWeightTool accepts.
void rgToolManager::Activate(rgToolButton button) {
    const rgToolSpec& spec = *ToolSpec(button);
    rgSelect& tool = *ToolOf(button);
    view_->ReleaseNavigationButtons();
    DeactivateOtherTools(button);
    ShowPages(spec.pages);
    tool.Activate();
    const rgToolHandlers handlers = tool.Handlers();
    PushMouseDown(handlers.mouseDown);
    PushMouseUp(handlers.mouseUp);
    PushMouseMove(handlers.mouseMove);
    view_->ShowVertices(button == rgToolButton::EditVertexAssign);
    view_->ShowWeightColours(IsWeightTool(button));
    editor_.state().showHandles = spec.handles;
    RedrawViewports();
    view_->SetToolStatusText(spec.statusText);
}

// Pops the three handlers that the activation pushed, and clears handle drawing. It hides the
// tool's pages except Select, which stays visible. The tool's own Deactivate runs only after its
// handlers are gone.
void rgToolManager::Deactivate(rgToolButton button) {
    const rgToolSpec& spec = *ToolSpec(button);
    PopMouseDown();
    PopMouseUp();
    PopMouseMove();
    editor_.state().showHandles = false;
    HidePages(spec.pages & ~kPageSelect);
    if (spec.clearStatus) view_->SetToolStatusText("");
    if (rgSelect* tool = ToolOf(button)) tool->Deactivate();
    view_->ShowVertices(false);
    view_->ShowWeightColours(false);
}

// Pages add up: the bits are ORed into pages_, and the whole mask goes to the view.
void rgToolManager::ShowPages(unsigned pages) {
    pages_ |= pages;
    view_->ShowToolPages(pages_);
}

// Clears the given bits but always sets kPageSelect again. Example: pages_ of Select|Paint
// (0x401), after hiding Paint|Select, becomes 0x001.
void rgToolManager::HidePages(unsigned pages) {
    pages_ &= ~pages;
    pages_ |= kPageSelect;
    view_->ShowToolPages(pages_);
}

// Any level other than kEditAnimation counts as Objects. The active tool maps to its counterpart
// on the other level: Edit and Animate Translate swap, Edit and Animate Rotate swap, and anything
// else becomes that level's select tool.
void rgToolManager::ChangeLevel(int level) {
    rgState& state = editor_.state();
    rgScene& scene = editor_.scene();
    scene.InvalidateSkins();
    state.editLevel = level == kEditAnimation ? kEditAnimation : kEditObjects;
    const rgToolButton was = ActiveButton();
    rgToolButton next;
    if (state.editLevel == kEditAnimation) {
        // Entering the Animation level deselects every mesh node.
        scene.ForEach([](rgSceneNode* node) {
            if (node->IsMesh()) node->SetSelected(false);
        });
        next = was == rgToolButton::EditTranslate ? rgToolButton::AnimateTranslate
               : was == rgToolButton::EditRotate  ? rgToolButton::AnimateRotate
                                                  : rgToolButton::AnimateSelect;
    } else {
        // Playback stops before SetDown below, because Click presses nothing while state().playing
        // is set.
        editor_.animation().Stop();
        next = was == rgToolButton::AnimateTranslate ? rgToolButton::EditTranslate
               : was == rgToolButton::AnimateRotate  ? rgToolButton::EditRotate
                                                     : rgToolButton::EditSelect;
    }
    view_->ShowEditLevel(state.editLevel);
    // A tool of the new level that is not available yet leaves the select tool.
    if (!IsAvailable(next))
        next = state.editLevel == kEditAnimation ? rgToolButton::AnimateSelect
                                                 : rgToolButton::EditSelect;
    // Pressing `next` releases the previous level's tool through Activate. When `next` is already
    // down, nothing changes.
    SetDown(next, true);
    RedrawViewports();
}

// Any value other than kCoordGlobal is taken as local.
void rgToolManager::SetCoordSystem(int system) {
    coordSystem = system == kCoordGlobal ? kCoordGlobal : kCoordLocal;
    RedrawViewports();
}

rgGizmoOptions rgToolManager::GizmoOptions() const {
    rgGizmoOptions options;
    options.globalAxes = coordSystem == kCoordGlobal;
    options.ikToolDown = IsDown(rgToolButton::AnimateIK);
    options.scaleToolDown = IsDown(rgToolButton::EditScale);
    return options;
}

// At the Animation level the pose tool moves the selection, and at any other level the object tool
// does.
void rgToolManager::TranslateSelection(float x, float y, float z) {
    if (editor_.state().editLevel == kEditAnimation)
        boneTranslate_->TranslateBy(x, y, z);
    else
        translate_->TranslateBy(x, y, z);
}

void rgToolManager::RotateSelection(float x, float y, float z) {
    if (editor_.state().editLevel == kEditAnimation)
        boneRotate_->RotateBy(x, y, z);
    else
        rotate_->RotateBy(x, y, z);
}

// There is only one scale tool, so the level is not checked. Skins are invalidated and the
// viewports redrawn here, after the scale.
void rgToolManager::ScaleSelection(float x, float y, float z) {
    scale_->ScaleBy(x, y, z);
    editor_.scene().InvalidateSkins();
    RedrawViewports();
}

// All three current handlers go to the view together, even when only one kind changed.
void rgToolManager::InstallHandlers() {
    view_->InstallToolHandlers(current_);
}

void rgToolManager::PushMouseDown(const decltype(rgToolHandlers::mouseDown)& handler) {
    Push(downStack_, current_.mouseDown, handler);
    InstallHandlers();
}

void rgToolManager::PushMouseUp(const decltype(rgToolHandlers::mouseUp)& handler) {
    Push(upStack_, current_.mouseUp, handler);
    InstallHandlers();
}

void rgToolManager::PushMouseMove(const decltype(rgToolHandlers::mouseMove)& handler) {
    Push(moveStack_, current_.mouseMove, handler);
    InstallHandlers();
}

void rgToolManager::PopMouseDown() {
    Pop(downStack_, current_.mouseDown);
    InstallHandlers();
}

void rgToolManager::PopMouseUp() {
    Pop(upStack_, current_.mouseUp);
    InstallHandlers();
}

void rgToolManager::PopMouseMove() {
    Pop(moveStack_, current_.mouseMove);
    InstallHandlers();
}

std::array<int, 3> rgToolManager::StackDepths() const {
    return {static_cast<int>(downStack_.size()), static_cast<int>(upStack_.size()),
            static_cast<int>(moveStack_.size())};
}

void rgToolManager::RedrawViewports() {
    editor_.view().RedrawViewports();
}

// The order follows the member list. ForgetNode and ResetNodeReferences reach only the tools
// listed here, so a new tool member needs its own entry and a larger array size.
std::array<rgSelect*, 12> rgToolManager::AllTools() const {
    return {select_.get(),        translate_.get(),  rotate_.get(),       scale_.get(),
            boneCreate_.get(),    nodeAttach_.get(), vertexAssign_.get(), objectProp_.get(),
            boneTranslate_.get(), boneRotate_.get(), ikMove_.get(),       weightPaint_.get()};
}

// Paint Weights is checked first. Only one button is down at a time, so at most one branch
// applies.
rgBone* rgToolManager::CurrentWeightJoint() const {
    if (IsDown(rgToolButton::EditPaintWeights)) return weightPaint_->CurrentJoint();
    if (IsDown(rgToolButton::EditVertexAssign)) return vertexAssign_->CurrentJoint();
    return nullptr;
}

void rgToolManager::RefreshWeightTool() {
    if (IsDown(rgToolButton::EditPaintWeights)) weightPaint_->ShowCurrentJoint();
    if (IsDown(rgToolButton::EditVertexAssign)) vertexAssign_->ShowCurrentJoint();
}

// Example: a radius of 30 times 2 gives 60, while 800 times 2 is clamped to kMaxBrushRadius, 1000.
void rgToolManager::ScaleBrush(float factor) {
    rgToolOptions& o = editor_.toolOptions;
    o.brushRadius = std::clamp(o.brushRadius * factor, rgToolOptions::kMinBrushRadius,
                               rgToolOptions::kMaxBrushRadius);
    view_->ShowBrushSettings();
}

void rgToolManager::TreeSelectionChanged() {
    if (IsDown(rgToolButton::EditPaintWeights)) weightPaint_->TreeSelectionChanged();
    if (IsDown(rgToolButton::EditVertexAssign)) vertexAssign_->TreeSelectionChanged();
}

// Every tool is told, whether its button is down or not.
void rgToolManager::ForgetNode(rgSceneNode* node) {
    for (rgSelect* tool : AllTools()) tool->ForgetNode(node);
}

void rgToolManager::SetPageVisible(unsigned page, bool visible) {
    if (visible)
        ShowPages(page);
    else
        HidePages(page);
}

// Every tool drops all the nodes it holds, whether it is active or not.
void rgToolManager::ResetNodeReferences() {
    for (rgSelect* tool : AllTools()) tool->ForgetNodes();
}

void rgToolManager::ReactivateSceneTools() {
    // The restored scene has new nodes: forget the old ones first.
    ResetNodeReferences();
    // Each scene-holding tool that is down gets clicked up and then down again. The up click runs
    // its Deactivate and pops its handlers. The down click runs Activate again, after the reset
    // above, so the tool takes its nodes from the restored scene. Tools that are up are only
    // reset.
    for (rgToolButton button : kSceneHoldingTools) {
        if (!IsDown(button)) continue;
        Click(button);
        Click(button);
    }
}
