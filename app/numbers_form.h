#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "editing/command_dialogs.h"

class QComboBox;
class QPushButton;
class TFloatSpinEdit;

// A small dialog of labelled numbers ("Smooth Weights": iterations and
// factor), each within its range, with "Ok" and "Cancel".
class TNumbersForm : public QDialog {
    Q_OBJECT
public:
    TNumbersForm(QWidget* parent, const std::string& caption,
                 const std::vector<rgNumberField>& fields);
    // The values shown now, in the fields' order.
    std::vector<double> Values() const;

    std::vector<TFloatSpinEdit*> Edits;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

// A dialog with one list to choose from ("Move Weights": the joint to move
// to), with "Ok" and "Cancel".
class TChoiceForm : public QDialog {
    Q_OBJECT
public:
    TChoiceForm(QWidget* parent, const std::string& caption, const std::string& label,
                const std::vector<std::string>& items, int index);

    QComboBox* ItemBox = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
