/*
 * Drives the subscriber register through its real widgets and checks what the lists, labels and
 * buttons show. The fixtures write rows straight into the database and then call ShowRegister(),
 * which loads them, so a row added later shows only after another call. Tests find widgets by
 * object name, type or choose in the filters, and read the result back from the grid's model as
 * one string, which checks content, order and count together. A second fixture holds names with
 * Romanian letters. Expected marks and filters depend on leaving dates set relative to kToday.
 */
#include "store/calendar.h"
#include "ui/billing/charges_window.h"
#include "ui/subscribers/register_window.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace brendok {
namespace {

using test::Find;

using test::kToday;

// Four subscribers chosen so that each filter and sort gives a different answer: two localities,
// two streets, both types, and leaving dates that are absent, past and still to come.
class RegisterWindowTest : public test::WindowTest {
protected:
    RegisterWindowTest() {
        // Entry day shared by three of the rows through the repeated ?1; the fourth, IONESCU DAN,
        // has 0, which means no entry date.
        const int in = DayNumber(2020, 1, 1);
        // IDAB, name, locality, street, type, entry, leaving
        db().exec("INSERT INTO Abonat (IDAB, NUME, LOC, STRADA, NR, TIPPF, DATAIN, DATAOUT, "
                  "NRPERS, OBS, OBS2) VALUES "
                  "(1, 'POPESCU ION', 'SAT', 'MARE', '1', 'F', ?1, 0, 3, 'Poarta verde', ''), "
                  "(2, 'POPA ANA', 'ORAS', 'MICA', '2', 'F', ?1, ?2, 1, '', ''), "
                  "(3, 'SC AGRO SRL', 'SAT', 'MICA', '3', 'J', ?1, ?3, 0, '', ''), "
                  "(4, 'IONESCU DAN', 'SAT', 'MARE', '4', 'F', 0, 0, 2, '', '')",
                  {in, kToday - 10, kToday + 10});
        db().exec("INSERT INTO AbOm (IDSERV, IDAB, DENUM, RATA, DATASTART, DATASTOP, LUNAADD) "
                  "VALUES (1, 1, 'Salubrizare', 37.5, ?, 0, 202403)",
                  {in});
        // For subscriber 1: an unpaid January debit with 37.5 left, a February one with nothing
        // left, and an advance held as a debit with a negative balance of -10.
        db().exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, DATADEB, DENUM, RATA, SOLD, PENAL) "
                  "VALUES (1, 1, 1, ?1, 'Salubrizare - 01.2024', 37.5, 37.5, 0), "
                  "(2, 1, 1, ?2, 'Salubrizare - 02.2024', 37.5, 0, 0), "
                  "(3, -1, 1, ?2, 'Avans', -10, -10, 0)",
                  {DayNumber(2024, 1, 20), DayNumber(2024, 2, 20)});
        charges = std::make_unique<ChargesWindow>(ctx);
        w = std::make_unique<RegisterWindow>(ctx, *charges);
        w->setModalShowing(false);
        // Called after the inserts because this is what reads the rows into the window.
        w->ShowRegister();
    }
    // Joins the names in the order shown. Each name ends with a semicolon, so an empty list gives
    // an empty string and a missing, extra or misplaced row changes the text.
    std::string names() {
        std::string s;
        QAbstractItemModel* m = w->subscribersGrid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            s += m->index(r, 1).data().toString().toStdString() + ";";
        return s;
    }
    std::string label(const char* name) {
        return Find<QLabel>(w.get(), name)->text().toStdString();
    }

    // Destroyed after w, which is built on it, because members go in reverse order of declaration.
    std::unique_ptr<ChargesWindow> charges;
    std::unique_ptr<RegisterWindow> w;
};

TEST_F(RegisterWindowTest, OpensOnTheFirstSubscriberByName) {
    EXPECT_EQ(names(), "IONESCU DAN;POPA ANA;POPESCU ION;SC AGRO SRL;");
    EXPECT_EQ(label("NrCon"), "4");
    // The first by name is IDAB 4, so the selection follows the shown order and not the record
    // numbers.
    EXPECT_EQ(w->currentSubscriber()->nume, "IONESCU DAN");
    const auto* localities = Find<QComboBox>(w.get(), "LocC");
    // The "any" entry plus ORAS and SAT: a locality shared by three subscribers is listed once.
    // The streets count the same way, with MARE and MICA.
    ASSERT_EQ(localities->count(), 3);
    EXPECT_EQ(localities->itemText(0), "* indiferent *");
    EXPECT_EQ(localities->itemText(1), "ORAS");
    EXPECT_EQ(Find<QComboBox>(w.get(), "StradaC")->count(), 3);
}

