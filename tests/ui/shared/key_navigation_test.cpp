// Enter and Esc in a small dialog driven offscreen.
#include "ui/key_navigation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace brendok {
namespace {

// Nume, Cant, Tip, Data, Note, Parola, then the buttons; Enter in Parola presses Intra.
struct Form {
    // Declared first because the widgets below take its address as their parent while the members
    // are initialised in order. The dialog owns them and deletes them with itself.
    QDialog dialog;
    // Qt's tab order follows the order of creation, so the order of these members is the order in
    // which Enter is expected to walk through the fields. Moving one changes the expected targets
    // in the tests.
    QLineEdit* name = new QLineEdit(&dialog);
    QSpinBox* quantity = new QSpinBox(&dialog);
    QComboBox* kind = new QComboBox(&dialog);
    QDateEdit* date = new QDateEdit(&dialog);
    QPlainTextEdit* notes = new QPlainTextEdit(&dialog);
    QLineEdit* password = new QLineEdit(&dialog);
    QPushButton* enter = new QPushButton("Intra", &dialog);
    QPushButton* ok = new QPushButton("OK", &dialog);
    int entered = 0;
    int okClicked = 0;

    Form() {
        dialog.setObjectName("Dialog");
        name->setObjectName("Nume");
        quantity->setObjectName("Cant");
        kind->setObjectName("Tip");
        kind->addItems({"Persoana fizica", "Persoana juridica"});
        date->setObjectName("Data");
        notes->setObjectName("Note");
        password->setObjectName("Parola");
        password->setEchoMode(QLineEdit::Password);
        enter->setObjectName("IntraBut");
        ok->setObjectName("OkBut");
        // A QDialog presses its default button when Enter reaches it unhandled. Having one here
        // lets okClicked tell whether Enter was really caught on its way or slipped through to the
        // dialog.
        ok->setDefault(true);
        int y = 5;
        // The casts give the braced list one element type, without which the loop does not
        // compile. Rows start at 5 and step by 28, so the eighth begins at 5 + 7 * 28 = 201 and
        // ends inside the 260 pixels set below.
        for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(quantity),
                           static_cast<QWidget*>(kind), static_cast<QWidget*>(date),
                           static_cast<QWidget*>(notes), static_cast<QWidget*>(password),
                           static_cast<QWidget*>(enter), static_cast<QWidget*>(ok)}) {
            w->setGeometry(5, y, 150, 24);
            y += 28;
        }
        QObject::connect(enter, &QPushButton::clicked, [this] { ++entered; });
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicked; });
        // Called once the children stand in place and before the dialog is shown; the password
        // field then gets its own rule, so Enter there presses a button where the other line edit
        // moves on.
        InstallEnterEscNavigation(&dialog);
        SetEnterPresses(password, enter);
        dialog.resize(200, 260);
        dialog.show();
    }
};

TEST(KeyNavigation, EnterInAFieldMovesToTheNextControl) {
    struct Case {
        const char* from;
        Qt::Key key;
        const char* to;
    };
    // Both Enter keys are covered: Key_Return is the main one, Key_Enter the one on the keypad.
    // The walk stops at Note, since a text area keeps Enter for itself.
    const Case cases[] = {
        {"Nume", Qt::Key_Return, "Cant"}, {"Cant", Qt::Key_Return, "Tip"},
        {"Tip", Qt::Key_Return, "Data"},  {"Data", Qt::Key_Enter, "Note"},
        {"Nume", Qt::Key_Enter, "Cant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // A new form for each case starts the click counters at zero and leaves no focus behind
        // from the case before.
        Form form;
        auto* from = form.dialog.findChild<QWidget*>(c.from);
        from->setFocus();
        // Without this check a field that refused the focus would make the comparison after the
        // key meaningless.
        ASSERT_EQ(form.dialog.focusWidget(), from);
        QTest::keyClick(from, c.key);
        EXPECT_EQ(form.dialog.focusWidget(), form.dialog.findChild<QWidget*>(c.to));
        EXPECT_TRUE(form.dialog.isVisible());
        EXPECT_EQ(form.okClicked, 0); // the default button did not fire
        EXPECT_EQ(form.entered, 0);
    }
}

TEST(KeyNavigation, EnterOnATickBoxMovesOnWithoutTickingIt) {
    QDialog dialog;
    auto* before = new QLineEdit(&dialog);
    auto* tick = new QCheckBox("Numerotare automata", &dialog);
    auto* after = new QLineEdit(&dialog);
    int y = 5;
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(tick),
                       static_cast<QWidget*>(after)}) {
        w->setGeometry(5, y, 180, 24);
        y += 28;
    }
    InstallEnterEscNavigation(&dialog);
    dialog.show();
    // Ticked before the key is sent, so a toggle by Enter would show up as an unticked box at the
    // end.
    tick->setChecked(true);
    tick->setFocus();
    QTest::keyClick(tick, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), after);
    EXPECT_TRUE(tick->isChecked());
}

