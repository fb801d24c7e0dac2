/*
 * Builds the floating "Tool Options" window. It holds a page control with eleven pages in a fixed
 * order, and their widgets write straight into the editor's tool options, editor state and tools.
 * The tool manager picks the visible pages through ShowPages, which also brings a newly shown page
 * to the front. ShowObjectProperties, ShowBrush and ShowWeight copy values back into the widgets.
 * Where a widget's change signal would write the value back out, they block it with `filling_` or
 * with signal blockers. The window can be moved, floated or closed, but it never docks.
 */
#include "app/tool_options_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "editing/rg_editor.h"
#include "editing/rg_object_prop.h"
#include "editing/rg_vertex_assign.h"
#include "editing/tool_manager.h"
#include "editing/weight_commands.h"
#include "scene/rg_bone.h"
#include "scene/rg_scene_node.h"
#include "widgets/color_picker_button.h"
#include "widgets/float_spin_edit.h"
#include "widgets/page_control.h"

namespace {

// The starting client width and height, applied by resize at the end of the constructor.
constexpr int kClientWidth = 153;
constexpr int kHeight = 172;
// The numeric entry fields take any number a user would type.
constexpr double kNoLimit = 1e9;

// The same text becomes both the tooltip and the status-bar hint.
void Hint(QWidget* w, const char* hint) {
    w->setToolTip(hint);
    w->setStatusTip(hint);
}

// A null hint leaves the field without one. The minimum width of 40 keeps the number readable in
// the narrow window.
TFloatSpinEdit* NumberField(QWidget* parent, const char* name, const char* hint, double min,
                            double max, double step, double value) {
    auto* field = new TFloatSpinEdit(parent);
    field->setObjectName(name);
    field->setRange(min, max);
    field->setSingleStep(step);
    field->setValue(value);
    field->setMinimumWidth(40);
    if (hint) Hint(field, hint);
    return field;
}

QPushButton* PushButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    if (hint) Hint(button, hint);
    return button;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const char* caption, const char* hint,
                    bool ticked) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(ticked);
    if (hint) Hint(box, hint);
    return box;
}

// Maps a weight to a grey level by truncation: 0 is black, 1 is white, and 0.5 gives 127 because
// 127.5 is cut down.
QColor Grey(double weight) {
    const int g = static_cast<int>(weight * 255);
    return {g, g, g};
}

}  // namespace