TEST_F(RegisterWindowTest, MovingShowsTheDetailsTotalsAndEnabling) {
    // Asserted because everything below reads panels that belong to the selected subscriber.
    ASSERT_TRUE(w->selectSubscriber(RecordId(1)));
    EXPECT_EQ(w->subscriptionsGrid()->model()->rowCount(), 1);
    // The paid debit is not listed; the advance is.
    EXPECT_EQ(w->debitsGrid()->model()->rowCount(), 2);
    // The advance comes after January's debit, so it does not cover it.
    EXPECT_EQ(label("RestL"), "37.50");
    // The advance's balance of -10 is shown without its sign, in a label of its own.
    EXPECT_EQ(label("AvansL"), "10.00");
    EXPECT_EQ(label("PenalL"), "0.00");
    // What is left to pay plus penalties less the advance: 37.50 + 0.00 - 10.00 = 27.50.
    EXPECT_EQ(label("TotalL"), "27.50");
    EXPECT_EQ(label("Obs"), "Poarta verde");
    EXPECT_TRUE(Find<QPushButton>(w.get(), "AddDebB")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(w.get(), "DelDebB")->isEnabled());

    ASSERT_TRUE(w->selectSubscriber(RecordId(2))); // left: no manual debit
    EXPECT_FALSE(Find<QPushButton>(w.get(), "AddDebB")->isEnabled());
    // Having left does not lock the record: it can still be changed, though no debit may be added.
    EXPECT_TRUE(Find<QPushButton>(w.get(), "EditAbonB")->isEnabled());
    // This subscriber has no debit row, so there is nothing to delete.
    EXPECT_FALSE(Find<QPushButton>(w.get(), "DelDebB")->isEnabled());
    EXPECT_EQ(label("TotalL"), "0.00");
    EXPECT_EQ(w->subscriptionsGrid()->model()->rowCount(), 0);
}

TEST_F(RegisterWindowTest, FilterNarrowsAndClearingShowsAllAgain) {
    auto* name = Find<QLineEdit>(w.get(), "NumeP");
    name->setFocus();
    // Sent as key presses, so the edit's own handling of typed letters is exercised too.
    QTest::keyClicks(name, "pop"); // typed in capitals
    EXPECT_EQ(name->text(), "POP");
    EXPECT_EQ(names(), "POPA ANA;POPESCU ION;");
    EXPECT_EQ(label("NrCon"), "2");
    // The filter now reads "POPE", which POPA ANA no longer matches.
    QTest::keyClicks(name, "E");
    EXPECT_EQ(names(), "POPESCU ION;");
    // Clearing must bring back all four rows, not only those left by the previous step.
    name->clear();
    EXPECT_EQ(label("NrCon"), "4");

    Find<QCheckBox>(w.get(), "DoarActive")->setChecked(true);
    // Popa left ten days ago; Ionescu has no entry date; SC AGRO leaves in ten days.
    EXPECT_EQ(names(), "POPESCU ION;SC AGRO SRL;");
    Find<QCheckBox>(w.get(), "DoarActive")->setChecked(false);

    auto* localities = Find<QComboBox>(w.get(), "LocC");
    // From here the filters add up: SAT leaves three subscribers, type index 2 leaves the J one,
    // and street MARE leaves none, as SC AGRO SRL is on MICA.
    localities->setCurrentIndex(localities->findText("SAT"));
    EXPECT_EQ(names(), "IONESCU DAN;POPESCU ION;SC AGRO SRL;");
    Find<QComboBox>(w.get(), "TipPFC")->setCurrentIndex(2);
    EXPECT_EQ(names(), "SC AGRO SRL;");
    auto* streets = Find<QComboBox>(w.get(), "StradaC");
    streets->setCurrentIndex(streets->findText("MARE"));
    EXPECT_EQ(names(), "");
    // A filter that matches nobody must also drop the current subscriber; otherwise the buttons
    // would act on someone no longer in the list.
    EXPECT_EQ(w->currentSubscriber(), nullptr);
    EXPECT_FALSE(Find<QPushButton>(w.get(), "EditAbonB")->isEnabled());
    EXPECT_EQ(w->debitsGrid()->model()->rowCount(), 0);
    // Index 0 lifts only the type filter. SAT and MARE still hold and leave IONESCU DAN and
    // POPESCU ION, and number 4 then picks the first.
    Find<QComboBox>(w.get(), "TipPFC")->setCurrentIndex(0);
    auto* number = Find<QLineEdit>(w.get(), "NrC");
    number->setText("4");
    EXPECT_EQ(names(), "IONESCU DAN;");
}

