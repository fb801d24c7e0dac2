/*
 * Implements the editor's command dialogs as Qt windows: message boxes, file dialogs, and the
 * bind-skin, mirror and export forms. The forms are created once in the constructor with the
 * parent window as their Qt parent. File dialogs return an empty string or list when cancelled.
 * The import and export dialogs turn a pipe-separated filter string into Qt filters through
 * QtFilters and report the chosen filter as an index into that list. The progress methods are
 * called in order: BeginWork creates or resets a single modal progress dialog, Working updates it
 * and pumps events, and EndWork hides it for the next use.
 */
#include "app/command_dialogs_qt.h"

#include <QComboBox>

#include <algorithm>

#include "app/number_dialog.h"
#include "app/numbers_form.h"
#include "widgets/float_spin_edit.h"

#include <QFileDialog>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QWidget>

#include "app/bind_skin_form.h"
#include "app/export_mesh_form.h"
#include "app/mirror_form.h"
#include "state/rg_state.h"

namespace {
// Qt name filter syntax: entries are separated by ";;", and each description carries its
// space-separated patterns in parentheses.
const char* const kSceneFilter = "Kinemo Scene (*.rig *.kmo);;All Files (*)";
}

// Entries are read in pairs, description then patterns, so a trailing unpaired entry is dropped.
// For example "a|*.x;*.y|b" gives only "a (*.x *.y)". Semicolons become spaces because Qt
// separates patterns with spaces.
QStringList QtFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // Descriptions often name their patterns already ("glTF 2.0 (*.gltf, *.glb)"):
        // Qt reads the last parentheses, so those give way to the pattern list.
        QString description = parts[i].trimmed();
        if (description.endsWith(')') && description.lastIndexOf(" (") > 0)
            description.truncate(description.lastIndexOf(" ("));
        out << description + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    }
    return out;
}

// Each form is made once with the parent as its Qt parent, so Qt deletes it together with that
// window.
TCommandDialogs::TCommandDialogs(QWidget& parent, const rgState& state)
    : parent_(parent), state_(state) {
    BindSkinForm = new TBindSkinForm(&parent);
    MirrorForm = new TMirrorForm(&parent);
    ExportMeshForm = new TExportMeshForm(&parent);
}

