/*
 * Shows engine messages through Qt: boxes titled with the application name, timed text in the
 * status bar, and notes sent to `onNote` once it is set.
 */
#include "app/message_box.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

void TMessageBoxes::ShowMessage(const std::string& text) {
    QMessageBox::information(owner_, QApplication::applicationName(), QString::fromStdString(text));
}

void TMessageBoxes::ShowStatus(const std::string& text) {
    // Does nothing when the owner is not a QMainWindow. 10000 ms is the ten seconds the text
    // stays.
    if (auto* main = qobject_cast<QMainWindow*>(owner_))
        main->statusBar()->showMessage(QString::fromStdString(text), 10000);
}

void TMessageBoxes::ShowNote(const std::string& text) {
    if (onNote)
        onNote(text);
    else
        rgUserMessages::ShowNote(text);
}
