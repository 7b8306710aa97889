// The message dialog driven offscreen: captions, buttons and their places, answers, text.
#include "ui/dialog_prompter.h"
#include "ui/message_dialog.h"
#include "ui/problem_balloon.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace brendok {
namespace {

// The two arrays go together by index, and their order is the order in which the buttons take
// their places from left to right. OK comes last, after Renunt.
const char* const kButtonNames[4] = {"DaBut", "NuBut", "RenuntBut", "OkBut"};
const MessageButton kButtonBits[4] = {MessageButton::Yes, MessageButton::No, MessageButton::Cancel,
                                      MessageButton::Ok};

// Gives null when the dialog has no child button of that name.
QPushButton* Button(const QWidget& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(name);
}

// The places depend on how many buttons are shown and not on which. Each row is centred on nearly
// the same point: first and last x add up to 134 + 134 = 268 for one, 65 + 203 = 268 for two, 30 +
// 236 = 266 for three and 10 + 259 = 269 for four.
TEST(MessageDialog, ButtonPositionsSpreadEvenly) {
    struct Case {
        MessageButtons mask;
        std::vector<int> xs;
    };
    const Case cases[] = {
        {{}, {}},
        {MessageButton::Yes, {134}},
        {MessageButton::Ok, {134}},
        {MessageButton::Cancel, {134}},
        {kYesNo, {65, 203}},
        {MessageButton::Ok | MessageButton::Cancel, {65, 203}},
        {MessageButton::Yes | MessageButton::No | MessageButton::Cancel, {30, 133, 236}},
        {MessageButton::Yes | MessageButton::No | MessageButton::Ok, {30, 133, 236}},
        {MessageButton::Yes | MessageButton::No | MessageButton::Ok | MessageButton::Cancel,
         {10, 93, 176, 259}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask.toInt());
        EXPECT_EQ(ButtonPositions(c.mask), c.xs);
    }
}

TEST(MessageDialog, KindsSetCaptionIconAndBeep) {
    struct Case {
        MessageKind kind;
        const char* caption;
        QStyle::StandardPixmap icon;
        int beeps;
    };
    const Case cases[] = {
        {MessageKind::Warning, "Atentie !", QStyle::SP_MessageBoxWarning, 0},
        {MessageKind::Error, "Eroare", QStyle::SP_MessageBoxCritical, 1},
        {MessageKind::Information, "Informatie", QStyle::SP_MessageBoxInformation, 0},
        {MessageKind::Confirmation, "Confirmare", QStyle::SP_MessageBoxQuestion, 0},
    };
    // Collects the dark colour of each kind in the order of the cases, for the comparisons by
    // pairs after the loop.
    std::vector<QColor> bands;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const MessageStyle style = MessageStyleFor(c.kind);
        EXPECT_EQ(style.icon, c.icon);
        EXPECT_NE(style.light, style.dark);
        bands.push_back(style.dark);

        int beeps = 0;
        // The beep is a function handed to the dialog, so the test can count it instead of
        // sounding it. The dialog is never shown here: caption, icon and beep all have to come
        // from prepare().
        MessageDialog dialog(nullptr, [&beeps] { ++beeps; });
        dialog.prepare({"Titlul", {"Textul"}, MessageButton::Ok, c.kind, {}});
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        EXPECT_EQ(beeps, c.beeps);
        const QLabel* icon = dialog.findChild<QLabel*>("Icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->pixmap().isNull());
        // Keeps the icon inside the first 48 pixels from the left.
        EXPECT_LT(icon->geometry().right(), 48);
    }
    // the four kinds each have their own colours
    EXPECT_NE(bands[0], bands[1]);
    // With the line above, these cover the six pairs that four colours can form.
    EXPECT_NE(bands[0], bands[2]);
    EXPECT_NE(bands[0], bands[3]);
    EXPECT_NE(bands[1], bands[2]);
    EXPECT_NE(bands[1], bands[3]);
    EXPECT_NE(bands[2], bands[3]);
}

TEST(MessageDialog, ShownButtonsStandWhereTheyShould) {
    const MessageButtons masks[] = {MessageButton::Yes,
                                    MessageButton::Ok,
                                    kYesNo,
                                    MessageButton::Ok | MessageButton::Cancel,
                                    MessageButton::No | MessageButton::Cancel,
                                    MessageButton::Yes | MessageButton::No | MessageButton::Cancel,
                                    MessageButton::Yes | MessageButton::No | MessageButton::Ok |
                                        MessageButton::Cancel};
    for (MessageButtons mask : masks) {
        SCOPED_TRACE(mask.toInt());
        MessageDialog dialog;
        dialog.prepare({"Titlu", {"Un text"}, mask, MessageKind::Confirmation, {}});
        dialog.show();
        EXPECT_EQ(dialog.width(), MessageDialog::kClientWidth);
        // Equal limits mean that the user cannot resize the dialog.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);

        const std::vector<int> xs = ButtonPositions(mask);
        const int bandTop = dialog.height() - MessageDialog::kButtonBandHeight;
        // Counts the places used so far and moves on only for buttons in the mask. For OK with
        // Renunt the places are 65 and 203: Da and Nu are skipped, Renunt takes xs[0] = 65 and OK
        // takes xs[1] = 203.
        size_t k = 0;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(kButtonNames[i]);
            QPushButton* button = Button(dialog, kButtonNames[i]);
            ASSERT_NE(button, nullptr);
            if (!mask.testFlag(kButtonBits[i])) {
                // isVisible() is also false for children of a hidden dialog, so these checks mean
                // something only after show().
                EXPECT_FALSE(button->isVisible());
                continue;
            }
            ASSERT_TRUE(button->isVisible());
            const QRect r = button->geometry();
            EXPECT_EQ(r.x(), xs[k++]);
            EXPECT_EQ(r.size(), QSize(MessageDialog::kButtonWidth, MessageDialog::kButtonHeight));
            EXPECT_GE(r.top(), bandTop);
            EXPECT_LE(r.bottom(), dialog.height() - 1);
        }
        // No place may be left over, which would mean a button in the mask that was not shown.
        EXPECT_EQ(k, xs.size());
    }
}