rgAnswer TCommandDialogs::AskSaveChanges(const std::string& caption) {
    const auto answer = QMessageBox::question(
        &parent_, QString::fromStdString(caption), "Scene has been modified! Save changes?",
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // Any result other than Yes or No is reported as Cancel, including a box closed without
    // pressing a button.
    return answer == QMessageBox::Yes  ? rgAnswer::Yes
           : answer == QMessageBox::No ? rgAnswer::No
                                       : rgAnswer::Cancel;
}

bool TCommandDialogs::AskMirrorAxes(bool& x, bool& y, bool& z) {
    return MirrorForm->Ask(x, y, z);
}

bool TCommandDialogs::AskBindSkin(rgBindSkinSettings& settings) {
    return BindSkinForm->Ask(settings);
}

std::string TCommandDialogs::AskOpenScene() {
    QFileDialog dialog(&parent_, "Load Scene");
    dialog.setNameFilter(kSceneFilter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("rig");
    // value(0) yields an empty string rather than an out-of-range read if nothing was selected.
    return dialog.exec() ? dialog.selectedFiles().value(0).toStdString() : std::string();
}

std::string TCommandDialogs::AskSaveScene() {
    QFileDialog dialog(&parent_, "Save Scene");
    dialog.setNameFilter("Kinemo Scene (*.kmo *.rig);;All Files (*)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("rig");
    return dialog.exec() ? dialog.selectedFiles().value(0).toStdString() : std::string();
}

std::vector<std::string> TCommandDialogs::AskImportFiles(const std::string& filter,
                                                         int& chosenFilter) {
    QFileDialog dialog(&parent_, "Import");
    const QStringList filters = QtFilters(filter);
    dialog.setNameFilters(filters);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    std::vector<std::string> paths;
    if (!dialog.exec()) return paths;
    // indexOf gives -1 when the selected filter text is not in the list, and max turns that into
    // 0. On cancel the method returns before this line, so chosenFilter keeps the caller's value.
    chosenFilter = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    for (const QString& path : dialog.selectedFiles()) paths.push_back(path.toStdString());
    return paths;
}

std::string TCommandDialogs::AskExportFile(const std::string& filter, int& chosenFilter) {
    QFileDialog dialog(&parent_, "Export");
    const QStringList filters = QtFilters(filter);
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A cancelled dialog returns an empty path and leaves chosenFilter unchanged.
    if (!dialog.exec()) return {};
    chosenFilter = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return dialog.selectedFiles().value(0).toStdString();
}

bool TCommandDialogs::AskExportOptions(rgExportOptions& options) {
    // The total frame count is read from the shared state at each call, so the form sees the
    // scene's current length.
    return ExportMeshForm->Ask(state_.totalFrames, options);
}

std::string TCommandDialogs::AskScriptFile() {
    QFileDialog dialog(&parent_, "Run Script ...");
    dialog.setNameFilter("Scripts (*.lua)");
    dialog.setDefaultSuffix("lua");
    dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.exec() ? dialog.selectedFiles().value(0).toStdString() : std::string();
}

bool TCommandDialogs::AskNumber(const std::string& caption, double& value) {
    TGetFloatForm dialog(&parent_);
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.FloatSpinEdit1->setValue(value);
    // The old value is selected and focused, so typing replaces it at once.
    dialog.FloatSpinEdit1->selectAll();
    dialog.FloatSpinEdit1->setFocus();
    if (dialog.exec() != QDialog::Accepted) return false;
    // Commits text still being typed before the value is read. On cancel the method returns
    // earlier, so value keeps its input.
    dialog.FloatSpinEdit1->interpretText();
    value = dialog.FloatSpinEdit1->value();
    return true;
}

bool TCommandDialogs::AskNumbers(const std::string& caption, std::vector<rgNumberField>& fields) {
    TNumbersForm dialog(&parent_, caption, fields);
    if (dialog.exec() != QDialog::Accepted) return false;
    const std::vector<double> values = dialog.Values();
    // Only as many values as both lists hold are copied back; any extra fields keep their previous
    // values.
    for (size_t i = 0; i < fields.size() && i < values.size(); ++i) fields[i].value = values[i];
    return true;
}

bool TCommandDialogs::AskChoice(const std::string& caption, const std::string& label,
                                const std::vector<std::string>& items, int& index) {
    TChoiceForm dialog(&parent_, caption, label, items, index);
    if (dialog.exec() != QDialog::Accepted) return false;
    // index is overwritten even when the result is -1 (no current item, as with an empty list). An
    // accepted dialog without a selection then still returns false.
    index = dialog.ItemBox->currentIndex();
    return index >= 0;
}

void TCommandDialogs::BeginWork(const std::string& caption) {
    // The dialog is created on first use and reused afterwards. Its range 0..1000 makes the value
    // per mille of the work. Auto-close and auto-reset are off, so reaching the maximum neither
    // hides nor resets it before EndWork.
    if (!WorkDialog) {
        WorkDialog = new QProgressDialog(&parent_);
        WorkDialog->setObjectName("WorkDialog");
        WorkDialog->setWindowTitle("Kinemo");
        WorkDialog->setWindowModality(Qt::ApplicationModal);
        WorkDialog->setMinimumDuration(0);
        WorkDialog->setAutoClose(false);
        WorkDialog->setAutoReset(false);
        WorkDialog->setRange(0, 1000);
    }
    WorkDialog->setLabelText(QString::fromStdString(caption));
    // reset clears the cancelled flag left by a previous run, so an old Cancel cannot stop new
    // work. processEvents lets the dialog paint before the caller's work blocks the event loop.
    WorkDialog->reset();
    WorkDialog->setValue(0);
    WorkDialog->show();
    QApplication::processEvents();
}

bool TCommandDialogs::Working(float share) {
    // Without a visible dialog (never begun, or already ended) the work simply continues.
    if (!WorkDialog || !WorkDialog->isVisible()) return true;
    // The share is clamped before scaling: 0.25 becomes 250, and 1.5 becomes 1000. Pumping events
    // here is what lets a Cancel click be seen, after which every call returns false.
    WorkDialog->setValue(static_cast<int>(std::clamp(share, 0.0f, 1.0f) * 1000));
    QApplication::processEvents();
    return !WorkDialog->wasCanceled();
}

void TCommandDialogs::EndWork() {
    // Hidden rather than deleted, so the next BeginWork reuses the same dialog.
    if (WorkDialog) WorkDialog->hide();
}
