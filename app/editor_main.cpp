/*
 * Runs the editor program. It checks for a display, creates the QApplication, then builds the
 * editor core and loads its stored settings. Inside an inner scope it creates the main window,
 * dialogs, scripting environment, document session and autosave, wires them together through
 * callbacks and runs the event loop. The editor outlives everything in that scope, and the
 * pointers handed to it are cleared before the scope ends. Settings are saved only after every
 * window is destroyed. The result is the event loop's exit status, or 1 when no display is
 * available.
 */
#include "app/editor_main.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <cstdio>
#include <string>

#include <lua.hpp>

#include <filesystem>

#include "app/autosave_timer.h"
#include "app/command_dialogs_qt.h"
#include "app/config_location.h"
#include "app/main_menus.h"
#include "app/recent_files_store.h"
#include "app/script_ui_qt.h"
#include "app/tool_windows.h"
#include "app/editor_windows.h"
#include "app/help_pages.h"
#include "scripting/console_model.h"
#include "app/display_check.h"
#include "app/main_form.h"
#include "app/quit_on_signal.h"
#include "viewport/gl_panel.h"
#include "editing/rg_editor.h"
#include "state/settings_file.h"
#include <QDesktopServices>
#include <QUrl>

#include <QStandardPaths>
#include <unistd.h>

#include "scripting/autosave.h"
#include "scripting/document_session.h"
#include "scripting/file_commands.h"
#include "scripting/script_environment.h"
#include "scripting/script_server.h"

namespace {

// A scene named on the command line: a relative path that names a file in
// the working directory is taken from there (what a shell user means);
// anything else follows the program-folder rule of script paths.
std::string CommandLineScene(const char* argument) {
    // Example: "scene.rig" that exists in the working directory becomes its absolute path. An
    // absolute path, or a relative name not found there, is returned unchanged. The error_code
    // overloads keep filesystem errors from throwing; a failed check counts as not existing.
    const std::filesystem::path path(argument);
    std::error_code ec;
    if (path.is_relative() && std::filesystem::exists(path, ec))
        return std::filesystem::absolute(path, ec).string();
    return argument;
}

}  // namespace