// The first focus is not simply the leftmost button. With OK and Renunt, Renunt stands on the
// left, yet OK has the focus, so a hasty Enter does not cancel. Da comes before all others, and Nu
// comes before Renunt.
TEST(MessageDialog, ButtonTextsAndFirstFocus) {
    struct Case {
        MessageButtons mask;
        const char* focused;
    };
    const Case cases[] = {
        {MessageButton::Yes | MessageButton::No | MessageButton::Ok | MessageButton::Cancel,
         "DaBut"},
        {kYesNo, "DaBut"},
        {MessageButton::Ok, "OkBut"},
        {MessageButton::Ok | MessageButton::Cancel, "OkBut"},
        {MessageButton::No | MessageButton::Cancel, "NuBut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask.toInt());
        MessageDialog dialog;
        dialog.prepare({"Titlu", {"Text"}, c.mask, MessageKind::Warning, {}});
        dialog.show();
        EXPECT_EQ(dialog.focusWidget(), Button(dialog, c.focused));
    }
    MessageDialog dialog;
    dialog.prepare(
        {"Titlu",
         {"Text"},
         MessageButton::Yes | MessageButton::No | MessageButton::Ok | MessageButton::Cancel,
         MessageKind::Warning,
         {}});
    // The ampersand underlines the letter after it and makes it the button's Alt shortcut. The
    // test of the underlined letters below rests on D, N and R.
    EXPECT_EQ(Button(dialog, "DaBut")->text(), "&Da");
    EXPECT_EQ(Button(dialog, "NuBut")->text(), "&Nu");
    EXPECT_EQ(Button(dialog, "RenuntBut")->text(), "&Renunt");
    EXPECT_EQ(Button(dialog, "OkBut")->text(), "&OK");
}

// Leaving without a button, by Esc or by closing the window, answers Cancel even when no Renunt
// was offered, as in the Da and Nu case. A caller that asks a yes or no question must therefore be
// ready for Cancel too.
TEST(MessageDialog, ClickingOrEscapingGivesTheAnswer) {
    struct Case {
        MessageButtons mask;
        const char* press; // a button's name, or "Esc" / "Close"
        MessageAnswer result;
    };
    const Case cases[] = {
        {MessageButton::Yes | MessageButton::No | MessageButton::Ok | MessageButton::Cancel,
         "DaBut", MessageAnswer::Yes},
        {MessageButton::Yes | MessageButton::No | MessageButton::Ok | MessageButton::Cancel,
         "NuBut", MessageAnswer::No},
        {MessageButton::Yes | MessageButton::No | MessageButton::Ok | MessageButton::Cancel,
         "RenuntBut", MessageAnswer::Cancel},
        {MessageButton::Yes | MessageButton::No | MessageButton::Ok | MessageButton::Cancel,
         "OkBut", MessageAnswer::Ok},
        {MessageButton::Ok, "OkBut", MessageAnswer::Ok},
        {kYesNo, "Esc", MessageAnswer::Cancel},
        {MessageButton::Ok, "Esc", MessageAnswer::Cancel},
        {kYesNo, "Close", MessageAnswer::Cancel},
        {kYesNo, "Enter", MessageAnswer::Yes}, // the focused Da
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        MessageDialog dialog;
        dialog.prepare({"Titlu", {"Text"}, c.mask, MessageKind::Confirmation, {}});
        dialog.show();
        ASSERT_TRUE(dialog.isVisible());
        // Made a std::string so that the comparisons below look at the text and not at the
        // addresses of two literals.
        const std::string press = c.press;
        if (press == "Esc")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else if (press == "Enter")
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        else if (press == "Close")
            dialog.close();
        else
            QTest::mouseClick(Button(dialog, c.press), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        // The answer is read after the dialog has closed, so it has to outlive the closing.
        EXPECT_EQ(dialog.answer(), c.result);
    }
}

// A plain letter works like its Alt form, but only for a button that is shown: D does nothing when
// OK stands alone. Ctrl with the letter is not an answer either.
TEST(MessageDialog, TheUnderlinedLetterAnswersWithOrWithoutAlt) {
    struct Case {
        MessageButtons mask;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::optional<MessageAnswer> result; // none: the dialog stays open
    };
    const Case cases[] = {
        {kYesNo, Qt::Key_D, Qt::NoModifier, MessageAnswer::Yes},
        {kYesNo, Qt::Key_N, Qt::NoModifier, MessageAnswer::No},
        {kYesNo, Qt::Key_D, Qt::AltModifier, MessageAnswer::Yes},
        {kYesNo, Qt::Key_N, Qt::AltModifier, MessageAnswer::No},
        {MessageButton::Yes | MessageButton::No | MessageButton::Cancel, Qt::Key_R, Qt::NoModifier,
         MessageAnswer::Cancel},
        {MessageButton::Ok, Qt::Key_D, Qt::NoModifier, std::nullopt}, // no Da to answer with
        {kYesNo, Qt::Key_X, Qt::NoModifier, std::nullopt},
        {kYesNo, Qt::Key_D, Qt::ControlModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mask.toInt() << " " << c.key << " " << c.mods);
        // The empty function keeps the dialog silent.
        MessageDialog dialog(nullptr, [] {});
        dialog.prepare({"Titlu", {"Salvam?"}, c.mask, MessageKind::Confirmation, {}});
        dialog.show();
        dialog.activateWindow();
        // Alt shortcuts are delivered in the active window, so a key sent earlier could be lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(dialog.focusWidget(), c.key, c.mods);
        // A button's Alt letter clicks it as a mouse would, a moment later.
        if (c.result)
            (void)QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000);
        else
            QTest::qWait(200);
        // An empty result stands for "still open", so visibility must be the opposite of having
        // one. This check also covers a wait above that ran out, which is why its return value is
        // dropped there.
        EXPECT_EQ(dialog.isVisible(), !c.result);
        // Reading an empty optional is undefined, and an open dialog has no answer to compare.
        if (c.result) {
            EXPECT_EQ(dialog.answer(), *c.result);
        }
    }
}

// The lines are joined with a line break, and an empty one is kept: "" and "Mai jos" give "\nMai
// jos", so a caller can push the text down by one row.
TEST(MessageDialog, TextLinesTitleAndHeight) {
    struct Case {
        QStringList lines;
        const char* shown;
    };
    const Case cases[] = {
        {{"Un rand"}, "Un rand"},
        {{"Primul", "Al doilea"}, "Primul\nAl doilea"},
        {{"Primul", "Al doilea", "Al treilea"}, "Primul\nAl doilea\nAl treilea"},
        {{"", "Mai jos"}, "\nMai jos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        MessageDialog dialog;
        dialog.prepare({"Salvare", c.lines, MessageButton::Ok, MessageKind::Information, {}});
        const QLabel* text = dialog.findChild<QLabel*>("Text");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), c.shown);
        EXPECT_TRUE(text->alignment() & Qt::AlignHCenter);
        const QLabel* title = dialog.findChild<QLabel*>("Titlu");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Salvare");
        EXPECT_TRUE(title->font().bold());
        EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(Qt::white));
        // QRect counts its bottom as the last pixel row inside, so a band of that height ends at
        // the height minus 1.
        EXPECT_LE(title->geometry().bottom(), MessageDialog::kTitleBandHeight - 1);
    }

    // These three are prepared and never shown, so the height has to be worked out in prepare()
    // from the number of lines.
    MessageDialog one;
    one.prepare({"T", {"Un rand"}, MessageButton::Ok, MessageKind::Warning, {}});
    MessageDialog two;
    two.prepare({"T", {"Un rand", "Al doilea rand"}, MessageButton::Ok, MessageKind::Warning, {}});
    MessageDialog five;
    five.prepare({"T", {"1", "2", "3", "4", "5"}, MessageButton::Ok, MessageKind::Warning, {}});
    EXPECT_GT(two.height(), one.height());
    EXPECT_GT(five.height(), two.height());
}