// With nobody selected every panel is empty and no subscriber action can run: the cash desk's
// own entries (no subscriber) are never shown here, nor cancelled from here.
TEST_F(RegisterWindowTest, WithNobodySelectedThePanelsAreEmpty) {
    // A receipt with IDAB -1, belonging to no subscriber. A lookup that used -1 for "nobody
    // selected" would find it.
    db().exec("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCNR, DOCDATA, INCASAT, "
              "PLATIT) VALUES (90, -1, '', 'CHITANTA', 1678, ?, 10, 0)",
              {kToday});
    // Matches no name, so the selection becomes empty while the window stays open.
    Find<QLineEdit>(w.get(), "NumeP")->setText("NIMENI");
    EXPECT_EQ(names(), "");
    EXPECT_EQ(w->currentSubscriber(), nullptr);
    EXPECT_EQ(w->subscriptionsGrid()->model()->rowCount(), 0);
    EXPECT_EQ(w->debitsGrid()->model()->rowCount(), 0);
    EXPECT_EQ(w->documentsGrid()->model()->rowCount(), 0);
    for (const char* button :
         {"EditAbonB", "DelAbonB", "AddChitB", "AnulChitB", "ListChitB", "AddDebB", "DelDebB"})
        EXPECT_FALSE(Find<QPushButton>(w.get(), button)->isEnabled()) << button;
    // Called directly because the button is disabled: the method itself must do nothing, without
    // even a question, when nobody is selected.
    w->cancelCollection();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(label("TotalL"), "0.00");
}

// The name filter finds a later word too, listed after the names that begin with the text.
TEST_F(RegisterWindowTest, TheNameFilterFindsALaterWordAfterTheNamesThatBeginWithIt) {
    db().exec("INSERT INTO Abonat (IDAB, NUME, LOC, STRADA, NR, TIPPF, DATAIN, DATAOUT) VALUES "
              "(5, 'ANA POPESCU', 'SAT', 'MARE', '5', 'F', 0, 0)");
    // Loads the list again, now with the fifth subscriber.
    w->ShowRegister();
    auto* filter = Find<QLineEdit>(w.get(), "NumeP");
    filter->setText("pop");
    // In plain name order ANA POPESCU would come first; she comes last because "pop" begins only
    // her second word.
    EXPECT_EQ(names(), "POPA ANA;POPESCU ION;ANA POPESCU;");
    // The roles turn round: ANA POPESCU now begins with the text and POPA ANA has it in a later
    // word.
    filter->setText("ana");
    EXPECT_EQ(names(), "ANA POPESCU;POPA ANA;");
}

TEST_F(RegisterWindowTest, EnterOrDownInTheNameFilterGoesIntoTheList) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down}) {
        SCOPED_TRACE(key);
        auto* filter = Find<QLineEdit>(w.get(), "NumeP");
        // The previous pass left the focus in the list, so the filter has to take it back before
        // typing.
        filter->setFocus();
        QTest::keyClicks(filter, "pop");
        QTest::keyClick(filter, key);
        // The window's focusWidget() names the child that holds its focus even if the window is
        // not the active one, so the check does not depend on the desktop.
        EXPECT_EQ(w->focusWidget(), w->subscribersGrid());
        ASSERT_NE(w->currentSubscriber(), nullptr);
        EXPECT_EQ(w->currentSubscriber()->nume.substr(0, 3), "POP");
        // The key must move the focus without changing or clearing the filter.
        EXPECT_EQ(filter->text(), "POP");
        filter->clear();
    }
}