TToolOptionsForm::TToolOptionsForm(rgEditor& editor, QWidget* parent)
    : QDockWidget("Tool Options", parent), editor_(editor) {
    setObjectName("TToolOptionsForm");
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    // With no allowed dock area the widget cannot dock into the main window, so it stays floating.
    setAllowedAreas(Qt::NoDockWidgetArea);
    auto* content = new QWidget(this);
    QFont font = content->font();
    // Every page inherits this 8-point font from the content widget.
    font.setPointSize(8);
    content->setFont(font);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(2, 2, 2, 2);
    PageControl = new TPageControl(content);
    PageControl->setObjectName("PageControl");
    column->addWidget(PageControl);

    static const char* moveHints[3] = {"Translate along X axis", "Translate along Y axis",
                                       "Translate along Z axis"};
    static const char* rotateHints[3] = {"Rotate around X axis", "Rotate around Y axis",
                                         "Rotate around Z axis"};
    static const char* scaleHints[3] = {"Scale in X direction", "Scale in Y direction",
                                        "Scale in Z direction"};
    // BuildNumericPage fills these arrays. They are copied into the named axis members only after
    // all the pages are built.
    std::array<TFloatSpinEdit*, 3> move{}, rotate{}, scale{};
    SelectSheet = BuildSelectPage();
    // Translate fields start at 0 and step by 0.1. Rotate fields start at 0 and step by 5. Scale
    // fields start at 1, the factor that leaves a size unchanged, and step by 0.1.
    TranslateTab = BuildNumericPage("TranslateTab", "Translate", moveHints, 0.1, 0.0, "Translate",
                                    move, TranslateBtn);
    RotateTab =
        BuildNumericPage("RotateTab", "Rotate", rotateHints, 5.0, 0.0, "Rotate", rotate, RotateBtn);
    AssignTab = BuildAssignPage();
    ScaleTab =
        BuildNumericPage("ScaleTab", "Scale", scaleHints, 0.1, 1.0, "Scale", scale, ScaleBtn);
    WeightsTab = BuildWeightPage();
    // "Use Joint Limits" is ticked when first built; it shows the setting
    // from the first time the IK page comes up.
    IKTab = BuildCheckPage("IKTab", EnableJointConstraintsBox, "EnableJointConstraintsBox",
                           "Use Joint Limits", true,
                           [this](bool on) { editor_.state().useJointLimits = on; });
    // The Hierarchy box starts from affectChildren and writes the option back on each click.
    HierarchyTab = BuildCheckPage("HierarchyTab", AffectChildsBox, "AffectChildsBox",
                                  "Affect Children", editor_.toolOptions.affectChildren,
                                  [this](bool on) { editor_.toolOptions.affectChildren = on; });
    GeneralTab = BuildGeneralPage();
    JointTab = BuildJointPage();
    PaintTab = BuildPaintPage();
    TranslateXEdit = move[0], TranslateYEdit = move[1], TranslateZEdit = move[2];
    RotateXEdit = rotate[0], RotateYEdit = rotate[1], RotateZEdit = rotate[2];
    ScaleXEdit = scale[0], ScaleYEdit = scale[1], ScaleZEdit = scale[2];

    // ShowPages reads bit i of its mask as page i of this list, so kSelect, kIK and kPaint must
    // name positions in this order.
    const std::pair<QWidget*, const char*> pages[] = {
        {SelectSheet, "Select"}, {TranslateTab, "Move"},      {RotateTab, "Rotate"},
        {AssignTab, "Assign"},   {ScaleTab, "Scale"},         {WeightsTab, "Weight"},
        {IKTab, "IK"},           {HierarchyTab, "Hierarchy"}, {GeneralTab, "General"},
        {JointTab, "Joint"},     {PaintTab, "Paint"}};
    for (const auto& [page, caption] : pages) PageControl->AddPage(page, caption);
    // This must run after the axis members above are set, because it connects those fields.
    ConnectNumericEntry();

    setWidget(content);
    // The first display comes from the tool manager: which pages are visible, the edit level and
    // the current object's properties.
    ShowPages(editor_.tools().VisiblePages());
    ShowLevel(editor_.state().editLevel);
    ShowObjectProperties(editor_.tools().objectProp().Properties());
    resize(kClientWidth, kHeight);
}

QWidget* TToolOptionsForm::BuildSelectPage() {
    auto* page = new QWidget;
    page->setObjectName("SelectSheet");
    auto* column = new QVBoxLayout(page);
    const rgToolOptions& o = editor_.toolOptions;
    SelectMeshesCheckBox = CheckBox(page, "SelectMeshesCheckBox", "Meshes",
                                    "Check to enable mesh selection", o.selectMeshes);
    SelectJointsCheckBox = CheckBox(page, "SelectJointsCheckBox", "Joints",
                                    "Check to enable joint selection", o.selectJoints);
    SelectVerticesCheckBox = CheckBox(page, "SelectVerticesCheckBox", "Vertices",
                                      "Check to enable vertex selection", o.selectVertices);
    for (QCheckBox* box : {SelectMeshesCheckBox, SelectJointsCheckBox, SelectVerticesCheckBox})
        column->addWidget(box);
    column->addStretch(1);
    // The lambdas below keep a reference to the editor's options, so the editor must outlive this
    // form.
    rgToolOptions& options = editor_.toolOptions;
    connect(SelectMeshesCheckBox, &QCheckBox::toggled, this,
            [&options](bool on) { options.selectMeshes = on; });
    connect(SelectJointsCheckBox, &QCheckBox::toggled, this,
            [&options](bool on) { options.selectJoints = on; });
    connect(SelectVerticesCheckBox, &QCheckBox::toggled, this,
            [&options](bool on) { options.selectVertices = on; });
    return page;
}