// The dialog keeps its width and has to grow in height for the text. The samples strain it in
// different ways: a short line, one long paragraph that wraps, a path with a run of 180 letters
// and no space to wrap at, and fifteen short lines.
TEST(MessageDialog, TextIsNeverCutOff) {
    const QString words = QString("Factura nu poate fi emisa pentru acest abonat. ").repeated(12);
    const QString path = "/home/operator/" + QString("directorfoartelung").repeated(10) + ".dbf";
    const QStringList texts[] = {{"Scurt"},
                                 {words},
                                 {"Fisierul", path, "nu exista."},
                                 QStringList(15, QStringLiteral("rand"))};
    for (const QStringList& t : texts) {
        SCOPED_TRACE(t.join('|').toStdString());
        MessageDialog dialog;
        dialog.prepare({"Titlu", t, kYesNo, MessageKind::Confirmation, {}});
        dialog.show();
        const QLabel* text = dialog.findChild<QLabel*>("Text");
        const QRect box = text->geometry();
        // Measures the text again at the label's real width. The height of 100000 is just large
        // enough not to limit the result, so the rectangle tells what the text needs. A word that
        // cannot wrap makes it wider than the box, too many lines make it taller.
        const QRect needed = text->fontMetrics().boundingRect(
            QRect(0, 0, box.width(), 100000), Qt::AlignHCenter | Qt::TextWordWrap, text->text());
        EXPECT_LE(needed.width(), box.width());
        EXPECT_LE(needed.height(), box.height());
        EXPECT_GE(box.left(), 0);
        EXPECT_LE(box.right(), MessageDialog::kClientWidth - 1);
        // The text must also stay clear of its neighbours: below the title band and above the
        // button band.
        EXPECT_GE(box.top(), MessageDialog::kTitleBandHeight);
        EXPECT_LE(box.bottom(), dialog.height() - MessageDialog::kButtonBandHeight);
        EXPECT_EQ(dialog.width(), MessageDialog::kClientWidth);
    }
}

