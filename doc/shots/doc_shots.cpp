// Makes the manual's pictures: the editor puts up its windows as the program
// does, opens the example scene, brings each window into a known state and
// photographs it. Run by the build (and `make doc`), so the pictures always
// show the editor as it is.
//
//   kinemo_doc_shots OUTPUT_FOLDER PROGRAM_FOLDER EXAMPLE_SCENE

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <lua.hpp>

#include "imageio/qt_image_decoder.h"
#include "app/about_form.h"
#include "app/arrange_dialog.h"
#include "app/bind_skin_form.h"
#include "app/command_dialogs_qt.h"
#include "app/console_form.h"
#include "app/editor_windows.h"
#include "app/export_mesh_form.h"
#include "app/joint_limits_form.h"
#include "app/key_info_form.h"
#include "app/key_timeline_view.h"
#include "app/keyframe_form.h"
#include "app/main_form.h"
#include "app/material_form.h"
#include "app/mirror_form.h"
#include "app/number_dialog.h"
#include "app/progress_form.h"
#include "app/tool_options_form.h"
#include "app/tool_windows.h"
#include "app/script_ui_qt.h"
#include "editing/rg_editor.h"
#include "editing/tool_manager.h"
#include "scene/rg_bone.h"
#include "scripting/console_model.h"
#include "scripting/document_session.h"
#include "scripting/file_commands.h"
#include "scripting/recent_files.h"
#include "scripting/script_environment.h"
#include "scripting/script_server.h"
#include "viewport/gl_panel.h"
#include "viewport/gl_viewport.h"
#include "widgets/color_picker_button.h"
#include "widgets/float_spin_edit.h"

namespace {

// Counts every picture, script chunk and scene load that failed; each failure is reported and
// shooting goes on, and main returns 1 at the end when this is not zero.
int g_failures = 0;

// Lets queued events, layouts, repaints and zero timers run before a grab. Each round processes
// pending events and then waits 15 ms while still serving events, so the default 8 rounds take at
// least about 120 ms.
void Settle(int rounds = 8) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(15);
    }
}

// A window as the manual shows it: its picture under a plain title bar
// (the test display has no window manager to draw one).
QImage Framed(const QImage& content, const QString& title) {
    // Height of the drawn title bar in pixels. The result is the content plus a 1-pixel border on
    // the left, right and bottom and the bar on top, so a 400 x 300 grab becomes 402 x 323.
    constexpr int kBar = 22;
    QImage out(content.width() + 2, content.height() + kBar + 1, QImage::Format_RGB32);
    out.fill(QColor(70, 80, 96));
    QPainter p(&out);
    // The bar starts at (1, 1) and is kBar - 1 high, so the border colour shows as a one-pixel
    // line above it; the content is drawn from y = kBar, directly under the bar.
    p.fillRect(QRect(1, 1, out.width() - 2, kBar - 1), QColor(96, 112, 140));
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The title is inset 8 pixels from each side and centred vertically in the bar.
    p.drawText(QRect(8, 1, out.width() - 16, kBar - 1), Qt::AlignVCenter | Qt::AlignLeft, title);
    p.drawImage(1, kBar, content);
    return out;
}

class Shots {
public:
    // Writes each picture as NAME.png into `folder`, which is created with any missing parents
    // when the object is made.
    explicit Shots(const QString& folder) : folder_(folder) { QDir().mkpath(folder); }

    void Save(const QImage& image, const char* name) {
        const QString path = QDir(folder_).filePath(QString(name) + ".png");
        // A null image or a failed save is reported by name and counted, but never stops the run.
        if (image.isNull() || !image.save(path)) {
            std::fprintf(stderr, "doc shots: %s could not be made\n", name);
            ++g_failures;
        }
    }
    // A window framed with its title.
    void Window(QWidget& window, const char* name, const QString& title = QString()) {
        Settle();
        // Settles first so the grab shows the window's latest state; an empty `title` falls back
        // to the window's own title.
        Save(Framed(window.grab().toImage(), title.isEmpty() ? window.windowTitle() : title), name);
    }
    // A modal dialog: `prepare` fills it while it is up, then it is closed.
    void Modal(QDialog& dialog, const char* name, const std::function<void()>& open,
               const std::function<void()>& prepare = nullptr) {
        // Queued before `open` runs, this lambda fires from inside the modal loop that `open`
        // starts: it prepares and photographs the dialog, and reject() ends that loop so `open`
        // returns. `open` must therefore run the dialog modally, because the captured references
        // are used while Modal is still waiting on it.
        QTimer::singleShot(0, [&] {
            if (prepare) prepare();
            Window(dialog, name);
            dialog.reject();
        });
        open();
    }

private:
    QString folder_;
};

