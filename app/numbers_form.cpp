/*
 * Builds two small modal forms. TNumbersForm makes one spin field per rgNumberField and reads the
 * fields back in the same order. TChoiceForm offers a single combo box. Both end with the shared
 * Ok/Cancel row.
 */
#include "app/numbers_form.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/float_spin_edit.h"
#include "widgets/ok_cancel_row.h"

TNumbersForm::TNumbersForm(QWidget* parent, const std::string& caption,
                           const std::vector<rgNumberField>& fields)
    : QDialog(parent) {
    setObjectName("TNumbersForm");
    setWindowTitle(QString::fromStdString(caption));
    setMinimumWidth(260);  // room for the caption in the title bar
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (size_t i = 0; i < fields.size(); ++i) {
        const rgNumberField& f = fields[i];
        auto* edit = new TFloatSpinEdit(this);
        // Fields are named NumberEdit1, NumberEdit2 and so on, in field order.
        edit->setObjectName(QString("NumberEdit%1").arg(i + 1));
        edit->setDecimals(f.decimals);
        edit->setRange(f.min, f.max);
        // The step follows the field's decimals but never drops below 0.01. For example, 0
        // decimals gives a step of 1, 1 decimal gives 0.1, and 3 decimals gives 0.01.
        edit->setSingleStep(f.decimals == 0 ? 1.0 : std::pow(10.0, -std::min(f.decimals, 2)));
        edit->setValue(f.value);
        form->addRow(QString::fromStdString(f.label), edit);
        Edits.push_back(edit);
    }
    column->addLayout(form);
    AddOkCancelRow(*this, *column, OkBtn, CancelBtn);
    // Focusing the first field and selecting its text lets typing replace the value at once. With
    // no fields, nothing is focused.
    if (!Edits.empty()) {
        Edits.front()->setFocus();
        Edits.front()->selectAll();
    }
}

std::vector<double> TNumbersForm::Values() const {
    std::vector<double> values;
    for (TFloatSpinEdit* edit : Edits) {
        // interpretText commits text still being typed, so a number typed just before pressing Ok
        // is counted.
        edit->interpretText();
        values.push_back(edit->value());
    }
    return values;
}

TChoiceForm::TChoiceForm(QWidget* parent, const std::string& caption, const std::string& label,
                         const std::vector<std::string>& items, int index)
    : QDialog(parent) {
    setObjectName("TChoiceForm");
    setWindowTitle(QString::fromStdString(caption));
    setMinimumWidth(260);
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QString::fromStdString(label), this));
    ItemBox = new QComboBox(this);
    ItemBox->setObjectName("ItemBox");
    for (const std::string& item : items) ItemBox->addItem(QString::fromStdString(item));
    // The given index picks the item shown when the dialog opens.
    ItemBox->setCurrentIndex(index);
    column->addWidget(ItemBox);
    AddOkCancelRow(*this, *column, OkBtn, CancelBtn);
}
