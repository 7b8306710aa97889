// The numeric edit driven key by key offscreen, with the beeps counted.
#include "ui/numeric_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace brendok {
namespace {

// Both markers are negative so that they can't clash with a real caret index; start() takes any
// other value as the position itself, 0 being before the first character.
constexpr int kAll = -1; // start with the whole text selected
constexpr int kEnd = -2; // start with the caret after the text

// One edit under test in its own window, with its beeps counted. The window owns the edit and
// deletes it, so the raw pointer needs no delete. window has to stay declared above edit: members
// are initialised in declaration order, and the edit is built with the window as its parent.
struct Field {
    QWidget window;
    NumericEdit* edit = new NumericEdit(&window);
    int beeps = 0;

    Field(int maskInt, int maskZec) {
        edit->setMaskInt(maskInt);
        edit->setMaskZec(maskZec);
        // The callback holds this, so it counts into this very Field. start() doesn't reset the
        // counter: a test that calls start() several times sees the running total.
        edit->setBeeper([this] { ++beeps; });
        edit->setGeometry(5, 5, 120, 24);
        window.resize(130, 34);
        window.show();
    }

    void start(const QString& text, int cursor) {
        edit->setText(text);
        if (cursor == kAll)
            edit->selectAll();
        else
            edit->setCursorPosition(cursor == kEnd ? int(text.size()) : cursor);
    }