// Builds the Move, Rotate or Scale page. Three fields named prefix + axis + "Edit" (for example
// "TranslateXEdit") fill rows 0 to 2 with X, Y and Z labels. The apply button, named prefix +
// "Btn", spans row 3, and the stretch in row 4 keeps everything at the top. The fields and button
// are returned through `fields` and `apply`.
QWidget* TToolOptionsForm::BuildNumericPage(const char* name, const char* prefix,
                                            const char* hints[3], double step, double value,
                                            const char* button,
                                            std::array<TFloatSpinEdit*, 3>& fields,
                                            QPushButton*& apply) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    const char* axes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        const std::string fieldName = std::string(prefix) + axes[i] + "Edit";
        fields[static_cast<size_t>(i)] =
            NumberField(page, fieldName.c_str(), hints[i], -kNoLimit, kNoLimit, step, value);
        grid->addWidget(new QLabel(QString(axes[i]) + ":", page), i, 0);
        grid->addWidget(fields[static_cast<size_t>(i)], i, 1);
    }
    // The button's caption doubles as its hint.
    apply = PushButton(page, (std::string(prefix) + "Btn").c_str(), button, button);
    grid->addWidget(apply, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    return page;
}

void TToolOptionsForm::ConnectNumericEntry() {
    rgToolManager& tools = editor_.tools();
    // Enter in one field applies that axis alone and starts the field afresh.
    const auto onEnter = [this](TFloatSpinEdit* field, double reset, auto apply) {
        connect(field, &TFloatSpinEdit::returnPressed, this, [field, reset, apply] {
            // For example, typing 2.5 in TranslateYEdit and pressing Enter moves the selection by
            // (0, 2.5, 0) and sets the field back to 0, selected for the next entry.
            apply(field->value());
            field->setValue(reset);
            field->selectAll();
        });
    };
    onEnter(TranslateXEdit, 0, [&tools](double v) { tools.TranslateSelection(float(v), 0, 0); });
    onEnter(TranslateYEdit, 0, [&tools](double v) { tools.TranslateSelection(0, float(v), 0); });
    onEnter(TranslateZEdit, 0, [&tools](double v) { tools.TranslateSelection(0, 0, float(v)); });
    onEnter(RotateXEdit, 0, [&tools](double v) { tools.RotateSelection(float(v), 0, 0); });
    onEnter(RotateYEdit, 0, [&tools](double v) { tools.RotateSelection(0, float(v), 0); });
    onEnter(RotateZEdit, 0, [&tools](double v) { tools.RotateSelection(0, 0, float(v)); });
    // Factors of 0 or less are no scale at all.
    onEnter(ScaleXEdit, 1, [&tools](double v) {
        if (v > 0) tools.ScaleSelection(float(v), 1, 1);
    });
    onEnter(ScaleYEdit, 1, [&tools](double v) {
        if (v > 0) tools.ScaleSelection(1, float(v), 1);
    });
    onEnter(ScaleZEdit, 1, [&tools](double v) {
        if (v > 0) tools.ScaleSelection(1, 1, float(v));
    });

    // The button applies all three fields as one step and then resets all three fields.
    const auto onButton = [this](QPushButton* button, std::array<TFloatSpinEdit*, 3> fields,
                                 double reset, auto apply) {
        connect(button, &QPushButton::clicked, this, [fields, reset, apply] {
            apply(float(fields[0]->value()), float(fields[1]->value()), float(fields[2]->value()));
            for (TFloatSpinEdit* f : fields) f->setValue(reset);
        });
    };
    onButton(TranslateBtn, {TranslateXEdit, TranslateYEdit, TranslateZEdit}, 0,
             [&tools](float x, float y, float z) { tools.TranslateSelection(x, y, z); });
    onButton(RotateBtn, {RotateXEdit, RotateYEdit, RotateZEdit}, 0,
             [&tools](float x, float y, float z) { tools.RotateSelection(x, y, z); });
    onButton(ScaleBtn, {ScaleXEdit, ScaleYEdit, ScaleZEdit}, 1,
             [&tools](float x, float y, float z) {
                 // A single factor of 0 or less cancels the whole scale, but the fields are still
                 // reset. For example, (2, 0, 1) changes nothing.
                 if (x > 0 && y > 0 && z > 0) tools.ScaleSelection(x, y, z);
             });
}