TEST(MessageDialog, CentredOnTheScreen) {
    MessageDialog dialog;
    dialog.prepare({"Titlu", {"Text"}, MessageButton::Ok, MessageKind::Warning, {}});
    dialog.show();
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Halving odd widths and heights rounds, so the centres may differ by 2 pixels, both
    // directions added together.
    EXPECT_LE((dialog.frameGeometry().center() - centre).manhattanLength(), 2);
}

// The clerk reads what failed and what to do; the engine's own text waits under "Detalii".
TEST(MessageDialog, TheEngineTextIsFoldedUnderDetails) {
    // An error whose last field holds the engine's text; that field is what brings the "Detalii"
    // button into view.
    const Message failure{"Eroare",
                          {"Abonatul nu a fost salvat!", "Discul este plin."},
                          MessageButton::Ok,
                          MessageKind::Error,
                          "/date/Abonati.dbf: write: No space left on device"};
    MessageDialog dialog(nullptr, [] {});
    dialog.prepare(failure);
    dialog.show();
    const auto* text = dialog.findChild<QLabel*>("Text");
    auto* details = dialog.findChild<QPlainTextEdit*>("Detalii");
    QPushButton* unfold = Button(dialog, "DetaliiBut");
    ASSERT_NE(details, nullptr);
    ASSERT_NE(unfold, nullptr);
    EXPECT_EQ(text->text(), "Abonatul nu a fost salvat!\nDiscul este plin.");
    EXPECT_TRUE(unfold->isVisible());
    EXPECT_FALSE(details->isVisible());
    // The extra button must not take the first focus, or Enter would unfold the details instead of
    // closing the message.
    EXPECT_EQ(dialog.focusWidget(), Button(dialog, "OkBut"));
    // Kept for the checks below: unfolding has to add height, and folding back has to return to
    // exactly this one.
    const int folded = dialog.height();

    QTest::mouseClick(unfold, Qt::LeftButton);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(details->toPlainText(), failure.details);
    EXPECT_GT(dialog.height(), folded);
    // The details open between the message and the button band. The dialog grows for them, and the
    // band with its buttons moves down along with the lower edge.
    EXPECT_GE(details->geometry().top(), text->geometry().bottom());
    EXPECT_LE(details->geometry().bottom(), dialog.height() - MessageDialog::kButtonBandHeight);
    EXPECT_GE(Button(dialog, "OkBut")->geometry().top(),
              dialog.height() - MessageDialog::kButtonBandHeight);

    QTest::mouseClick(unfold, Qt::LeftButton);
    EXPECT_FALSE(details->isVisible());
    EXPECT_EQ(dialog.height(), folded);

    // A message without details shows no such button, and a dialog used again folds them.
    dialog.prepare({"Salvare", {"Gata."}, MessageButton::Ok, MessageKind::Information, {}});
    // The dialog is still visible from before, so prepare() itself has to hide what the earlier
    // message used. One line in place of two and no details button then make it lower than the
    // folded height.
    EXPECT_FALSE(unfold->isVisible());
    EXPECT_FALSE(details->isVisible());
    EXPECT_LT(dialog.height(), folded);
}