TEST_F(RegisterWindowTest, EveryButtonHasItsOwnAltLetter) {
    // Each letter is stored with the caption that took it first, so that a clash can name both
    // buttons.
    std::map<QChar, QString> letters;
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        if (b->window() != w.get()) // the dialogs it opens have their own letters
            continue;
        const QString caption = b->text();
        // The character after the ampersand is the Alt letter. The assertion stops at a caption
        // without one, before at() uses the position.
        const qsizetype amp = caption.indexOf('&');
        ASSERT_GE(amp, 0) << caption.toStdString();
        // Alt letters ignore case, so "a" and "A" would clash.
        const QChar letter = caption.at(amp + 1).toUpper();
        EXPECT_FALSE(letters.contains(letter))
            << caption.toStdString() << " and " << letters[letter].toStdString();
        letters[letter] = caption;
    }
    QStringList shown;
    // The ampersands are removed here, so a caption may change its Alt letter without breaking the
    // list of texts below.
    for (const char* name : {"AddAbonB", "EditAbonB", "DelAbonB", "ExecutareB", "AddDebB",
                             "DelDebB", "AddChitB", "AnulChitB", "ListChitB"})
        shown << Find<QPushButton>(w.get(), name)->text().remove('&');
    EXPECT_EQ(shown.join(";"), "Adauga Abonat;Modifica Abonat;Sterge Abonat;Executare silita;"
                               "Adauga Debit;Sterge Debit;Adauga Incasare;Anuleaza Incasare;"
                               "Listeaza Document");
}

// "Oprit" marks a subscriber from its leaving day on: one leaving in ten days is still active.
TEST_F(RegisterWindowTest, OpritMarksOnlyThoseWhoHaveLeftByToday) {
    std::string marks;
    QAbstractItemModel* m = w->subscribersGrid()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        marks += m->index(r, 1).data().toString().toStdString() + "=" +
                 m->index(r, 0).data().toString().toStdString() + ";";
    // Only POPA ANA, who left ten days ago, is marked. A leaving date of 0 means not leaving and
    // must not count as a very old day.
    EXPECT_EQ(marks, "IONESCU DAN=;POPA ANA=X;POPESCU ION=;SC AGRO SRL=;");
}

TEST_F(RegisterWindowTest, FilterKeepsTheSelectedSubscriberWhenStillShown) {
    ASSERT_TRUE(w->selectSubscriber(RecordId(3)));
    // Three rows disappear and SC AGRO SRL moves from the fourth row to the first, so the
    // selection has to follow the record and not the row.
    Find<QComboBox>(w.get(), "TipPFC")->setCurrentIndex(2);
    EXPECT_EQ(w->currentSubscriber()->idab, RecordId(3));
}

TEST_F(RegisterWindowTest, ClickingATitleSortsAndKeepsTheSelection) {
    ASSERT_TRUE(w->selectSubscriber(RecordId(1)));
    QHeaderView* header = w->subscribersGrid()->horizontalHeader();
    w->show();
    // "Oprit" orders by the leaving date.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() - 5));
    // The dates in order are 0, 0, ten days ago and in ten days; the two without a date stay in
    // name order.
    EXPECT_EQ(names(), "IONESCU DAN;POPESCU ION;POPA ANA;SC AGRO SRL;");
    EXPECT_EQ(w->currentSubscriber()->idab, RecordId(1));
    w->sortByColumn(5); // "Nr. pers."
    // The numbers of persons in this order are 0, 1, 2 and 3.
    EXPECT_EQ(names(), "SC AGRO SRL;POPA ANA;IONESCU DAN;POPESCU ION;");
    EXPECT_EQ(w->currentSubscriber()->idab, RecordId(1));
}

} // namespace
} // namespace brendok

namespace brendok {
namespace {

TEST_F(RegisterWindowTest, PanelSizesAreKeptForTheNextOpeningOnThisWorkstation) {
    auto* panels = Find<QSplitter>(w.get(), "Impartire");
    auto* bottom = Find<QSplitter>(w.get(), "ImpartireJos");
    // A splitter has its real sizes only once the window has been laid out, so the test waits
    // before reading them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QList<int> sizes = panels->sizes();
    // What one panel loses the other gains, so the total stays as it was and the splitter has no
    // difference to spread. The lower splitter is moved the same way.
    sizes[0] -= 40;
    sizes[1] += 40;
    panels->setSizes(sizes);
    QList<int> sides = bottom->sizes();
    sides[0] += 30;
    sides[1] -= 30;
    bottom->setSizes(sides);
    // Read back instead of using the requested list, because a splitter may adjust sizes to its
    // children's minimums.
    const QList<int> left = panels->sizes();
    const QList<int> leftSides = bottom->sizes();
    // The first window is closed before the second is built, so the second can only get the sizes
    // from what was stored.
    w->closeLists();

    RegisterWindow again(ctx, *charges);
    again.setModalShowing(false);
    // Splitters share out the space they have, so the sizes can be compared only between windows
    // of equal size.
    again.resize(w->size());
    again.ShowRegister();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    // Repeated because being shown can change a window's size.
    again.resize(w->size());
    // Lets the pending layout finish before the sizes are read.
    QApplication::processEvents();
    EXPECT_EQ(Find<QSplitter>(&again, "Impartire")->sizes(), left);
    EXPECT_EQ(Find<QSplitter>(&again, "ImpartireJos")->sizes(), leftSides);
    again.closeLists();
}

} // namespace
} // namespace brendok