QWidget* TToolOptionsForm::BuildAssignPage() {
    auto* page = new QWidget;
    page->setObjectName("AssignTab");
    auto* column = new QVBoxLayout(page);
    column->setSpacing(2);
    AssignBtn =
        PushButton(page, "AssignBtn", "Assign", "Assign selected vertices to current joint");
    SelectAssignedBtn = PushButton(page, "SelectAssignedBtn", "Select Assigned",
                                   "Select vertices assigned to current joint");
    UnassignBtn = PushButton(page, "UnassignBtn", "Unassign", "Unassign selected vertices");
    SelectUnassignedBtn =
        PushButton(page, "SelectUnassignedBtn", "Select Unassigned", "Select unassigned vertices");
    for (QPushButton* b : {AssignBtn, SelectAssignedBtn, UnassignBtn, SelectUnassignedBtn})
        column->addWidget(b);
    column->addStretch(1);
    // The vertex-assign tool is held by reference in the four lambdas below.
    rgVertexAssign& tool = editor_.tools().vertexAssign();
    connect(AssignBtn, &QPushButton::clicked, this, [&tool] { tool.Assign(); });
    connect(SelectAssignedBtn, &QPushButton::clicked, this, [&tool] { tool.SelectAssigned(); });
    connect(UnassignBtn, &QPushButton::clicked, this, [&tool] { tool.Unassign(); });
    connect(SelectUnassignedBtn, &QPushButton::clicked, this, [&tool] { tool.SelectUnassigned(); });
    return page;
}

QWidget* TToolOptionsForm::BuildWeightPage() {
    auto* page = new QWidget;
    page->setObjectName("WeightsTab");
    auto* column = new QVBoxLayout(page);
    column->setSpacing(3);
    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(0);
    // Eleven swatches for weights 0.0, 0.1, up to 1.0, named SpeedButton1 to SpeedButton11. For
    // example, i = 3 gives weight 0.3 and grey 76, since 0.3 × 255 = 76.5 is truncated.
    for (int i = 0; i <= 10; ++i) {
        const double weight = i / 10.0;
        auto* button = new QToolButton(page);
        button->setObjectName(QString("SpeedButton%1").arg(i + 1));
        button->setFixedSize(13, 22);
        button->setAutoRaise(true);
        QPixmap swatch(7, 14);
        swatch.fill(Grey(weight));
        button->setIcon(QIcon(swatch));
        button->setIconSize(swatch.size());
        const std::string hint =
            "Set current weight to " + QString::number(weight, 'f', 1).toStdString();
        Hint(button, hint.c_str());
        connect(button, &QToolButton::clicked, this,
                [this, weight] { WeightEdit->setValue(weight); });
        WeightButtons[static_cast<size_t>(i)] = button;
        swatches->addWidget(button);
    }
    swatches->addStretch(1);
    column->addLayout(swatches);

    auto* row = new QHBoxLayout;
    // The field ranges from 0 to 1 in steps of 0.1 and starts at the stored current weight.
    WeightEdit = NumberField(page, "WeightEdit", "Current weight", 0, 1, 0.1,
                             editor_.toolOptions.currentWeight);
    WeightEdit->SetMaxLength(7);
    WeightPanel = new QLabel(page);
    WeightPanel->setObjectName("WeightPanel");
    Hint(WeightPanel, "Current weight");
    WeightPanel->setFixedSize(22, 22);
    WeightPanel->setFrameShape(QFrame::Panel);
    WeightPanel->setFrameShadow(QFrame::Sunken);
    // A QLabel paints its palette's Window colour only when autoFillBackground is on, and
    // ShowWeight relies on that colour.
    WeightPanel->setAutoFillBackground(true);
    row->addWidget(WeightEdit, 1);
    row->addWidget(WeightPanel);
    column->addLayout(row);
    NormalizeBtn = PushButton(page, "NormalizeBtn", "Normalize", "Normalize weights");
    ShowNormalized = CheckBox(page, "ShowNormalized", "Show normalized", nullptr,
                              editor_.toolOptions.showNormalized);
    column->addWidget(NormalizeBtn);
    column->addWidget(ShowNormalized);
    column->addStretch(1);
    // The panel is coloured for the starting weight here, because the handler that normally does
    // it is connected only below.
    ShowWeight(editor_.toolOptions.currentWeight);

    rgVertexAssign& tool = editor_.tools().vertexAssign();
    connect(WeightEdit, &TFloatSpinEdit::valueChanged, this, [this](double weight) {
        editor_.toolOptions.currentWeight = static_cast<float>(weight);
        ShowWeight(weight);
    });
    connect(NormalizeBtn, &QPushButton::clicked, this, [&tool] { tool.Normalize(); });
    // Passes the choice to the tool and then calls onWeightDisplayChanged, if it is set.
    connect(ShowNormalized, &QCheckBox::toggled, this, [this, &tool](bool on) {
        tool.SetShowNormalized(on);
        if (onWeightDisplayChanged) onWeightDisplayChanged();
    });
    return page;
}