TEST(KeyNavigation, EnterElsewhereKeepsItsUsualMeaning) {
    {
        Form form; // a new line in the notes
        form.notes->setFocus();
        // The letters around the Return prove that the line break went in at the cursor and that
        // typing carried on in the same field: a, Return, b gives "a\nb".
        QTest::keyClicks(form.notes, "a");
        QTest::keyClick(form.notes, Qt::Key_Return);
        QTest::keyClicks(form.notes, "b");
        EXPECT_EQ(form.notes->toPlainText(), "a\nb");
        EXPECT_EQ(form.dialog.focusWidget(), form.notes);
    }
    {
        Form form; // a focused button is pressed
        form.enter->setFocus();
        QTest::keyClick(form.enter, Qt::Key_Return);
        // Exactly one press: the navigation and the button's own handling of Enter must not both
        // click it.
        EXPECT_EQ(form.entered, 1);
    }
    {
        Form form; // a field that names a button presses it
        form.password->setFocus();
        QTest::keyClicks(form.password, "secret");
        QTest::keyClick(form.password, Qt::Key_Return);
        EXPECT_EQ(form.entered, 1);
        // Pressing the named button takes the place of moving on, so the focus stays in the
        // password field.
        EXPECT_EQ(form.dialog.focusWidget(), form.password);
        EXPECT_EQ(form.okClicked, 0);
    }
    {
        Form form; // Ctrl+Enter is left to the window
        form.name->setFocus();
        QTest::keyClick(form.name, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(form.dialog.focusWidget(), form.name);
    }
}

// The same key goes to a push button and a tool button in turn. Plain Return, keypad Enter and
// Space click each once, while Ctrl+Return clicks neither of them nor the default button.
TEST(KeyNavigation, EnterPressesAFocusedButtonThatIsNoDefault) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int clicks;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, 1},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, 0},
        {"Space", Qt::Key_Space, Qt::NoModifier, 1}, // as ever
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form form; // the program's buttons never take Enter by themselves
        auto* memo = new QPushButton("Memoreaza", &form.dialog);
        // With autoDefault off, QPushButton does not answer Enter by itself, so a click counted
        // here comes from the installed navigation.
        memo->setAutoDefault(false);
        auto* tool = new QToolButton(&form.dialog);
        int memoClicks = 0;
        int toolClicks = 0;
        QObject::connect(memo, &QPushButton::clicked, [&memoClicks] { ++memoClicks; });
        QObject::connect(tool, &QToolButton::clicked, [&toolClicks] { ++toolClicks; });
        // Children added to a dialog that is already visible stay hidden until shown, and a hidden
        // widget cannot take the focus.
        memo->show();
        tool->show();
        memo->setFocus();
        QTest::keyClick(memo, c.key, c.modifiers);
        tool->setFocus();
        QTest::keyClick(tool, c.key, c.modifiers);
        EXPECT_EQ(memoClicks, c.clicks);
        EXPECT_EQ(toolClicks, c.clicks);
        // An Enter that neither button used up would climb to the dialog and press OK, also in the
        // Ctrl+Return case, where no click is wanted.
        EXPECT_EQ(form.okClicked, 0);
        EXPECT_TRUE(form.dialog.isVisible());
    }
}