int RunEditor(int argc, char** argv, rgImageDecoder* images) {
    std::string why;
    // On failure the reason is printed and the program ends before any Qt object exists.
    if (!DisplayNamed(&why)) {
        std::fprintf(stderr, "kinemo: %s\n", why.c_str());
        return 1;
    }
    QuitOnSignal::Install();
    // The display failure handler is in place only around the QApplication constructor.
    InstallDisplayFailureHandler();
    TGLPanel::PrepareApplication();  // before the application object: shared contexts
    QApplication app(argc, argv);
    RemoveDisplayFailureHandler();
    QuitOnSignal::Arm();
    QApplication::setApplicationName("Kinemo");
    QApplication::setOrganizationName("Tamrik");

    // The editor (state, scene, undo) exists before any window; its settings
    // are saved after the last window closes.
    const std::string settingsPath = EditorConfigFile("default.cfg");
    rgEditor editor;
    editor.context.textures.SetDecoder(images);
    {
        bool ok = false;
        // A stored value that does not convert to a number falls back to 10 seconds, the same as
        // when none is stored.
        const double seconds =
            QSettings("Tamrik", "Kinemo").value("Reader Seconds", 10.0).toDouble(&ok);
        editor.context.SetReaderTimeLimit(ok ? seconds : 10.0);
        editor.state().autosaveMinutes = TAutosaveTimer::StoredMinutes();
        editor.state().handlesFollowPointer =
            QSettings("Tamrik", "Kinemo").value("Handles Follow Pointer", false).toBool();
    }
    // Runs after the values above, so any field the settings file also holds overrides them.
    LoadSettings(editor.state(), settingsPath);

    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
    int status = 0;
    {
        TMainForm mainForm(editor);
        TCommandDialogs dialogs(mainForm, editor.state());
        // The editor keeps a raw pointer to the dialogs, which is cleared near the end of this
        // block before the dialogs are destroyed.
        editor.SetDialogs(&dialogs);
        rgConsoleModel console(EditorConfigFile("console.log"), LUA_VERSION);
        TScriptUi scriptUi;
        rgScriptEnvironment scripting(editor, mainForm, console, scriptUi, programFolder);
        rgScriptContext& context = scripting.context();
        TEditorWindows windows(mainForm, editor, scripting.server(), console);
        mainForm.Messages().onNote = [&](const std::string& text) { scripting.server().ConsoleWrite(text); };
        scriptUi.SetWindows(&windows);
        TRecentFilesStore recentStore;
        rgRecentFiles recent(&recentStore);
        rgDocumentSession session(context, recent);
        RegisterFileCommands(context, session);
        // The command's lambda captures locals of this block by reference. It may therefore run
        // only while the block is alive, that is during the event loop below.
        editor.commands.Add(
            {"Help.HelpPages", "&Help Pages", "F1", "",
             [&] {
                 const QString page = QString::fromStdString(programFolder) + "doc/index.html";
                 // A page that cannot be opened is reported twice: as an error line in the script
                 // console and as a message to the user.
                 OpenHelpPage(&mainForm, page, [&](const QString& problem) {
                     scripting.server().ConsoleWriteError("Error opening the file! " +
                                                          problem.toStdString());
                     editor.context.messages().ShowMessage(problem.toStdString());
                 });
             },
             nullptr, nullptr});
        mainForm.Menus().recentFiles = [&recent] { return recent.Items(); };
        scriptUi.onPluginsChanged = [&] {
            mainForm.Menus().ShowPluginCommands(context.plugins, [&](const std::string& chunk) {
                scripting.server().RunString(chunk);
            });
        };
        scriptUi.onFramesChanged = [&] { mainForm.ToolWindows().FramesChanged(); };
        scriptUi.onRepaintKeys = [&] { mainForm.ToolWindows().RepaintKeys(); };
        // Closing the main window asks the session first, which decides whether the close may go
        // ahead.
        mainForm.canClose = [&session] { return session.CanClose(); };
        mainForm.Menus().Refresh();
        const std::string autosaveFolder =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString() +
            "/autosave";
        rgAutosave autosave(context, autosaveFolder, static_cast<int>(::getpid()));
        TAutosaveTimer autosaveTimer(autosave, editor.state());
        // Preference changes are applied to the running timer and reader limit, and stored in
        // QSettings so the reads at start-up see them next time.
        windows.onPreferencesStored = [&] {
            const rgState& state = editor.state();
            autosaveTimer.SetMinutes(state.autosaveMinutes);
            TAutosaveTimer::StoreMinutes(state.autosaveMinutes);
            editor.context.SetReaderTimeLimit(state.readerSeconds);
            QSettings("Tamrik", "Kinemo").setValue("Reader Seconds", state.readerSeconds);
            QSettings("Tamrik", "Kinemo").setValue("Handles Follow Pointer", state.handlesFollowPointer);
        };
        mainForm.show();
        // Startup scripts run after the window is shown and before any scene named on the command
        // line is loaded.
        scripting.RunStartupScripts(true);
        // Exactly one argument is taken as a scene; none, or more than one, loads nothing.
        if (argc == 2) session.Load(CommandLineScene(argv[1]));
        TAutosaveTimer::OfferRestore(&mainForm, autosave);
        // If a quit signal arrived during start-up, the event loop is skipped and status stays 0.
        if (!QuitOnSignal::Requested()) status = QApplication::exec();
        // A signal (logout, kill) is no choice to drop unsaved changes: keep a copy.
        if (QuitOnSignal::Requested() && editor.state().modified)
            autosave.Save();
        else
            autosave.RemoveOwn();
        // These links into objects about to be destroyed are cut before the block's locals go out
        // of scope in reverse order.
        scriptUi.SetWindows(nullptr);
        editor.SetDialogs(nullptr);
        mainForm.Messages().onNote = nullptr;
    }

    std::string error;
    // A failed save is only printed; the exit status is not changed.
    if (!SaveSettings(editor.state(), settingsPath, &error))
        std::fprintf(stderr, "kinemo: settings not saved: %s\n", error.c_str());
    return status;
}