void TToolOptionsForm::ShowWeight(double weight) {
    QPalette palette = WeightPanel->palette();
    palette.setColor(QPalette::Window, Grey(weight));
    WeightPanel->setPalette(palette);
}

// A page with a single check box. It uses `clicked`, which setChecked never emits, so ShowPages
// can set the box without writing the value back.
QWidget* TToolOptionsForm::BuildCheckPage(const char* name, QCheckBox*& box, const char* boxName,
                                          const char* caption, bool ticked,
                                          const std::function<void(bool)>& clicked) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* column = new QVBoxLayout(page);
    box = CheckBox(page, boxName, caption, nullptr, ticked);
    column->addWidget(box);
    column->addStretch(1);
    connect(box, &QCheckBox::clicked, this, clicked);
    return page;
}

QWidget* TToolOptionsForm::BuildGeneralPage() {
    auto* page = new QWidget;
    page->setObjectName("GeneralTab");
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(2);
    NameEdit = new QLineEdit(page);
    NameEdit->setObjectName("NameEdit");
    // Names are capped at rgSceneNode::kMaxName characters.
    NameEdit->setMaxLength(static_cast<int>(rgSceneNode::kMaxName));
    Hint(NameEdit, "Object name");
    ObjColor = new TColorPickerButton(page);
    ObjColor->setObjectName("ObjColor");
    Hint(ObjColor, "Object color");
    grid->addWidget(NameEdit, 0, 0, 1, 2);
    grid->addWidget(ObjColor, 0, 2);

    // Each read-only field starts showing "0" until ShowObjectProperties fills it.
    const auto readOnly = [page](const char* name, const char* hint) {
        auto* field = new QLineEdit("0", page);
        field->setObjectName(name);
        field->setReadOnly(true);
        field->setMinimumWidth(20);
        // Three across a narrow window: a smaller face and no inner margin.
        QFont small = field->font();
        small.setPointSize(7);
        field->setFont(small);
        field->setTextMargins(0, 0, 0, 0);
        field->setStyleSheet("QLineEdit { padding: 0px; }");
        Hint(field, hint);
        return field;
    };
    const char* axes[3] = {"X", "Y", "Z"};
    // Layout rows: 1 holds the axis captions, 2 the Position label, 3 the position fields, 4 the
    // Rotation label and 5 the rotation fields. Row 6 stretches.
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(axes[i], page);
        caption->setAlignment(Qt::AlignCenter);
        grid->addWidget(caption, 1, i);
    }
    grid->addWidget(new QLabel("Position", page), 2, 0, 1, 3);
    PosX = readOnly("PosX", "Object Position");
    PosY = readOnly("PosY", "Object Position");
    PosZ = readOnly("PosZ", "Object Position");
    grid->addWidget(new QLabel("Rotation", page), 4, 0, 1, 3);
    RotX = readOnly("RotX", "Object Rotation");
    RotY = readOnly("RotY", "Object Rotation");
    RotZ = readOnly("RotZ", "Object Rotation");
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(std::array{PosX, PosY, PosZ}[static_cast<size_t>(i)], 3, i);
        grid->addWidget(std::array{RotX, RotY, RotZ}[static_cast<size_t>(i)], 5, i);
    }
    grid->setRowStretch(6, 1);

    rgObjectProp& tool = editor_.tools().objectProp();
    connect(NameEdit, &QLineEdit::textEdited, this, [this, &tool](const QString& text) {
        // Typed names reach the tool only while ShowObjectProperties is not filling the form.
        if (!filling_) tool.SetName(text.toStdString());
    });
    // Enter only selects the text; each edit has already been passed to the tool.
    connect(NameEdit, &QLineEdit::returnPressed, NameEdit, &QLineEdit::selectAll);
    connect(ObjColor, &TColorPickerButton::ColorChosen, this,
            [&tool](const QColor& c) { tool.SetColour(c.red(), c.green(), c.blue()); });
    return page;
}