// The prompter runs the dialog modally; the answer comes from a click made once it is up.
TEST(DialogPrompter, MesajRunsTheDialogAndReturnsTheClick) {
    struct Case {
        MessageButtons buttons;
        MessageKind kind;
        const char* press;
        MessageAnswer result;
        int beeps;
    };
    const Case cases[] = {
        {kYesNo, MessageKind::Confirmation, "NuBut", MessageAnswer::No, 0},
        {MessageButton::Ok, MessageKind::Error, "OkBut", MessageAnswer::Ok, 1},
        {MessageButton::Yes | MessageButton::No | MessageButton::Cancel, MessageKind::Warning,
         "RenuntBut", MessageAnswer::Cancel, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        int beeps = 0;
        DialogPrompter prompter([&beeps] { ++beeps; });
        bool clicked = false;
        // ask() does not return until the dialog is answered, so the click is queued first. A zero
        // timer fires as soon as the modal loop of ask() handles events, when the dialog is
        // already up.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<MessageDialog*>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                clicked = true;
                // A button that is not there makes no click; the reject() below then ends the loop
                // and the wrong answer fails the test.
                if (QPushButton* b = Button(*dialog, c.press))
                    QTest::mouseClick(b, Qt::LeftButton);
                if (dialog->isVisible())
                    dialog->reject(); // never leaves the test hanging
            }
        });
        EXPECT_EQ(prompter.ask("Titlu", {"Text"}, c.buttons, c.kind), c.result);
        // Shows that the timer really found a visible dialog, so the answer came from the click
        // and not from some way round it.
        EXPECT_TRUE(clicked);
        EXPECT_EQ(beeps, c.beeps);
    }
}