// Builds an RGB32 image pixel by pixel from `colour(x, y)`; it makes the textures for the material
// editor's picture.
QImage Filled(int w, int h, const std::function<QColor(int, int)>& colour) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixelColor(x, y, colour(x, y));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // The wrong number of arguments prints the usage and exits with 2, before any window is made.
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: kinemo_doc_shots OUTPUT_FOLDER PROGRAM_FOLDER EXAMPLE_SCENE\n");
        return 2;
    }
    // Called before the QApplication exists, in the order the program itself needs.
    TGLPanel::PrepareApplication();
    QApplication app(argc, argv);
    // A fixed style, font and non-blinking cursor keep the pictures the same from run to run,
    // whatever the platform theme.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    QApplication::setFont(font);
    QApplication::setCursorFlashTime(0);  // a cursor that does not blink
    const QString output = QString::fromLocal8Bit(argv[1]);
    std::string programFolder = argv[2];
    // A trailing slash is added so file names can be appended to the folder directly; an empty
    // folder is left empty.
    if (!programFolder.empty() && programFolder.back() != '/') programFolder += '/';
    const std::string exampleScene = argv[3];
    // Holds the console log and the generated textures; it is removed when main returns.
    QTemporaryDir scratch;
    Shots shots(output);

    rgQtImageDecoder images;
    rgEditor editor;
    // Textures loaded later, such as through AddTexture, are decoded through Qt.
    editor.context.textures.SetDecoder(&images);
    {
        // Every window and scripting object lives in this block, so all are destroyed, in reverse
        // order of declaration, before main returns.
        TMainForm main(editor);
        TCommandDialogs dialogs(main, editor.state());
        // Commands now show real dialogs; the pointer is cleared again at the end of the block,
        // before `dialogs` goes away.
        editor.SetDialogs(&dialogs);
        rgConsoleModel console(scratch.filePath("console.log").toStdString(), LUA_VERSION);
        TScriptUi ui;
        rgScriptEnvironment scripting(editor, main, console, ui, programFolder);
        TEditorWindows windows(main, editor, scripting.server(), console);
        ui.SetWindows(&windows);
        rgRecentFiles recent;
        rgDocumentSession session(scripting.context(), recent);
        RegisterFileCommands(scripting.context(), session);
        // Runs a Lua chunk through the script server; a failed chunk prints the server's last
        // error and counts as a failure.
        const auto run = [&](const std::string& chunk) {
            if (!scripting.server().RunString(chunk)) {
                std::fprintf(stderr, "doc shots: script failed: %s\n",
                             scripting.server().LastError().c_str());
                ++g_failures;
            }
        };
        // A fixed place and size give every picture of the main window the same dimensions.
        main.move(0, 0);
        main.resize(960, 640);
        main.show();
        Settle();
        scripting.RunStartupScripts(true);
        // A scene that fails to open is counted, and the remaining shots are still taken.
        if (!session.Load(exampleScene)) {
            std::fprintf(stderr, "doc shots: %s did not open\n", exampleScene.c_str());
            ++g_failures;
        }
        Settle();

        // The editor with the example scene, the tube's skeleton selected.
        TViewportForm* first = main.Viewports().front();
        first->ZoomAllBtnClick();
        run("GetScene():GetRootNode():GetChild(0):SetSelected(1) RedrawViewports()");
        // Each tool is clicked again after its shot, so the next scene starts without it.
        editor.tools().Click(rgToolButton::EditRotate);
        Settle();
        shots.Window(main, "editor");

        // Four views of it.
        editor.tools().Click(rgToolButton::EditRotate);
        run("SelectNone()");
        while (main.Viewports().size() < 4) main.NewViewport();
        main.ArrangeViewports1Click();
        const int projections[] = {0, 4, 2, 6};  // top, front, left, perspective
        for (int i = 0; i < 4; ++i) {
            TViewportForm& view = *main.Viewports()[static_cast<size_t>(i)];
            view.SelectProjection(projections[i]);
            // From above, the open tube shows only as wires.
            view.Viewport()->state.drawMode = i == 0 ? kDrawWireframe : kDrawSmooth;
            // Called after drawMode was set on the viewport's state directly.
            view.SyncFromState();
            view.ZoomAllBtnClick();
        }
        Settle();
        shots.Window(main, "viewports");

        // Weights of the middle joint under the vertex assignment tool.
        main.CloseAllViewports1Click();
        // Back to a single viewport fitted to the main window and seen from the front.
        main.FitViewport(*main.NewViewport());
        main.Viewports().front()->SelectProjection(4);
        main.Viewports().front()->ZoomAllBtnClick();
        run("local m = GetScene():GetRootNode():GetChild(0):GetChild(0) m:SetSelected(1)");
        editor.tools().Click(rgToolButton::EditVertexAssign);
        Settle();
        shots.Window(main, "vertex_tool");
        editor.tools().Click(rgToolButton::EditVertexAssign);

        // Painting the middle joint's weights: two dabs of the brush on the
        // front of the tube, the heat colours, the circle under the pointer.
        main.Viewports().front()->SelectProjection(6);
        main.Viewports().front()->ZoomAllBtnClick();
        // Two dabs through the script's PaintWeights, one 'add' and one 'replace'; both are undone
        // after the shots.
        run("local scene = GetScene() local middle = tobone(scene:GetRootNode():GetChild(0):GetChild(0))"
            " local tube = tomesh(scene:GetRootNode():GetChild(1))"
            " SelectNone() middle:SetSelected(1)"
            " PaintWeights(tube, middle:GetId(), 0, 1.2, 0.6, 0.5, 0.6, 'add')"
            " PaintWeights(tube, middle:GetId(), 0, 5, 0.6, 0.7, 0.5, 'replace')");
        editor.tools().Click(rgToolButton::EditPaintWeights);
        {
            TGLViewport& gl = *main.Viewports().front()->Viewport();
            // The brush circle is placed 30 pixels right of and 20 above the centre of the GL
            // view, with the tool options' current radius.
            gl.ShowBrushCircle(gl.width() / 2 + 30, gl.height() / 2 - 20,
                               static_cast<int>(editor.toolOptions.brushRadius));
        }
        Settle();
        shots.Window(main, "paint_weights");
        main.ToolWindows().ShowToolOptionsWindow();
        shots.Window(*main.ToolWindows().ToolOptions, "tool_options_paint", "Tool Options");
        main.ToolWindows().ToolOptions->hide();
        editor.tools().Click(rgToolButton::EditPaintWeights);
        // The two Undo calls match the two PaintWeights dabs, so the tube's weights are as loaded
        // for the later shots.
        run("Undo() Undo() SelectNone()");

        // The Animation level, posed at frame 24, with the rotate tool.
        run("SelectNone() SetEditLevel(1) SetFrame(24)"
            " GetScene():GetRootNode():GetChild(0):GetChild(0):SetSelected(1) RedrawViewports()");
        main.Viewports().front()->SelectProjection(6);
        main.Viewports().front()->ZoomAllBtnClick();
        editor.tools().Click(rgToolButton::AnimateRotate);
        Settle();
        shots.Window(main, "animation_level");
        editor.tools().Click(rgToolButton::AnimateRotate);

        // The Keyframer with keys at 1, 12 and 24 on the two lower joints, and two clips.
        run("local a = tobone(GetScene():GetRootNode():GetChild(0)) local b = tobone(a:GetChild(0))"
            " local m = matrix44:new() a:SetKey(1, m) b:SetKey(1, m)"
            " m:rotate_z(0.3) a:SetKey(12, m) b:SetKey(12, m)"
            " m:rotate_z(0.3) a:SetKey(24, m) b:SetKey(24, m)"
            " SelectNone() b:SetSelected(1) SetFrame(24)"
            " AddClip('Wave', 1, 24, true) AddClip('Rest', 25, 48)");
        TToolWindows& toolWindows = main.ToolWindows();
        // The script made keys and clips behind the animation commands, so the tool windows are
        // told of frames and keys before the Keyframer is shown.
        toolWindows.FramesChanged();
        toolWindows.RepaintKeys();
        toolWindows.Keyframer->resize(700, 200);
        toolWindows.Keyframer->show();
        // Expanded so every joint's row of keys shows in the picture.
        toolWindows.Keyframer->TreeView->expandAll();
        shots.Window(*toolWindows.Keyframer, "keyframer", "Keyframer");

        // Key Info on the middle joint's second key, and its Joint Limits.
        rgBone* middle = nullptr;
        // Walks the scene with GetFirstNode/GetNextNode and keeps the last selected joint;
        // `middle` stays null when no joint is selected.
        for (rgSceneNode* node = editor.scene().GetFirstNode(); node;
             node = editor.scene().GetNextNode())
            if (auto* joint = dynamic_cast<rgBone*>(node); joint && joint->GetSelected())
                middle = joint;
        TKeyInfoForm& keyInfo = *toolWindows.KeyInfo;
        shots.Modal(
            keyInfo, "key_info", [&] { keyInfo.Open(middle); },
            [&] { keyInfo.NextKeyBtn->click(); });
        // The Y limits are set before Joint Limits opens, so the dialog shows a limited axis from
        // -45 to 60.
        if (middle) middle->SetYConstraints(kLimitLimited, -45.0f, 60.0f);
        TJointLimitsForm& limits = *toolWindows.JointLimits;
        shots.Modal(limits, "joint_limits", [&] { limits.Edit(middle); });
        toolWindows.Keyframer->hide();
        // Back to frame 1 and edit level 0 for the shots that follow.
        run("SelectNone() SetFrame(1) SetEditLevel(0)");

        // Tool Options with the translate tool on.
        run("GetScene():GetRootNode():GetChild(0):SetSelected(1)");
        editor.tools().Click(rgToolButton::EditTranslate);
        toolWindows.ShowToolOptionsWindow();
        shots.Window(*toolWindows.ToolOptions, "tool_options", "Tool Options");
        toolWindows.ToolOptions->hide();
        editor.tools().Click(rgToolButton::EditTranslate);
        run("SelectNone()");

        // Preferences, page by page.
        TOptionsForm& options = *windows.OptionsForm;
        const char* pages[] = {"preferences_general", "preferences_viewports",
                               "preferences_colors"};
        // Each preferences page is opened modally in turn, with the index cast to the form's Page
        // type.
        for (int page = 0; page < 3; ++page) {
            shots.Modal(options, pages[page],
                        [&] { options.Execute(static_cast<TOptionsForm::Page>(page)); });
        }
        // The colour picker's palette, dropped down.
        options.Show(rgPreferences::From(editor.state()));
        options.PageControl->setCurrentIndex(1);
        options.show();
        Settle();
        QMenu* palette = options.BackgroundBtn->Popup();
        // The palette opens just below the button's bottom-left corner, in screen coordinates.
        palette->popup(
            options.BackgroundBtn->mapToGlobal(QPoint(0, options.BackgroundBtn->height())));
        Settle();
        shots.Save(palette->grab().toImage(), "color_picker");
        palette->hide();
        options.hide();

        // The material editor with three textures, the second current.
        const QString checker = scratch.filePath("checker.png");
        // A checkerboard of 8-pixel squares in two colours.
        Filled(64, 64, [](int x, int y) {
            return ((x / 8 + y / 8) % 2) ? QColor(230, 230, 230) : QColor(40, 90, 160);
        }).save(checker);
        const QString skin = scratch.filePath("skin.png");
        Filled(64, 64, [](int x, int y) {
            // A gradient that rises from 200 to 231 in red across the image and from 150 to 181 in
            // green down it.
            return QColor(200 + x / 2, 150 + y / 2, 110);
        }).save(skin);
        const QString stripes = scratch.filePath("stripes.png");
        Filled(128, 32, [](int x, int) {
            // Vertical stripes 16 pixels wide in two colours.
            return (x / 16) % 2 ? QColor(180, 40, 40) : QColor(240, 200, 60);
        }).save(stripes);
        for (const QString& path : {checker, skin, stripes})
            run("AddTexture('" + path.toStdString() + "')");
        // After the three AddTexture calls, Select(1) makes the second texture current.
        editor.context.textures.Select(1);
        windows.MaterialForm->resize(460, 215);
        windows.MaterialForm->show();
        shots.Window(*windows.MaterialForm, "material_editor");
        windows.MaterialForm->hide();

        // The console after a few statements.
        TConsoleForm& consoleForm = *windows.ConsoleForm;
        consoleForm.ShowConsole();
        Settle();
        // One statement prints, one is a syntax error so the console shows an error, and one
        // loops; EditKeyDown with Return sends each line as Enter would.
        for (const char* statement : {"print(GetScene():GetRootNode():GetChildCount())", "x = = 1",
                                      "for i = 1, 3 do print('frame ' .. i * 12) end"}) {
            consoleForm.Edit->setText(statement);
            consoleForm.EditKeyDown(Qt::Key_Return);
        }
        // Left unsent in the edit line for the picture, then cleared after it.
        consoleForm.Edit->setText("SetFrame(24)");
        shots.Window(consoleForm, "console");
        consoleForm.Edit->clear();
        consoleForm.hide();

        // The small windows.
        windows.ProgressForm->SetRange(0, 100);
        // The bar stands at 40 in the range 0 to 100.
        windows.ProgressForm->SetPosition(40);
        windows.ProgressForm->ProgressShow();
        shots.Window(*windows.ProgressForm, "progress");
        windows.ProgressForm->ProgressHide();
        shots.Modal(*windows.AboutForm, "about", [&] { windows.AboutForm->Execute(); });
        TGetFloatForm number(&main);
        // 29.97 is the proposal shown in the field.
        shots.Modal(number, "number_dialog", [&] { number.GetFloat(29.97, "Frame Rate"); });
        TExportMeshForm& exportForm = *dialogs.ExportMeshForm;
        rgExportOptions exportOptions;
        shots.Modal(
            exportForm, "export_options", [&] { exportForm.Ask(48, exportOptions); },
            [&] { exportForm.AnimChecker->click(); });
        rgBindSkinSettings bind;
        shots.Modal(*dialogs.BindSkinForm, "bind_skin", [&] { dialogs.BindSkinForm->Ask(bind); });
        // The mirror dialog opens with all three axes unticked.
        bool x = false, y = false, z = false;
        shots.Modal(*dialogs.MirrorForm, "mirror", [&] { dialogs.MirrorForm->Ask(x, y, z); });
        TArrangeForm arrange(3, &main);
        shots.Modal(arrange, "arrange", [&] { arrange.exec(); });

        // Two legs close together bound both ways, each seen in the weight
        // view of the left thigh (Bind Skin's defaults of each kind).
        const std::string legs =
            (std::filesystem::path(exampleScene).parent_path() / "legs.rig").string();
        if (!session.Load(legs)) {
            std::fprintf(stderr, "doc shots: %s did not open\n", legs.c_str());
            ++g_failures;
        }
        main.CloseAllViewports1Click();
        main.FitViewport(*main.NewViewport());
        TViewportForm& legsView = *main.Viewports().front();
        legsView.SelectProjection(4);
        legsView.Viewport()->state.drawMode = kDrawSmooth;
        legsView.SyncFromState();
        legsView.ZoomAllBtnClick();
        // Runs the bind command, selects every node named Thigh_L, turns the Paint Weights tool on
        // for its heat view, grabs the GL framebuffer and turns the tool off again.
        const auto thighView = [&](const char* bind) {
            run(std::string(bind) +
                " SelectNone() local n = GetScene():GetFirstNode()"
                " while n do if n:GetName() == 'Thigh_L' then n:SetSelected(1) end"
                " n = GetScene():GetNextNode() end");
            editor.tools().Click(rgToolButton::EditPaintWeights);
            Settle();
            const QImage image = legsView.Viewport()->grabFramebuffer();
            editor.tools().Click(rgToolButton::EditPaintWeights);
            return image;
        };
        const QImage byDistance = thighView("BindSkin(0, 2, 5, 15)");
        // The second bind runs on the scene as the first left it; nothing is reloaded between the
        // two.
        const QImage byGeodesic = thighView("BindSkinGeodesic(4)");
        {
            // `w` is half a grab's width. The composite puts the middle half of each grab side by
            // side with an 8-pixel gap under a 24-pixel caption strip: an 800-pixel-wide grab
            // gives w = 400, the source columns 200 to 599, and an 808 x (h + 24) image.
            const int w = byDistance.width() / 2, h = byDistance.height();
            QImage both(2 * w + 8, h + 24, QImage::Format_RGB32);
            both.fill(Qt::white);
            QPainter p(&both);
            // The middle halves: the figure stands in the middle of the view.
            p.drawImage(QRect(0, 24, w, h), byDistance, QRect(w / 2, 0, w, h));
            p.drawImage(QRect(w + 8, 24, w, h), byGeodesic, QRect(w / 2, 0, w, h));
            QFont caption("DejaVu Sans");
            caption.setPixelSize(13);
            p.setFont(caption);
            p.setPen(Qt::black);
            p.drawText(QRect(0, 0, w, 24), Qt::AlignCenter, "deformable (distance)");
            p.drawText(QRect(w + 8, 0, w, 24), Qt::AlignCenter, "geodesic");
            // The painter is ended so all drawing is finished before the image is saved.
            p.end();
            shots.Save(both, "bind_compare");
        }

        // The editor and the script UI drop their pointers before the dialogs and windows are
        // destroyed at the end of the block.
        editor.SetDialogs(nullptr);
        ui.SetWindows(nullptr);
    }
    // The exit status is 0 only when no picture, script or load failed.
    return g_failures == 0 ? 0 : 1;
}