QWidget* TToolOptionsForm::BuildJointPage() {
    auto* page = new QWidget;
    page->setObjectName("JointTab");
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    // The IK weight ranges from 0 to 1 and starts at 1.
    IKWeight = NumberField(page, "IKWeight", nullptr, 0, 1, 0.1, 1.0);
    IKWeight->SetMaxLength(5);
    grid->addWidget(new QLabel("IK Weight:", page), 0, 0);
    grid->addWidget(IKWeight, 0, 1);
    IKCT = CheckBox(page, "IKCT", "IK Chain Terminator", nullptr, false);
    grid->addWidget(IKCT, 1, 0, 1, 2);
    JointLimitsBtn = PushButton(page, "JointLimitsBtn", "Joint Limits", nullptr);
    KeyInfoBtn = PushButton(page, "KeyInfoBtn", "Key Info", nullptr);
    grid->addWidget(JointLimitsBtn, 2, 0, 1, 2);
    grid->addWidget(KeyInfoBtn, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);

    rgObjectProp& tool = editor_.tools().objectProp();
    // valueChanged also fires on setValue. `filling_` stops ShowObjectProperties' own fill from
    // writing the value back to the object.
    connect(IKWeight, &TFloatSpinEdit::valueChanged, this, [this, &tool](double w) {
        if (!filling_) tool.SetIKWeight(static_cast<float>(w));
    });
    // Uses `clicked`, which the setChecked in ShowObjectProperties does not emit, so this box
    // needs no guard.
    connect(IKCT, &QCheckBox::clicked, this, [&tool](bool on) { tool.SetIKChainEnd(on); });
    connect(JointLimitsBtn, &QPushButton::clicked, this, [this] {
        // These buttons do nothing until their hooks are set.
        if (onJointLimits) onJointLimits();
    });
    connect(KeyInfoBtn, &QPushButton::clicked, this, [this] {
        if (onKeyInfo) onKeyInfo();
    });
    return page;
}