// With no buttons to press, ask() must return at once with Cancel and open nothing, instead of
// putting up a dialog that offers no answer.
TEST(DialogPrompter, NoButtonsShowsNothingAndAnswersCancel) {
    const MessageKind kinds[] = {MessageKind::Warning, MessageKind::Information,
                                 MessageKind::Confirmation};
    for (MessageKind kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        DialogPrompter prompter([] {});
        // Fires only inside a modal loop; closes a dialog that should not be there.
        bool shown = false;
        QTimer::singleShot(0, [&shown] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<MessageDialog*>(w); dialog && dialog->isVisible()) {
                    shown = true;
                    dialog->reject();
                }
            }
        });
        EXPECT_EQ(prompter.ask("Titlu", {"Text"}, {}, kind), MessageAnswer::Cancel);
        // With no modal loop run, the timer is still waiting. Letting it fire here keeps it inside
        // this round, since its function refers to a local variable that is gone in the next.
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown);
    }
}

TEST(DialogPrompter, ShowProblemShowsTheBalloonAtTheControl) {
    QWidget window;
    window.setObjectName("Fereastra");
    auto* field = new QLineEdit(&window);
    field->setObjectName("Suma");
    field->setGeometry(40, 30, 120, 24);
    window.resize(300, 200);
    window.show();

    DialogPrompter prompter;
    prompter.ShowProblem("Suma trebuie sa fie pozitiva", field);
    ProblemBalloon* balloon = CurrentProblemBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->isVisible());
    // The control is the balloon's parent, so Qt deletes the balloon along with the control if the
    // window goes first.
    EXPECT_EQ(balloon->parentWidget(), field);
    EXPECT_EQ(balloon->findChild<QLabel*>("Text")->text(), "Suma trebuie sa fie pozitiva");
    balloon->close();
    // close() leaves the deletion to a posted event. The event loop is not running here, so that
    // event is delivered by hand before asking whether the balloon is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CurrentProblemBalloon(), nullptr);
}

// windowAt is in screen coordinates and fieldAt is counted from the window's corner. pointsUp
// means that the balloon stands below the control with its tip upwards.
struct BalloonCase {
    const char* name;
    QPoint windowAt;
    QPoint fieldAt;
    bool pointsUp;
};