TEST(KeyNavigation, EnterOnAPickListChoosesTheCurrentRow) {
    struct Case {
        const char* name;
        int currentRow; // -1: none
        bool chooseShown;
        bool chooseEnabled;
        Qt::KeyboardModifiers modifiers;
        int chosen;
    };
    const Case cases[] = {
        {"a row", 1, true, true, Qt::NoModifier, 1},
        {"a row, keypad", 0, true, true, Qt::KeypadModifier, 1},
        {"empty list", -1, true, true, Qt::NoModifier, 0},
        {"no choosing", 1, false, true, Qt::NoModifier, 0},
        {"nothing to choose", 1, true, false, Qt::NoModifier, 0},
        {"Shift+Enter", 1, true, true, Qt::ShiftModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog; // a list window without the Enter-moves-on habit
        // The model has two rows, or none when the case asks for no current row; the "empty list"
        // case thus has nothing that could be chosen.
        QStandardItemModel model(c.currentRow >= 0 ? 2 : 0, 2);
        auto* list = new QTableView(&dialog);
        list->setModel(&model);
        auto* choose = new QPushButton("Am ales", &dialog);
        choose->setAutoDefault(false); // as the program's buttons
        choose->move(0, 120);
        int chosen = 0;
        // Stays -1 unless the button is clicked, so a case that expects no choice can check the
        // row as well as the count.
        int chosenRow = -1;
        QObject::connect(choose, &QPushButton::clicked, [&] {
            ++chosen;
            chosenRow = list->currentIndex().row();
        });
        ChooseOnEnter(list, choose);
        dialog.show();
        // Set after ChooseOnEnter() and after show(), so the button's state has to be looked at
        // when the key arrives and not when the two were joined. Hiding it before show() would
        // also work, but enabling and hiding late is what a window does while it runs.
        choose->setVisible(c.chooseShown);
        choose->setEnabled(c.chooseEnabled);
        if (c.currentRow >= 0)
            list->setCurrentIndex(model.index(c.currentRow, 1));
        list->setFocus();
        const Qt::Key key = c.modifiers == Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
        QTest::keyClick(list, key, c.modifiers);
        EXPECT_EQ(chosen, c.chosen);
        // The row is read inside the click, so this also shows that Enter did not move the current
        // row before choosing it.
        EXPECT_EQ(chosenRow, c.chosen > 0 ? c.currentRow : -1);
    }
}

TEST(KeyNavigation, EscClosesAsCancel) {
    // The tries start from different kinds of control, since a spin box, a combo box, a date field
    // or a text area could each keep Esc for itself.
    const char* const from[] = {"Nume", "Cant", "Tip", "Data", "Note", "OkBut"};
    for (const char* name : from) {
        SCOPED_TRACE(name);
        Form form;
        int rejected = 0;
        QObject::connect(&form.dialog, &QDialog::rejected, [&rejected] { ++rejected; });
        auto* w = form.dialog.findChild<QWidget*>(name);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(form.dialog.isVisible());
        // Rejected is also the result of a dialog that was never closed, so the signal's count is
        // what proves the cancel, and that it came once and not twice.
        EXPECT_EQ(rejected, 1);
        EXPECT_EQ(form.dialog.result(), QDialog::Rejected);
    }
}

// A bare QWidget has neither a reject() nor a default button, so here Esc has to close the window
// itself, while Enter moves on as in a dialog.
TEST(KeyNavigation, PlainWindowClosesOnEsc) {
    QWidget window;
    window.setObjectName("Fereastra");
    auto* field = new QLineEdit(&window);
    field->setObjectName("Camp");
    auto* next = new QLineEdit(&window);
    next->setObjectName("Urmator");
    next->move(0, 30);
    InstallEnterEscNavigation(&window);
    window.show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(window.focusWidget(), next);
    QTest::keyClick(next, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(KeyNavigation, OtherWindowsAreLeftAlone) {
    // Never touched by a key: it is there so that the navigation is installed on one window while
    // the keys go to another. The second dialog must still behave as plain Qt does.
    Form form;
    QDialog other;
    other.setObjectName("Alta");
    auto* field = new QLineEdit(&other);
    field->setObjectName("Camp");
    auto* button = new QPushButton("OK", &other);
    button->setObjectName("OkBut");
    button->setDefault(true);
    int clicked = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicked] { ++clicked; });
    other.show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(clicked, 1); // its own default button, as usual
    EXPECT_TRUE(form.dialog.isVisible());
}

} // namespace
} // namespace brendok