    // '<' Backspace, '~' Delete, '[' Home, ']' End, '{' Left; anything else is typed.
    void press(const QString& keys) {
        // The keys go one at a time, so each acts on the text and caret left by the one before.
        // With "{5]9" on "12" and the caret at the end: Left puts the caret between 1 and 2, 5
        // gives "152", End moves past the 2, 9 gives "1529".
        for (QChar c : keys) {
            switch (c.unicode()) {
            case u'<':
                QTest::keyClick(edit, Qt::Key_Backspace);
                break;
            case u'~':
                QTest::keyClick(edit, Qt::Key_Delete);
                break;
            case u'[':
                QTest::keyClick(edit, Qt::Key_Home);
                break;
            case u']':
                QTest::keyClick(edit, Qt::Key_End);
                break;
            case u'{':
                QTest::keyClick(edit, Qt::Key_Left);
                break;
            default:
                QTest::keyClicks(edit, QString(c));
            }
        }
    }
};

// One row of the table; the initialisers below rely on this member order. The size of maskInt
// limits the integer digits and a negative one also allows a minus, which isn't counted as a
// digit; maskZec limits the decimals. With both at zero there is no digit limit. beeps is the
// total for the whole key sequence, not per key.
struct KeyCase {
    const char* name;
    int maskInt;
    int maskZec;
    int maxLength;
    const char* start;
    int cursor;
    const char* keys;
    const char* expected;
    int beeps;
};

// Some rows, traced. ".345" after "12": the separator, 3 and 4 go in, the 5 would be a third
// decimal and beeps. Backspace in "123.45" at caret 4 would remove the separator and leave five
// integer digits where three are allowed. Backspace in "100" at caret 1 would leave "00". A "."
// over a fully selected "123" with no decimals allowed is refused, but the selection is already
// gone, so the text ends up empty with one beep.
const KeyCase kKeyCases[] = {
    {"digits replace a lone zero", 8, 2, 0, "0", kEnd, "12", "12", 0},
    {"selection goes before the key", 8, 2, 0, "123", kAll, "5", "5", 0},
    {"letter beeps", 8, 2, 0, "12", kEnd, "a", "12", 1},
    {"comma is not the separator", 8, 2, 0, "12", kEnd, ",", "12", 1},
    {"decimals up to the mask", 8, 2, 0, "12", kEnd, ".345", "12.34", 1},
    {"second separator refused", 8, 2, 0, "1.5", kEnd, ".", "1.5", 1},
    {"no separator without decimals", 3, 0, 0, "12", kEnd, ".", "12", 1},
    {"separator at the start", 3, 2, 0, "12", 0, ".", ".12", 0},
    {"separator leaving too many decimals", 8, 2, 0, "1234", 1, ".", "1234", 1},
    {"integer digits limited", 3, 0, 0, "0", kEnd, "1234", "123", 1},
    {"integer limit with decimals", 3, 2, 0, "123.4", 0, "9", "123.4", 1},
    {"minus refused for positive mask", 3, 0, 0, "12", 0, "-", "12", 1},
    {"minus in front when allowed", -3, 0, 0, "12", 0, "-", "-12", 0},
    {"minus after leading zero empties", -3, 2, 0, "0.5", 1, "-", "-", 0},
    {"minus replaces zero", -3, 0, 0, "0", kEnd, "-5", "-5", 0},
    {"minus elsewhere refused", -3, 0, 0, "12", kEnd, "-", "12", 1},
    {"second minus refused", -3, 0, 0, "-12", 0, "-", "-12", 1},
    {"key before minus refused", -3, 0, 0, "-12", 0, "5", "-12", 1},
    {"separator before minus refused", -3, 2, 0, "-12", 0, ".", "-12", 1},
    {"minus not counted as digit", -3, 0, 0, "0", kEnd, "-1234", "-123", 1},
    {"zero before digit refused", 8, 2, 0, "5", 0, "0", "5", 1},
    {"zero after minus before digit refused", -3, 0, 0, "-5", 1, "0", "-5", 1},
    {"zero before separator taken", 8, 2, 0, ".5", 0, "0", "0.5", 0},
    {"double zero refused", 8, 2, 0, "0.5", 0, "0", "0.5", 1},
    {"zero after zero and separator", 8, 2, 0, "0", kEnd, ".05", "0.05", 0},
    {"backspace single char gives zero", 8, 2, 0, "7", kEnd, "<", "0", 0},
    {"backspace then digit", 8, 2, 0, "7", kEnd, "<4", "4", 0},
    {"backspace removes digits", 8, 2, 0, "12.5", kEnd, "<<", "12", 0},
    {"backspace over limit refused", 3, 2, 0, "123.45", 4, "<", "123.45", 1},
    {"backspace leaving double zero refused", 8, 0, 0, "100", 1, "<", "100", 1},
    {"backspace at start of negative refused", -3, 0, 0, "-5", 0, "<", "-5", 1},
    {"backspace on selection empties", 8, 2, 0, "12.5", kAll, "<", "", 0},
    {"delete key ignored", 8, 2, 0, "123", 0, "~~", "123", 0},
    {"refused key still drops selection", 3, 0, 0, "123", kAll, ".", "", 1},
    {"no limit with both masks zero", 0, 0, 0, "0", kEnd, "-12345678901", "-12345678901", 0},
    {"max length stops typing", 8, 2, 3, "0", kEnd, "1234", "123", 1},
    {"caret keys move", 8, 2, 0, "12", kEnd, "{5]9", "1529", 0},
    {"home then type", 8, 2, 0, "12", kEnd, "[3", "312", 0},
};

TEST(NumericEditKeys, TableOfKeySequences) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        // A new Field for each row, so that neither text, masks nor beeps carry over from the row
        // before.
        Field field(c.maskInt, c.maskZec);
        // A zero marks a row without a length limit of its own and must not be passed on as a
        // limit of zero characters.
        if (c.maxLength > 0)
            field.edit->setMaxLength(c.maxLength);
        field.start(QString::fromLatin1(c.start), c.cursor);
        field.press(QString::fromLatin1(c.keys));
        // Converted to std::string so that the contents are compared with the const char*, and a
        // failure prints readable text.
        EXPECT_EQ(field.edit->text().toStdString(), c.expected);
        EXPECT_EQ(field.beeps, c.beeps);
    }
}

TEST(NumericEditControl, EnteringSelectsEverything) {
    Field field(8, 2);
    field.start("123.4", 0);
    // The event is sent straight to the edit, so the test doesn't depend on the platform really
    // giving it the focus. The caret starts at 0 with nothing selected, so the selection found
    // afterwards comes from this event.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(field.edit, &focus);
    EXPECT_EQ(field.edit->selectedText(), "123.4");
    field.press("9");
    EXPECT_EQ(field.edit->text(), "9");
}