TEST(ProblemBalloon, PointsAtTheControl) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // At the bottom, the field's last pixel row is -60 + 20 + 24 - 1 = -17 from the screen's last,
    // so 17 rows are left below it and the balloon has to go above. At the right, the field begins
    // 130 pixels from the edge, so a wider box must slide left while its tip stays on the field.
    const BalloonCase cases[] = {
        {"room below", screen.topLeft() + QPoint(100, 100), QPoint(40, 30), true},
        {"at the bottom", QPoint(screen.left() + 100, screen.bottom() - 60), QPoint(10, 20), false},
        {"at the right edge", QPoint(screen.right() - 150, screen.top() + 50), QPoint(20, 10),
         true},
    };
    for (const BalloonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a frame, the window's contents sit exactly where setGeometry() puts them, which
        // the sums on the screen's edges need.
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setObjectName("Fereastra");
        auto* field = new QLineEdit(&window);
        field->setObjectName("Suma");
        field->setGeometry(QRect(c.fieldAt, QSize(120, 24)));
        window.setGeometry(QRect(c.windowAt, QSize(150, 60)));
        window.show();

        ProblemBalloon* balloon = ShowProblemBalloon("Valoare gresita\nIncercati din nou", field);
        ASSERT_TRUE(balloon->isVisible());
        EXPECT_EQ(balloon->objectName(), "ProblemBalloon");
        EXPECT_TRUE(balloon->windowFlags() & Qt::FramelessWindowHint);
        const QLabel* title = balloon->findChild<QLabel*>("Titlu");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Problema !");
        EXPECT_TRUE(title->font().bold());
        EXPECT_EQ(balloon->findChild<QLabel*>("Text")->text(),
                  "Valoare gresita\nIncercati din nou");
        EXPECT_FALSE(balloon->findChild<QLabel*>("Icon")->pixmap().isNull());

        // The balloon is a window of its own with a geometry in screen coordinates, so the field
        // is brought into the same ones before they are compared.
        const QRect control(field->mapToGlobal(QPoint(0, 0)), field->size());
        const QRect box = balloon->geometry();
        EXPECT_EQ(balloon->pointsUp(), c.pointsUp);
        // The tip must lie within the control and within the box as well, so the arrow joins the
        // two even when the box has been moved sideways.
        EXPECT_GE(balloon->tip().x(), control.left());
        EXPECT_LE(balloon->tip().x(), control.right());
        EXPECT_GE(balloon->tip().x(), box.left());
        EXPECT_LE(balloon->tip().x(), box.right());
        if (c.pointsUp) {
            // bottom() is the last row inside a QRect. A field of height 24 with its top at 130
            // has its bottom at 153, so the balloon and its tip begin at 154, touching without
            // overlapping.
            EXPECT_EQ(balloon->tip().y(), control.bottom() + 1);
            EXPECT_EQ(box.top(), control.bottom() + 1);
        } else {
            // Above the control, the box ends one row before the field's top, and the tip lies on
            // the top row itself.
            EXPECT_EQ(balloon->tip().y(), control.top());
            EXPECT_EQ(box.bottom(), control.top() - 1);
        }
        EXPECT_TRUE(screen.contains(box));
        balloon->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ProblemBalloon, GoesAwayAfterFiveSeconds) {
    QWidget window;
    auto* field = new QLineEdit(&window);
    field->setObjectName("Cod");
    window.show();

    // A QPointer turns null when its object is deleted, so the end of the balloon can be seen. A
    // plain pointer would be left dangling.
    QPointer<ProblemBalloon> balloon = ShowProblemBalloon("Cod inexistent", field);
    auto* timer = balloon->findChild<QTimer*>("ExpiryTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 5000);
    // The time left counts down from 5000 ms, so just after showing it lies above 0 and at most at
    // 5000.
    EXPECT_GT(balloon->expiresInMs(), 0);
    EXPECT_LE(balloon->expiresInMs(), 5000);

    // what the timer does when it runs out
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    // Setting off the timeout by hand saves five seconds of waiting. The balloon hides at once and
    // is deleted when the posted deletion runs, so the checks follow that order.
    EXPECT_FALSE(balloon->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(balloon.isNull());
    EXPECT_EQ(CurrentProblemBalloon(), nullptr);
}

TEST(ProblemBalloon, ANewOneReplacesTheOld) {
    QWidget window;
    auto* first = new QLineEdit(&window);
    first->setObjectName("Nume");
    auto* second = new QLineEdit(&window);
    second->setObjectName("Prenume");
    second->move(0, 40);
    window.show();

    DialogPrompter prompter;
    prompter.ShowProblem("Lipseste numele", first);
    // Watched through a QPointer because showing the second problem gets rid of this balloon, here
    // or at the deferred deletion below.
    QPointer<ProblemBalloon> old = CurrentProblemBalloon();
    ASSERT_FALSE(old.isNull());
    prompter.ShowProblem("Lipseste prenumele", second);
    ProblemBalloon* now = CurrentProblemBalloon();
    ASSERT_NE(now, nullptr);
    // If the old one were gone already, data() would be null and still differ from the new
    // balloon, which was checked above.
    EXPECT_NE(now, old.data());
    EXPECT_TRUE(now->isVisible());
    EXPECT_EQ(now->parentWidget(), second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());

    // Counts the balloons on the screen through the application's list of windows, which would
    // also reveal one that CurrentProblemBalloon() no longer knows of.
    int visible = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        visible += (qobject_cast<ProblemBalloon*>(w) && w->isVisible()) ? 1 : 0;
    EXPECT_EQ(visible, 1);
    // The current balloon is shared by the whole program, so it is closed and deleted here and
    // does not reach into the next test.
    now->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace brendok
