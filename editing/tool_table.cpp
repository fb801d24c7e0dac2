/*
 * Holds the fixed table of tool buttons: for each button, its control name, hint, edit level,
 * usage text, Tool Options pages and two flags, plus the order in which the panels list the
 * buttons. ToolSpec finds a row by using the button's enum value as an index into kTools, so the
 * position of each row must equal its button's numeric value. The panel order is kept separately
 * and can differ from the table order.
 */
#include "editing/tool_table.h"

// These three usage texts are shared by several rows and are exported through the header so other
// code can refer to the same strings.
const char* const kSelectStatusText =
    "Drag to frame-select, hold CTRL to add to current selection, ALT to delete from selection, "
    "SHIFT to lock selection";
const char* const kPaintStatusText =
    "Drag to paint the current joint's weight, CTRL+click a joint to make it current, [ and ] "
    "change the brush size";
const char* const kTransformStatusText =
    "Hold CTRL to add to current selection, ALT to delete from selection, SHIFT to lock selection";

namespace {

// Rows are ordered by the numeric value of rgToolButton, not by display order; EditPaintWeights
// sits last here. The level is 0 for edit-level tools, 1 for animation-level tools and -1 for
// AttachJoints, and pages is an OR of page bits.
const rgToolSpec kTools[kToolButtonCount] = {
    {rgToolButton::EditSelect, "Edit_SelectBtn", "Select tool, right click for options", 0,
     kSelectStatusText, 0, false, true},
    {rgToolButton::EditTranslate, "Edit_TranslateBtn", "Translate tool, right click for options", 0,
     kTransformStatusText, kPageMove | kPageHierarchy, true, true},
    {rgToolButton::EditRotate, "Edit_RotateBtn", "Rotate tool, right click for options", 0,
     kTransformStatusText, kPageRotate | kPageHierarchy, true, false},
    {rgToolButton::EditScale, "Edit_ScaleBtn", "Scale tool, right click for options", 0,
     kTransformStatusText, kPageScale, true, false},
    {rgToolButton::EditCreateBone, "Edit_CreateBoneBtn", "Create joints, right click for options",
     0,
     "Click to add a bone below the selected, deselect all bones and click to start a new "
     "skeleton",
     0, false, true},
    {rgToolButton::EditVertexAssign, "Edit_EditBoneBtn",
     "Edit vertex assignments, right click for options", 0, kSelectStatusText,
     kPageAssign | kPageWeight, false, true},
    {rgToolButton::EditObjectProperties, "Edit_JointsBtn",
     "Edit object properties, right-click for options", 0,
     "Use the tool options window to modify properties of the selected joint", kPageSelect, false,
     true},
    {rgToolButton::AttachJoints, "AttachJointsMenu", "", -1,
     "Click child node and drag to parent node", 0, false, true},
    {rgToolButton::AnimateSelect, "Animate_SelectBtn", "Select tool, right click for options", 1,
     kSelectStatusText, 0, false, true},
    {rgToolButton::AnimateTranslate, "Animate_TranslateBtn",
     "Translate tool, right click for options", 1, kTransformStatusText, kPageMove, true, true},
    {rgToolButton::AnimateRotate, "Animate_RotateBtn", "Rotate tool, right click for options", 1,
     kTransformStatusText, kPageRotate, true, true},
    {rgToolButton::AnimateIK, "Animate_IKBtn", "IK tool, right-click for options", 1,
     "Hold SHIFT to lock selection", kPageIK, true, true},
    {rgToolButton::EditPaintWeights, "Edit_PaintWeightsBtn",
     "Paint weights, right click for options", 0,
     kPaintStatusText, kPagePaint | kPageWeight, false, true},
};

}  // namespace

// The display order is independent of the table: EditPaintWeights comes seventh here, right after
// EditVertexAssign, but is the last row of kTools.
const rgToolButton kToolPanelOrder[kToolButtonCount] = {
    rgToolButton::EditSelect,         rgToolButton::EditTranslate,    rgToolButton::EditRotate,
    rgToolButton::EditScale,          rgToolButton::EditCreateBone,   rgToolButton::EditVertexAssign,
    rgToolButton::EditPaintWeights,   rgToolButton::EditObjectProperties,
    rgToolButton::AttachJoints,       rgToolButton::AnimateSelect,    rgToolButton::AnimateTranslate,
    rgToolButton::AnimateRotate,      rgToolButton::AnimateIK};

bool IsWeightTool(rgToolButton button) {
    return button == rgToolButton::EditVertexAssign || button == rgToolButton::EditPaintWeights;
}

// Any value outside 0 to kToolButtonCount - 1 gives null instead of indexing past the table; the
// header names rgToolButton::None as such a value.
const rgToolSpec* ToolSpec(rgToolButton button) {
    const int i = static_cast<int>(button);
    return i >= 0 && i < kToolButtonCount ? &kTools[i] : nullptr;
}
