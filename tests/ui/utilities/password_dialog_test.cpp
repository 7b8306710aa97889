// The new-password dialog, shown modally and typed into as a user would: what comes back, and
// what it refuses.
#include "ui/utilities/password_dialog.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::Type;
using test::WhenModal;

class PasswordDialogTest : public test::WindowTest {
protected:
    // Opens the dialog, types `typed` into PassN and presses "&Memoreaza"; a refused password
    // leaves the dialog open, and "&Renunt" then closes it.
    bool ask(const QString& typed) {
        // The steps must be queued before AskNewPassword, which does not return until the dialog
        // closes; the zero timer behind WhenModal then fires inside the dialog's own event loop.
        WhenModal([typed](QWidget* w) {
            Type(w, "PassN", typed);
            Click(w, "MemoBut");
            if (w->isVisible())
                Click(w, "CloseBut");
        });
        return dialog.AskNewPassword();
    }

    // One dialog serves every ask of a test, so whatever an earlier ask left behind would show in
    // the next.
    PasswordDialog dialog{ctx};
};

// Blanks typed at the ends are dropped, while a blank that comes from a quote stays: "  ab  "
// loses its outer blanks, but "ab" in quotes gives " AB " with one on each side. Inside the text a
// run of blanks and quotes shrinks to a single blank.
TEST_F(PasswordDialogTest, WhatIsTypedComesBackCleanedInCapitals) {
    const struct {
        const char* name;
        QString typed;
        QString password;
    } cases[] = {
        {"SmallLetters", "parola1", "PAROLA1"},
        {"QuotesBecomeBlanks", "a\"b\"c", "A B C"},
        {"BlanksRunTogether", "  ab  \"  cd   ", "AB CD"},
        {"ALeadingQuoteLeavesABlank", "\"ab\"", " AB "},
        {"FortyCharactersAtMost", QString(45, 'x'), QString(40, 'X')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The prompter gathers problems across the loop; emptying it makes the last check speak
        // for this case alone.
        prompter.problems.clear();
        EXPECT_TRUE(ask(c.typed));
        EXPECT_EQ(dialog.newPassword(), c.password);
        EXPECT_TRUE(prompter.problems.empty());
    }
}

TEST_F(PasswordDialogTest, NothingButBlanksIsRefusedAtTheField) {
    for (const QString& typed : {QString(), QString("    ")}) {
        SCOPED_TRACE(typed.toStdString());
        prompter.problems.clear();
        bool stayedOpen = false;
        // Capturing locals by reference holds because the steps run inside AskNewPassword below,
        // while `stayedOpen` and `typed` are still in scope.
        WhenModal([&](QWidget* w) {
            Type(w, "PassN", typed);
            Click(w, "MemoBut");
            stayedOpen = w->isVisible();
            // A refusal also empties the field, which the case of four blanks shows.
            EXPECT_EQ(Find<QLineEdit>(w, "PassN")->text(), "");
            Click(w, "CloseBut");
        });
        EXPECT_FALSE(dialog.AskNewPassword());
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(prompter.problems.size(), 1u);
        EXPECT_EQ(prompter.problems[0].text, "Nu ati scris nicio parola!");
        EXPECT_EQ(prompter.problems[0].controlName, "PassN");
    }
}

TEST_F(PasswordDialogTest, OpensEmptyAndFocusedAndEnterMovesOn) {
    // An accepted password first, so that the empty field checked below means the dialog was
    // cleared and not merely new.
    ASSERT_TRUE(ask("vechea"));
    WhenModal([](QWidget* w) {
        EXPECT_EQ(w->objectName(), "TEditPassF");
        EXPECT_EQ(w->windowTitle(), "Schimbare parola");
        EXPECT_EQ(Find<QLabel>(w, "Label1")->text(), "Parola noua");
        EXPECT_EQ(Find<QPushButton>(w, "MemoBut")->text(), "&Memoreaza");
        EXPECT_EQ(Find<QPushButton>(w, "CloseBut")->text(), "&Renunt");
        auto* passN = Find<QLineEdit>(w, "PassN");
        EXPECT_EQ(passN->text(), "") << "the password asked for before is not offered again";
        EXPECT_EQ(w->focusWidget(), passN);
        EXPECT_EQ(passN->echoMode(), QLineEdit::Password) << "a password is never shown";
        QTest::keyClicks(passN, "noua");
        QTest::keyClick(passN, Qt::Key_Return); // moves on, does not accept
        EXPECT_TRUE(w->isVisible());
        // A failed ASSERT leaves only this lambda; WhenModal then rejects the dialog, and
        // AskNewPassword returns false instead of hanging.
        ASSERT_NE(w->focusWidget(), nullptr);
        EXPECT_EQ(w->focusWidget()->objectName(), "MemoBut");
        // The second Return goes to the focused button and presses it, which is what accepts the
        // password.
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(dialog.AskNewPassword());
    EXPECT_EQ(dialog.newPassword(), "NOUA");
}

TEST_F(PasswordDialogTest, EscAndRenuntAcceptNothing) {
    for (const char* how : {"Esc", "CloseBut"}) {
        SCOPED_TRACE(how);
        WhenModal([how](QWidget* w) {
            Type(w, "PassN", "secret");
            // The std::string makes this a comparison of text; two const char pointers would be
            // compared by address.
            if (std::string(how) == "Esc")
                QTest::keyClick(Find<QLineEdit>(w, "PassN"), Qt::Key_Escape);
            else
                Click(w, "CloseBut");
            // Checked inside the steps, since WhenModal itself would close a dialog left open
            // right after them.
            EXPECT_FALSE(w->isVisible());
        });
        EXPECT_FALSE(dialog.AskNewPassword());
    }
    EXPECT_TRUE(prompter.problems.empty());
}

} // namespace
} // namespace brendok
