/*
 * Drives the password dialog through its child widgets, found by object name, and checks the
 * optional string it leaves behind. Confirming stores the typed text, even an empty one, while
 * closing leaves std::nullopt, so the two outcomes can be told apart. The outcome is read through
 * open() followed by answer(), and also through Ask(), which returns it directly.
 */
#include "ui/app/password_prompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace brendok {
namespace {

// findChild gives null when no line edit has this object name. The first test asserts that it
// exists; the others use the result directly.
QLineEdit* Field(PasswordPrompt& p) {
    return p.findChild<QLineEdit*>("Edit1");
}
QPushButton* Button(PasswordPrompt& p, const char* name) {
    return p.findChild<QPushButton*>(name);
}

TEST(PasswordPrompt, ShowsItsTextsAndHidesWhatIsTyped) {
    PasswordPrompt p;
    EXPECT_EQ(p.objectName(), "TForm5");
    EXPECT_EQ(p.windowTitle(), "Autentificare");
    ASSERT_NE(p.findChild<QLabel*>("Label1"), nullptr);
    EXPECT_EQ(p.findChild<QLabel*>("Label1")->text(), "Introduceti parola");
    QLineEdit* edit = Field(p);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // The masking character is a style hint, so the edit itself is passed along for its own style
    // to be asked about it.
    EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), '*');
    EXPECT_EQ(Button(p, "CheckBut")->text(), "&Verifica");
    EXPECT_EQ(Button(p, "CloseBut")->text(), "&Inchide");
}

TEST(PasswordPrompt, ConfirmsWithVerificaOrEnterAndClosesWithInchideOrEsc) {
    enum class Way { Verifica, Enter, Inchide, Esc };
    struct Case {
        const char* name;
        QString typed;
        Way way;
        std::optional<QString> answer;
    };
    const Case cases[] = {
        {"verifica", "secret", Way::Verifica, QString("secret")},
        {"enter keeps blanks", " pa rola ", Way::Enter, QString(" pa rola ")},
        {"enter on empty", "", Way::Enter, QString("")},
        {"inchide", "secret", Way::Inchide, std::nullopt},
        {"esc", "secret", Way::Esc, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new prompt for each case keeps one answer from leaking into the next.
        PasswordPrompt p;
        p.open();
        // Without this check a prompt that never opened would pass the EXPECT_FALSE below.
        ASSERT_TRUE(p.isVisible());
        QTest::keyClicks(Field(p), c.typed);
        switch (c.way) {
        case Way::Verifica:
            QTest::mouseClick(Button(p, "CheckBut"), Qt::LeftButton);
            break;
        case Way::Enter:
            QTest::keyClick(Field(p), Qt::Key_Return);
            break;
        case Way::Inchide:
            QTest::mouseClick(Button(p, "CloseBut"), Qt::LeftButton);
            break;
        case Way::Esc:
            QTest::keyClick(Field(p), Qt::Key_Escape);
            break;
        }
        EXPECT_FALSE(p.isVisible());
        EXPECT_EQ(p.answer(), c.answer);
    }
}

TEST(PasswordPrompt, FieldIsEmptiedEachTimeItOpens) {
    PasswordPrompt p;
    p.open();
    QTest::keyClicks(Field(p), "secret");
    QTest::mouseClick(Button(p, "CheckBut"), Qt::LeftButton);
    ASSERT_EQ(p.answer(), QString("secret"));
    // The same object is opened again, so text or an answer left over from the first round would
    // show here.
    p.open();
    EXPECT_EQ(Field(p)->text(), "");
    EXPECT_EQ(p.answer(), std::nullopt) << "no outcome until it closes again";
    QTest::mouseClick(Button(p, "CloseBut"), Qt::LeftButton);
    EXPECT_EQ(p.answer(), std::nullopt);
}

TEST(PasswordPrompt, AskReturnsWhatWasConfirmed) {
    PasswordPrompt p;
    // Ask() blocks until the prompt closes, so the typing is queued first and runs from the event
    // loop once it is waiting.
    QTimer::singleShot(0, &p, [&] {
        QTest::keyClicks(Field(p), "parol");
        Field(p)->insert("ă"); // QTest types ASCII only
        // Key_Enter is the keypad key; the table above covers Key_Return.
        QTest::keyClick(Field(p), Qt::Key_Enter);
        if (p.isVisible()) // keeps a failure from waiting forever
            p.reject();
    });
    EXPECT_EQ(p.Ask(), QString("parolă"));
    QTimer::singleShot(0, &p, [&] {
        EXPECT_EQ(Field(p)->text(), "");
        QTest::mouseClick(Button(p, "CloseBut"), Qt::LeftButton);
        if (p.isVisible())
            p.reject();
    });
    EXPECT_EQ(p.Ask(), std::nullopt);
}

} // namespace
} // namespace brendok