QWidget* TToolOptionsForm::BuildPaintPage() {
    auto* page = new QWidget;
    page->setObjectName("PaintTab");
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setVerticalSpacing(2);
    const rgToolOptions& o = editor_.toolOptions;
    PaintModeBox = new QComboBox(page);
    PaintModeBox->setObjectName("PaintModeBox");
    // The item's index is cast straight to rgPaintMode, so the items must follow the enum's order.
    PaintModeBox->addItems({"Add", "Subtract", "Replace", "Smooth"});
    Hint(PaintModeBox, "What the brush does to the current joint's weight");
    // The radius bounds come from rgToolOptions, and zero decimals keeps the radius to whole
    // pixels.
    BrushRadiusEdit = NumberField(page, "BrushRadiusEdit", "Brush radius in pixels ([ and ] change it)",
                                  rgToolOptions::kMinBrushRadius, rgToolOptions::kMaxBrushRadius, 1,
                                  o.brushRadius);
    BrushRadiusEdit->setDecimals(0);
    BrushStrengthLabel = new QLabel("Strength:", page);
    BrushStrengthEdit = NumberField(page, "BrushStrengthEdit", "How much each dab paints", 0, 1,
                                    0.05, o.brushStrength);
    BrushFalloffEdit = NumberField(page, "BrushFalloffEdit",
                                   "0: a hard edge, 1: softening from the centre", 0, 1, 0.1,
                                   o.brushFalloff);
    BrushXRayBox = CheckBox(page, "BrushXRayBox", "X-ray",
                            "Paint the vertices facing away too", o.brushXRay);
    LockJointBox = CheckBox(page, "LockJointBox", "Lock current joint",
                            "Keep the current joint's weights as they are", false);
    grid->addWidget(new QLabel("Mode:", page), 0, 0);
    grid->addWidget(PaintModeBox, 0, 1);
    grid->addWidget(new QLabel("Radius:", page), 1, 0);
    grid->addWidget(BrushRadiusEdit, 1, 1);
    grid->addWidget(BrushStrengthLabel, 2, 0);
    grid->addWidget(BrushStrengthEdit, 2, 1);
    grid->addWidget(new QLabel("Falloff:", page), 3, 0);
    grid->addWidget(BrushFalloffEdit, 3, 1);
    grid->addWidget(BrushXRayBox, 4, 0, 1, 2);
    grid->addWidget(LockJointBox, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);

    rgToolOptions& options = editor_.toolOptions;
    connect(PaintModeBox, &QComboBox::currentIndexChanged, this, [this, &options](int index) {
        options.paintMode = static_cast<rgPaintMode>(index);
        // ShowBrush renames the strength field for Replace.
        ShowBrush();
    });
    connect(BrushRadiusEdit, &TFloatSpinEdit::valueChanged, this,
            [&options](double v) { options.brushRadius = static_cast<float>(v); });
    connect(BrushStrengthEdit, &TFloatSpinEdit::valueChanged, this,
            [&options](double v) { options.brushStrength = static_cast<float>(v); });
    connect(BrushFalloffEdit, &TFloatSpinEdit::valueChanged, this,
            [&options](double v) { options.brushFalloff = static_cast<float>(v); });
    connect(BrushXRayBox, &QCheckBox::toggled, this, [&options](bool on) { options.brushXRay = on; });
    connect(LockJointBox, &QCheckBox::clicked, this, [this](bool on) {
        // Locks or unlocks the current weight joint, then refreshes the weight tool. With no
        // current joint nothing is locked, and ShowBrush sets the box back to unticked and
        // disabled.
        if (rgBone* joint = editor_.tools().CurrentWeightJoint()) {
            LockJointWeights(editor_, joint->GetId(), on, nullptr);
            editor_.tools().RefreshWeightTool();
        }
        ShowBrush();
    });
    // Fills all the paint widgets from the stored options once.
    ShowBrush();
    return page;
}

void TToolOptionsForm::ShowBrush() {
    const rgToolOptions& o = editor_.toolOptions;
    // All six are blocked so that refilling them neither writes the same values back into the
    // options nor relocks the joint.
    const QSignalBlocker quiet1(PaintModeBox), quiet2(BrushRadiusEdit), quiet3(BrushStrengthEdit),
        quiet4(BrushFalloffEdit), quiet5(BrushXRayBox), quiet6(LockJointBox);
    PaintModeBox->setCurrentIndex(static_cast<int>(o.paintMode));
    // In Replace the brush paints its value.
    BrushStrengthLabel->setText(o.paintMode == rgPaintMode::kReplace ? "Weight:" : "Strength:");
    BrushRadiusEdit->setValue(o.brushRadius);
    BrushStrengthEdit->setValue(o.brushStrength);
    BrushFalloffEdit->setValue(o.brushFalloff);
    BrushXRayBox->setChecked(o.brushXRay);
    const rgBone* joint = editor_.tools().CurrentWeightJoint();
    LockJointBox->setEnabled(joint != nullptr);
    // The box shows the joint's own lock state and caption: "Lock " followed by the joint name, or
    // the generic text when there is no joint.
    LockJointBox->setChecked(joint && joint->IsWeightLocked());
    LockJointBox->setText(joint ? QString("Lock %1").arg(QString::fromStdString(joint->GetName()))
                                : QString("Lock current joint"));
}