namespace brendok {
namespace {

// Stored with the cedilla letters of code page 1250, typed and read with the comma ones.
class RegisterRomanianLettersTest : public test::WindowTest {
protected:
    RegisterRomanianLettersTest() {
        db().exec("INSERT INTO Abonat (IDAB, NUME, LOC, STRADA, NR, TIPPF, DATAIN, DATAOUT) VALUES "
                  "(1, 'ŞERBAN ION', 'TÂRGU NEAMŢ', 'ŞTEFAN CEL MARE', '1', 'F', 0, 0), "
                  "(2, 'ŢIGĂNUŞ ANA', 'TÂRGU NEAMŢ', 'MARE', '2', 'F', 0, 0), "
                  "(3, 'SAVA DAN', 'SAT', 'MARE', '3', 'F', 0, 0), "
                  "(4, 'ZAMFIR ION', 'SAT', 'MARE', '4', 'F', 0, 0), "
                  "(5, 'TUDOR ANA', 'SAT', 'MARE', '5', 'F', 0, 0), "
                  "(6, 'ÎONESCU DAN', 'SAT', 'MARE', '6', 'F', 0, 0), "
                  "(7, 'IVAN DAN', 'SAT', 'MARE', '7', 'F', 0, 0)");
        charges = std::make_unique<ChargesWindow>(ctx);
        w = std::make_unique<RegisterWindow>(ctx, *charges);
        w->setModalShowing(false);
        w->ShowRegister();
    }
    // Closes the window while the fixture's members are still alive; they are destroyed only after
    // this body.
    ~RegisterRomanianLettersTest() override { w->closeLists(); }

    std::string column(int c) {
        std::string s;
        QAbstractItemModel* m = w->subscribersGrid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            s += m->index(r, c).data().toString().toStdString() + ";";
        return s;
    }

    std::unique_ptr<ChargesWindow> charges;
    std::unique_ptr<RegisterWindow> w;
};

TEST_F(RegisterRomanianLettersTest, NamesShowCommaLettersInRomanianOrder) {
    // In code point order the names with Î, Ș and Ț would all follow ZAMFIR. Here each stands
    // after the names with the plain letter.
    EXPECT_EQ(column(1), "IVAN DAN;ÎONESCU DAN;SAVA DAN;ȘERBAN ION;TUDOR ANA;ȚIGĂNUȘ ANA;"
                         "ZAMFIR ION;");
    w->sortByColumn(8); // Strada
    // The street that starts with Ș is stored with a cedilla but shown with a comma below, as the
    // names are.
    EXPECT_EQ(column(8), "MARE;MARE;MARE;MARE;MARE;MARE;ȘTEFAN CEL MARE;");
}

TEST_F(RegisterRomanianLettersTest, EitherSpellingFilters) {
    // Each name is looked for with both spellings: ȘERBAN by small letters, which also need their
    // capitals, and ȚIGĂNUȘ by the beginning of the word.
    const struct {
        QString typed;
        const char* shown;
    } cases[] = {
        {QString::fromUtf8("șerban"), "ȘERBAN ION;"},
        {QString::fromUtf8("şerban"), "ȘERBAN ION;"},
        {QString::fromUtf8("ȚIG"), "ȚIGĂNUȘ ANA;"},
        {QString::fromUtf8("ŢIG"), "ȚIGĂNUȘ ANA;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Replaces the text of the previous case; added to it, the two would match no name.
        test::Type(w.get(), "NumeP", c.typed);
        EXPECT_EQ(column(1), c.shown);
    }
}

TEST_F(RegisterRomanianLettersTest, TheLocalityListHoldsEachPlaceOnceAndItsEntryFinds) {
    auto* localities = Find<QComboBox>(w.get(), "LocC");
    // The "any" entry, SAT and TÂRGU NEAMȚ, the last shared by two subscribers.
    ASSERT_EQ(localities->count(), 3);
    EXPECT_EQ(localities->itemText(2).toStdString(), "TÂRGU NEAMȚ");
    // The entry's text has the comma letter and the rows have the cedilla one, so choosing it must
    // still find both subscribers.
    localities->setCurrentIndex(2);
    EXPECT_EQ(column(1), "ȘERBAN ION;ȚIGĂNUȘ ANA;");
}

} // namespace
} // namespace brendok