TEST(NumericEditControl, ReadsValues) {
    struct Row {
        const char* text;
        double value;
        std::int64_t hundredths;
    };
    // Hundredths are cut, not rounded: "1.999" gives 199. Incomplete input still has a value: "-"
    // is 0 and "7." is 7. The last row reads as 1e20, but its hundredths, 1e22, don't fit in 64
    // bits (about 9.2e18 at most), and the result is then 0.
    const Row rows[] = {{"", 0, 0},
                        {"0", 0, 0},
                        {"-", 0, 0},
                        {".5", 0.5, 50},
                        {"-.5", -0.5, -50},
                        {"12.34", 12.34, 1234},
                        {"7.", 7, 700},
                        {"-3.1", -3.1, -310},
                        {"1.999", 1.999, 199},
                        {"05", 5, 500},
                        {"12345678.99", 12345678.99, 1234567899},
                        {"abc", 0, 0},
                        {"99999999999999999999", 1e20, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_DOUBLE_EQ(NumericEdit::ValueOf(QString::fromLatin1(row.text)), row.value);
        EXPECT_EQ(NumericEdit::Value100Of(QString::fromLatin1(row.text)), row.hundredths);
    }
}

// The mask check on a whole text, without a widget. Empty text fits, as does any length when both
// masks are zero. "-00" is within three digits yet fails for its double zero, while "-123" fits
// because the minus takes up no digit.
TEST(NumericEditControl, MaskTest) {
    EXPECT_TRUE(NumericEdit::FitsMasks(u"", 3, 0));
    EXPECT_FALSE(NumericEdit::FitsMasks(u"-00", -3, 0));
    EXPECT_TRUE(NumericEdit::FitsMasks(u"-123", -3, 0));
    EXPECT_FALSE(NumericEdit::FitsMasks(u"1234", 3, 2));
    EXPECT_TRUE(NumericEdit::FitsMasks(u"123.45", 3, 2));
    EXPECT_FALSE(NumericEdit::FitsMasks(u"123.456", 3, 2));
    EXPECT_TRUE(NumericEdit::FitsMasks(u"99999999999", 0, 0));
}

TEST(NumericEditControl, PasteFollowsTypingRules) {
    Field field(8, 2);
    field.start("0", kAll);
    EXPECT_TRUE(field.edit->pasteText(" 12.5 "));
    EXPECT_EQ(field.edit->text(), "12.5");
    EXPECT_EQ(field.beeps, 0);

    // A paste goes in whole or not at all. These three fail for a third decimal, a letter, and a
    // minus under a positive mask. Unlike a refused key, a refused paste leaves the selection in
    // place, so each call starts from the same state.
    field.start("12", kAll);
    EXPECT_FALSE(field.edit->pasteText("1.234"));
    EXPECT_FALSE(field.edit->pasteText("1a"));
    EXPECT_FALSE(field.edit->pasteText("-1"));
    EXPECT_EQ(field.edit->text(), "12");
    EXPECT_EQ(field.edit->selectedText(), "12");
    EXPECT_EQ(field.beeps, 3);

    // The caret is after "12", so the first paste makes exactly the eight digits allowed. The
    // second would make fourteen and is refused as a whole, not trimmed to fit; it adds the fourth
    // beep to the three above.
    QApplication::clipboard()->setText("345678");
    field.start("12", kEnd);
    QTest::keyClick(field.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.edit->text(), "12345678");
    QTest::keyClick(field.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.edit->text(), "12345678");
    EXPECT_EQ(field.beeps, 4);
}

TEST(NumericEditControl, OtherEditingShortcutsRefused) {
    Field field(8, 2);
    field.start("12.5", kEnd);
    // Ctrl+Backspace is refused with a beep even though a plain Backspace here would be accepted.
    QTest::keyClick(field.edit, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(field.edit->text(), "12.5");
    EXPECT_EQ(field.beeps, 1);

    field.start("12.5", kAll);
    QTest::keyClick(field.edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field.edit->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "12.5");
    EXPECT_EQ(field.edit->value100(), 0);
}

} // namespace
} // namespace brendok