void TToolOptionsForm::ShowPages(unsigned pages) {
    // The first page a tool brings comes to the front, unless another
    // tool page is there already.
    int appeared = -1;
    for (int i = 0; i < PageControl->Count(); ++i) {
        const bool visible = (pages >> i) & 1u;
        // Takes the first page that is visible now but was not in the previous mask, skipping
        // Select. For example, going from only Select to Select, Move and Rotate picks Move.
        if (visible && !((pages_ >> i) & 1u) && i != kSelect && appeared < 0) appeared = i;
        PageControl->SetPageVisible(i, visible);
    }
    // The brush's page is what the paint tool is about.
    if ((pages >> kPaint & 1u) && !(pages_ >> kPaint & 1u)) appeared = kPaint;
    // The form switches pages only when the current index is at or before kSelect, which includes
    // -1 for no page. A tool page the user is already on stays in front.
    if (appeared >= 0 && PageControl->CurrentIndex() <= kSelect)
        PageControl->SetCurrentIndex(appeared);
    // The mask is remembered so the next call can tell which pages are new.
    pages_ = pages;
    // The box shows the setting whenever its page comes up.
    if (pages & (1u << kIK)) {
        const QSignalBlocker quiet(EnableJointConstraintsBox);
        EnableJointConstraintsBox->setChecked(editor_.state().useJointLimits);
    }
    // Whether the vertex tool is down is read again on every page change.
    ShowVertexTool();
}

void TToolOptionsForm::ShowVertexTool() {
    // The Assign page, its buttons and the Vertices box are enabled only while the vertex-assign
    // tool is down.
    const bool on = editor_.tools().IsDown(rgToolButton::EditVertexAssign);
    AssignTab->setEnabled(on);
    for (QWidget* w :
         std::initializer_list<QWidget*>{SelectVerticesCheckBox, AssignBtn, SelectAssignedBtn,
                                         UnassignBtn, SelectUnassignedBtn})
        w->setEnabled(on);
}

void TToolOptionsForm::ShowLevel(int level) {
    // Meshes can be selected only at level 0.
    SelectMeshesCheckBox->setEnabled(level == 0);
}

void TToolOptionsForm::ShowObjectProperties(const rgObjectProperties& p) {
    // `filling_` stays true across all the setters below, so the IKWeight and name handlers do not
    // write the shown values back to the object.
    filling_ = true;
    NameEdit->setText(QString::fromStdString(p.name));
    // With no node, the name and colour are disabled but still show the values passed in `p`.
    NameEdit->setEnabled(p.hasNode);
    ObjColor->SetColor(QColor(p.colour[0], p.colour[1], p.colour[2]));
    ObjColor->setEnabled(p.hasNode);
    QLineEdit* const fields[6] = {PosX, PosY, PosZ, RotX, RotY, RotZ};
    // The first three fields show the position and the next three show the rotation; all six
    // arrive as ready-made text.
    for (int i = 0; i < 3; ++i) {
        fields[i]->setText(QString::fromStdString(p.position[i]));
        fields[i + 3]->setText(QString::fromStdString(p.rotation[i]));
    }
    IKCT->setChecked(p.ikChainEnd);
    IKWeight->setValue(p.ikWeight);
    filling_ = false;
}

void TToolOptionsForm::PlaceBeside(const QWidget& owner) {
    const QRect frame = owner.frameGeometry();
    // Places the window near the owner's right edge: its right side sits 24 pixels inside the
    // owner's right and 120 pixels below the owner's top. For example, with the owner's right at
    // 1000 and a width of 153, x = 1000 − 153 − 24 = 823.
    move(frame.right() - width() - 24, frame.top() + 120);
}
