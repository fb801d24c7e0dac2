/*
 * Tests small dialogs and the colour picker button: typed numbers under a German locale, the
 * export frame boxes, range limits in the numbers form, the choice form's starting item, closing
 * the about box, and the picker's palette and further-colours callback. Each modal call is
 * preceded by a zero-delay timer whose body types and clicks once the dialog's loop is running.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "app/about_form.h"
#include "app/export_mesh_form.h"
#include "app/number_dialog.h"
#include "app/numbers_form.h"
#include <QComboBox>
#include "tests/app/qt_test_environment.h"
#include "widgets/color_picker_button.h"
#include "widgets/float_spin_edit.h"

namespace {

// Whatever the locale, "." is the separator and text is refused.
TEST(SmallDialogs, NumberDialogReadsNumbersAndRefusesText) {
    EnsureQtApplication();
    // German uses a comma as the decimal separator, so this shows that the dialog ignores the
    // locale. The saved default is put back at the end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TGetFloatForm dialog;
    // Rejected input leaves the default 24: "abc" is refused, Escape cancels, and empty text keeps
    // it. "2,5" yields 25 because its two digits remain, and an exponent is read, so "1e3" gives
    // 1000.
    const struct {
        const char* typed;
        Qt::Key key;
        double expected;
    } cases[] = {
        {"12.5", Qt::Key_Return, 12.5}, {"-3", Qt::Key_Enter, -3},
        {"abc", Qt::Key_Return, 24},    {"2,5", Qt::Key_Return, 25},  // the comma is refused
        {"7", Qt::Key_Escape, 24},      {"", Qt::Key_Return, 24},
        {"1e3", Qt::Key_Return, 1000},  {"0.0001", Qt::Key_Return, 0.0001},
    };
    for (const auto& c : cases) {
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.windowTitle(), "Frame Rate");
            EXPECT_EQ(dialog.FloatSpinEdit1->text(), "24");
            // Ctrl+A selects the shown default so the typed text replaces it.
            QTest::keyClick(dialog.FloatSpinEdit1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog.FloatSpinEdit1, c.typed);
            QTest::keyClick(dialog.FloatSpinEdit1, c.key);
        });
        EXPECT_DOUBLE_EQ(dialog.GetFloat(24, "Frame Rate"), c.expected) << c.typed;
    }
    // Cancel returns the default passed in, 30.
    QTimer::singleShot(0, [&] { dialog.Cancel_btn->click(); });
    EXPECT_EQ(dialog.GetFloat(30, ""), 30);
    EXPECT_EQ(dialog.Ok_btn->text(), "Ok");
    EXPECT_EQ(dialog.FloatSpinEdit1->singleStep(), 1.0);
    QLocale::setDefault(saved);
}

// The frame boxes pass what was typed on; Export keeps it within the frames.
TEST(SmallDialogs, ExportOptionsTakeAnyWholeFrameNumbers) {
    EnsureQtApplication();
    TExportMeshForm options;
    rgExportOptions chosen;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(options.windowTitle(), "Mesh Export");
        options.AnimChecker->click();
        // Each box gets focus and has its text selected, so the typed keys replace the defaults.
        for (QSpinBox* box : {options.StartEdit, options.EndEdit}) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        }
        // The x is refused, leaving -5. In "99999.5" the dot is refused and the digits join to
        // 999995, well beyond the 48 frames passed in.
        QTest::keyClicks(options.StartEdit, "-5x");
        QTest::keyClicks(options.EndEdit, "99999.5");
        options.OkBtn->click();
    });
    ASSERT_TRUE(options.Ask(48, chosen));
    EXPECT_TRUE(chosen.animation);
    EXPECT_EQ(chosen.firstFrame, -5);
    EXPECT_EQ(chosen.lastFrame, 999995);
    // Escape closes the dialog and Ask answers false.
    QTimer::singleShot(0, [&] { QTest::keyClick(&options, Qt::Key_Escape); });
    EXPECT_FALSE(options.Ask(48, chosen));
}

TEST(SmallDialogs, NumbersAndChoiceDialogsKeepToTheirRanges) {
    EnsureQtApplication();
    TNumbersForm numbers(nullptr, "Smooth Weights",
                         {{"Iterations:", 3, 1, 1000, 0}, {"Factor:", 0.5, 0, 1, 2}});
    EXPECT_EQ(numbers.windowTitle(), "Smooth Weights");
    ASSERT_EQ(numbers.Edits.size(), 2u);
    numbers.Edits[0]->setValue(20000);  // beyond the range: the largest it takes
    numbers.Edits[1]->setValue(0.25);
    EXPECT_EQ(numbers.Values(), (std::vector<double>{1000, 0.25}));
    // The last argument picks the starting item: index 1 is "Ankle".
    TChoiceForm choice(nullptr, "Move Weights", "Move the weights of Hip to:",
                       {"Knee", "Ankle"}, 1);
    EXPECT_EQ(choice.ItemBox->count(), 2);
    EXPECT_EQ(choice.ItemBox->currentText(), "Ankle");
}

TEST(SmallDialogs, AboutBoxNamesTheVersionAndClosesWithOkOrEscape) {
    EnsureQtApplication();
    TAboutForm about;
    EXPECT_EQ(about.windowTitle(), "About Kinemo");
    EXPECT_EQ(about.ProductName->text(), "Kinemo 1.3.4");
    EXPECT_TRUE(about.ProductName->font().bold());
    EXPECT_EQ(about.ProductName->font().pixelSize(), 24);
    EXPECT_TRUE(about.Libraries->text().contains("Lua 5.1"));
    // The first run is closed by Escape and the second by the OK button. Execute returns in both
    // cases.
    QTimer::singleShot(0, [&] { QTest::keyClick(&about, Qt::Key_Escape); });
    about.Execute();
    QTimer::singleShot(0, [&] { about.OkBtn->click(); });
    about.Execute();
    EXPECT_FALSE(about.isVisible());
}

TEST(ColorPicker, PaletteAndMoreColors) {
    EnsureQtApplication();
    TColorPickerButton picker;
    std::vector<QColor> chosen;
    QObject::connect(&picker, &TColorPickerButton::ColorChosen,
                     [&](const QColor& c) { chosen.push_back(c); });
    picker.SetColor(QColor(1, 2, 3, 4));
    EXPECT_EQ(picker.Color(), QColor(1, 2, 3));  // no alpha
    EXPECT_TRUE(chosen.empty());                 // showing is not choosing
    // The palette has 40 fixed cells. Cell 31 is (192, 192, 192), and clicking it both sets and
    // emits that colour.
    EXPECT_EQ(TColorPickerButton::Palette().size(), 40u);
    EXPECT_EQ(TColorPickerButton::Palette()[31], QColor(192, 192, 192));
    picker.PaletteCellClick(31);
    EXPECT_EQ(picker.Color(), QColor(192, 192, 192));
    // askMoreColors is the callback the button uses for further colours. It receives the current
    // colour, and an invalid QColor means cancel, which emits nothing.
    picker.askMoreColors = [](const QColor& current, QWidget*) {
        EXPECT_EQ(current, QColor(192, 192, 192));
        return QColor();  // cancelled
    };
    picker.MoreColorsClick();
    picker.askMoreColors = [](const QColor&, QWidget*) { return QColor(10, 20, 30); };
    picker.MoreColorsClick();
    // Only the palette click and the second further-colours call reached ColorChosen.
    EXPECT_EQ(chosen, (std::vector<QColor>{QColor(192, 192, 192), QColor(10, 20, 30)}));
    const QList<QAction*> items = picker.Popup()->actions();
    EXPECT_EQ(items.last()->text(), "More Colors ...");
}

}  // namespace
