/*
 * Drives the dialog that adds or changes a subscriber, from its field limits to the record it
 * hands back. fill() puts a stored subscriber into the controls, ExecuteSubscriberDialog() runs
 * the dialog as an addition when given true and as a change when given false, and record() holds
 * the result after it returns true. That call blocks, so WhenModal() is given the steps beforehand
 * and performs them once the dialog is up. The scripted prompter supplies answers in the order
 * queued and records questions as messages, and field errors as problems. The last test compares
 * form() and CheckSubscriberForm() with the record that was filled in.
 */
#include "ui/day_date.h"
#include "ui/numeric_edit.h"
#include "ui/prompter.h"
#include "ui/subscribers/subscriber_dialog.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace brendok {
namespace {

using test::Click;
using test::EditOf;
using test::Find;
using test::Type;
using test::WhenModal;

using test::kToday;

// Goes through EditOf, so the same call reads plain edits and the editable lists Loc and Strada.
QString Text(QWidget* w, const char* name) {
    return EditOf(w, name)->text();
}

bool Enabled(QWidget* w, const char* name) {
    return Find<QWidget>(w, name)->isEnabled();
}

bool Checked(QWidget* w, const char* name) {
    return Find<QCheckBox>(w, name)->isChecked();
}

// A legal person with every field set, who has left and also has an exemption day. Tests that need
// someone still active set dataout to 0 on their copy.
Subscriber Stored() {
    Subscriber s;
    s.idab = RecordId(4);
    s.nume = "POP ION";
    s.tippf = "J";
    s.cnp = "RO18547290";
    s.rol = "R7";
    s.loc = "LIPOVA";
    s.strada = "UNIRII";
    s.nr = "12B";
    s.nrcon = "C-12";
    // Exactly 200 characters, so the notes come back as they were.
    s.obs = std::string(199, 'n') + "ș";
    s.obs2 = "poarta verde";
    s.datain = DayNumber(2020, 5, 4);
    // Later than the entry day, and datascut lies between the two, so the record passes the checks
    // as it stands.
    s.dataout = DayNumber(2024, 2, 1);
    s.datascut = DayNumber(2023, 6, 30);
    s.nrpers = 4;
    s.datacon = DayNumber(2020, 5, 1);
    return s;
}

// Each test gets a new dialog over four rows that supply the choices for locality and street.
class SubscriberDialogTest : public test::WindowTest {
protected:
    SubscriberDialogTest() {
        // ARAD and MARE appear twice and the last row holds only blanks, so the lists must drop
        // duplicates and empty texts as well as sort.
        const std::pair<const char*, const char*> rows[] = {
            {"SIRIA", "MARE"}, {"ARAD", "UNIRII"}, {"ARAD", "MARE"}, {"", "  "}};
        int id = 0;
        for (const auto& [loc, strada] : rows)
            t.ws().db().exec("INSERT INTO Abonat (IDAB, LOC, STRADA) VALUES (?, ?, ?)",
                             {++id, loc, strada});
        // Built after the inserts; a row added later is offered only once the lists are filled
        // again.
        d = std::make_unique<SubscriberDialog>(ctx);
    }

    QWidget* w() { return d.get(); }
    // Returns the choices in list order, so a comparison checks sorting, duplicates and blanks at
    // once.
    QStringList Items(const char* name) {
        auto* combo = Find<QComboBox>(w(), name);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    QDate Date(const char* name) { return Find<QDateEdit>(w(), name)->date(); }

    std::unique_ptr<SubscriberDialog> d;
};

TEST_F(SubscriberDialogTest, ControlsAndTheirLimits) {
    EXPECT_EQ(d->windowTitle(), "Abonati");
    EXPECT_EQ(Find<QLineEdit>(w(), "CNPCUI")->maxLength(), 13);
    EXPECT_EQ(Find<QLineEdit>(w(), "Obs")->maxLength(), 400);
    EXPECT_EQ(Find<NumericEdit>(w(), "NrPers")->maskInt(), 3);
    EXPECT_EQ(Find<QAbstractButton>(w(), "MemoBut")->text(), "&Memoreaza");
    EXPECT_EQ(Find<QAbstractButton>(w(), "RenuntBut")->text(), "&Renunt");
    EXPECT_EQ(Find<QAbstractButton>(w(), "DataOutCheck")->text(), "Scos din evidenta la data de");
    EXPECT_EQ(Find<QAbstractButton>(w(), "DataScutCheck")->text(), "Scutit pana la data de");
    for (const char* name : {"Loc", "Strada"})
        EXPECT_TRUE(Find<QComboBox>(w(), name)->isEditable()) << name;
    for (const char* name : {"DataConE", "DataInD", "DataOut", "DataScut"}) {
        EXPECT_EQ(Find<QDateEdit>(w(), name)->displayFormat(), "dd.MM.yyyy") << name;
        EXPECT_TRUE(Find<QDateEdit>(w(), name)->calendarPopup()) << name;
    }
}

TEST_F(SubscriberDialogTest, ClearingEmptiesTheFieldsAndRefillsTheLists) {
    // Puts something into every control first; otherwise a clear that did nothing could pass.
    d->fill(Stored());
    // Added after the dialog was built, so PECICA and GARII appear only if clearing reads the
    // lists from the database again.
    t.ws().db().exec("INSERT INTO Abonat (IDAB, LOC, STRADA) VALUES (9, 'PECICA', 'GARII')");

    d->ClearSubscriberDialog();

    for (const char* name : {"Nume", "CNPCUI", "ROL", "NrConE", "Nr", "Loc", "Strada", "Obs"})
        EXPECT_EQ(Text(w(), name), "") << name;
    EXPECT_EQ(Find<QComboBox>(w(), "TipPFC")->currentText(), "FIZICA");
    EXPECT_EQ(Text(w(), "NrPers"), "0");
    // Five rows give three localities: ARAD once, and nothing for the blank row.
    EXPECT_EQ(Items("Loc"), QStringList({"ARAD", "PECICA", "SIRIA"}));
    EXPECT_EQ(Items("Strada"), QStringList({"GARII", "MARE", "UNIRII"}));
    // A date edit cannot be empty, so cleared dates go back to today and the tick boxes tell
    // whether the leaving and exemption days count.
    for (const char* name : {"DataConE", "DataInD", "DataOut", "DataScut"})
        EXPECT_EQ(DayOfDate(Date(name)), kToday) << name;
    EXPECT_FALSE(Checked(w(), "DataOutCheck"));
    EXPECT_FALSE(Checked(w(), "DataScutCheck"));
}

TEST_F(SubscriberDialogTest, AddingOffersTheEntryDayOnly) {
    d->fill(Stored()); // left over from an earlier change: adding clears it
    // Has to be set up before the dialog runs, because ExecuteSubscriberDialog() does not return
    // until the dialog closes.
    WhenModal([](QWidget* dialog) {
        EXPECT_EQ(Find<QLabel>(dialog, "Header")->text(), "Adaugare Abonat");
        EXPECT_EQ(Text(dialog, "Nume"), "");
        EXPECT_EQ(dialog->focusWidget(), Find<QWidget>(dialog, "Nume"));
        EXPECT_TRUE(Enabled(dialog, "DataInD"));
        // Someone just being added can neither have left nor be exempt yet, so the boxes are
        // disabled along with their days.
        for (const char* name : {"DataOutCheck", "DataOut", "DataScutCheck", "DataScut"})
            EXPECT_FALSE(Enabled(dialog, name)) << name;
        EXPECT_FALSE(Checked(dialog, "DataOutCheck"));
        EXPECT_FALSE(Checked(dialog, "DataScutCheck"));
        Click(dialog, "RenuntBut");
    });
    EXPECT_FALSE(d->ExecuteSubscriberDialog(true));
}

TEST_F(SubscriberDialogTest, EditingOffersTheLeavingDayWhichRulesOutTheExemption) {
    Subscriber s = Stored();
    // With both days at 0 the dialog opens with both boxes unticked, which is where the steps
    // below begin.
    s.dataout = 0;
    s.datascut = 0;
    d->ClearSubscriberDialog();
    // Needed before a change: with false the dialog keeps what was filled in, whereas with true it
    // clears it.
    d->fill(s);
    WhenModal([](QWidget* dialog) {
        EXPECT_EQ(Find<QLabel>(dialog, "Header")->text(), "Modificare Abonat");
        EXPECT_EQ(Text(dialog, "Nume"), "POP ION");
        // The entry day can be set only when the subscriber is added.
        EXPECT_FALSE(Enabled(dialog, "DataInD"));
        const char* names[] = {"DataOutCheck", "DataOut", "DataScutCheck", "DataScut"};
        // The four flags follow the order of names. Ticking the exemption enables its day; ticking
        // the leaving day then disables both exemption controls, and unticking it gives them back.
        // The steps build on each other, so their order matters.
        const struct {
            const char* step;
            const char* box; // ticked or unticked in this step; none at the start
            bool enabled[4];
        } steps[] = {
            {"opened", nullptr, {true, false, true, false}},
            {"exemption ticked", "DataScutCheck", {true, false, true, true}},
            {"leaving ticked", "DataOutCheck", {true, true, false, false}},
            {"leaving unticked", "DataOutCheck", {true, false, true, true}},
            {"exemption unticked", "DataScutCheck", {true, false, true, false}},
            {"leaving ticked again", "DataOutCheck", {true, true, false, false}},
            // Unticking the leaving day offers the exemption day again, box ticked or not.
            {"leaving unticked again", "DataOutCheck", {true, false, true, true}},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.step);
            // The first step has no box and only checks the state on opening.
            if (step.box)
                Click(dialog, step.box);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Enabled(dialog, names[i]), step.enabled[i]) << names[i];
        }
        // Esc closes without saving.
        QTest::keyClick(EditOf(dialog, "Nume"), Qt::Key_Escape);
    });
    // Esc counts as a refusal, the same as the Renunt button.
    EXPECT_FALSE(d->ExecuteSubscriberDialog(false));
}

TEST_F(SubscriberDialogTest, ASubscriberWhoLeftOpensWithTheLeavingDayTicked) {
    d->ClearSubscriberDialog();
    d->fill(Stored());
    WhenModal([](QWidget* dialog) {
        EXPECT_TRUE(Checked(dialog, "DataOutCheck"));
        // The stored exemption day keeps its tick although the leaving day disables the box, so
        // the exemption is not lost from the form.
        EXPECT_TRUE(Checked(dialog, "DataScutCheck"));
        EXPECT_TRUE(Enabled(dialog, "DataOut"));
        EXPECT_FALSE(Enabled(dialog, "DataScutCheck"));
        EXPECT_FALSE(Enabled(dialog, "DataScut"));
        Click(dialog, "RenuntBut");
    });
    EXPECT_FALSE(d->ExecuteSubscriberDialog(false));
}

TEST_F(SubscriberDialogTest, LettersTurnIntoCapitalsAsTypedExceptInTheNotes) {
    d->ClearSubscriberDialog();
    // Shown without its modal loop, so the test can type from here and needs no callback.
    d->show();
    const struct {
        const char* field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"Nume", "pop ștefan", "POP ȘTEFAN"},
        {"CNPCUI", "ro185", "RO185"},
        {"ROL", "r7a", "R7A"},
        {"Nr", "bl. a3", "BL. A3"},
        {"NrConE", "c-12", "C-12"},
        {"Loc", "zărand", "ZĂRAND"},
        {"Strada", "1 mai", "1 MAI"},
        {"Obs", "vecin cu școala", "vecin cu școala"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // ZĂRAND is not among the offered localities, so this also shows that the list accepts a
        // new text; ș and ă need capitals beyond ASCII.
        Type(w(), c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(Text(w(), c.field), QString::fromUtf8(c.shown));
    }
}

TEST_F(SubscriberDialogTest, EnterMovesToTheNextControl) {
    d->ClearSubscriberDialog();
    d->show();
    // Each pair stands alone because the focus is set afresh, so one wrong step does not upset the
    // next.
    const std::pair<const char*, const char*> steps[] = {{"Nume", "TipPFC"},
                                                         {"CNPCUI", "ROL"},
                                                         {"Nr", "NrConE"},
                                                         {"DataConE", "NrPers"},
                                                         {"NrPers", "DataInD"}};
    for (const auto& [from, to] : steps) {
        SCOPED_TRACE(from);
        QWidget* start = Find<QWidget>(w(), from);
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Return);
        EXPECT_EQ(d->focusWidget(), Find<QWidget>(w(), to));
    }
    // In a dialog Enter normally presses the default button. Here it must neither close the dialog
    // nor start a save, which would have reported the missing name.
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(prompter.problems.empty());
}

TEST_F(SubscriberDialogTest, SavingPointsTheBalloonAtTheFieldAtFault) {
    d->ClearSubscriberDialog();
    d->fill(Stored());
    WhenModal([this](QWidget* dialog) {
        // Two quotation marks are not a name: the check treats this as nothing written.
        Type(dialog, "Nume", "\"\"");
        Type(dialog, "CNPCUI", "123");
        Type(dialog, "Loc", " ");
        // Both boxes are ticked for this subscriber; both days wrong.
        Find<QDateEdit>(dialog, "DataOut")->setDate(QDate(2020, 5, 4)); // the entry day
        Find<QDateEdit>(dialog, "DataScut")->setDate(QDate(2020, 1, 1));

        // Each save shows the next problem; mending it moves on to the following one.
        const std::vector<std::function<void()>> mend = {
            [&] { Type(dialog, "Nume", "  pop   ion "); },
            [&] { Type(dialog, "CNPCUI", "ro 18547290"); },
            [&] { Type(dialog, "Loc", "arad"); },
            [&] { Click(dialog, "DataOutCheck"); },
            [&] { Find<QDateEdit>(dialog, "DataScut")->setDate(QDate(2024, 6, 30)); },
        };
        for (const auto& m : mend) {
            // The save comes before the mending, so pass 1 reports the name and pass 5 the
            // exemption day. Only one problem appears at a time, in the order of the fields below.
            Click(dialog, "MemoBut");
            EXPECT_TRUE(dialog->isVisible());
            m();
        }
        const char* expected[][2] = {{"Nu ati scris numele si prenumele!", "Nume"},
                                     {"Cod fiscal incorect!", "CNPCUI"},
                                     {"Nu ati scris Localitatea!", "Loc"},
                                     {"Data Prescrierii incorecta!", "DataOut"},
                                     {"Data Scutirii incorecta!", "DataScut"}};
        // Asserted because the loop indexes problems by the position in expected; five saves must
        // have given exactly five.
        ASSERT_EQ(prompter.problems.size(), std::size(expected));
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            EXPECT_EQ(prompter.problems[i].text, expected[i][0]) << i;
            EXPECT_EQ(prompter.problems[i].controlName, expected[i][1]) << i;
        }
        // Blanks at the ends and repeated ones inside must go: "  1   mai " becomes "1 MAI".
        Type(dialog, "Strada", "  1   mai ");
        // The sixth save finds nothing wrong and closes the dialog with success.
        Click(dialog, "MemoBut");
        // The cleaned texts are shown whatever the outcome.
        EXPECT_EQ(Text(dialog, "Nume"), "POP ION");
        EXPECT_EQ(Text(dialog, "Strada"), "1 MAI");
    });
    ASSERT_TRUE(d->ExecuteSubscriberDialog(false));
    const Subscriber& r = d->record();
    EXPECT_EQ(r.nume, "POP ION");
    // The blank inside the code is kept; only the letters are turned into capitals.
    EXPECT_EQ(r.cnp, "RO 18547290");
    EXPECT_EQ(r.loc, "ARAD");
    EXPECT_EQ(r.strada, "1 MAI");
    EXPECT_EQ(r.tippf, "J");
    // The control still holds 4 May 2020, but the box was unticked while mending, so the record
    // gets 0.
    EXPECT_EQ(r.dataout, 0);
    EXPECT_EQ(r.datascut, DayNumber(2024, 6, 30));
}

TEST_F(SubscriberDialogTest, ANewSubscriberIsSavedWithTheTypedValues) {
    WhenModal([](QWidget* dialog) {
        Type(dialog, "Nume", "ene ana");
        Type(dialog, "Loc", "siria"); // completed from the list as typed
        Type(dialog, "NrPers", "3");
        Find<QDateEdit>(dialog, "DataInD")->setDate(QDate(2024, 2, 1));
        Click(dialog, "MemoBut");
    });
    ASSERT_TRUE(d->ExecuteSubscriberDialog(true));
    const Subscriber& r = d->record();
    // A new subscriber has no record number yet, and the dialog does not make one up.
    EXPECT_EQ(r.idab, RecordId(0));
    EXPECT_EQ(r.nume, "ENE ANA");
    // The type was not touched: FIZICA, the choice after clearing, is stored as F.
    EXPECT_EQ(r.tippf, "F");
    EXPECT_EQ(r.loc, "SIRIA");
    EXPECT_EQ(r.nrpers, 3);
    EXPECT_EQ(r.datain, DayNumber(2024, 2, 1));
    // The contract date was not touched either and keeps today's day from the clearing.
    EXPECT_EQ(r.datacon, kToday);
    // Today's date stands in both disabled controls, but with the boxes unticked the record gets 0
    // and not today.
    EXPECT_EQ(r.dataout, 0);
    EXPECT_EQ(r.datascut, 0);
    EXPECT_TRUE(prompter.problems.empty());
}

TEST_F(SubscriberDialogTest, ManyPersonsAreSavedOnlyAfterDa) {
    // Answers are used in the order given: the first save is refused and the second accepted.
    prompter.answer(MessageAnswer::No);
    prompter.answer(MessageAnswer::Yes);
    WhenModal([this](QWidget* dialog) {
        Type(dialog, "Nume", "ene ana");
        Type(dialog, "Loc", "arad");
        Type(dialog, "NrPers", "260");
        Click(dialog, "MemoBut");
        // Nu: back in the field, nothing kept.
        EXPECT_TRUE(dialog->isVisible());
        // The refusal returns the user to the number that was questioned, ready to correct it.
        EXPECT_EQ(dialog->focusWidget(), Find<QWidget>(dialog, "NrPers"));
        ASSERT_EQ(prompter.messages.size(), 1u);
        test::ExpectMessage(prompter.messages[0], "Abonati",
                            "Numarul de persoane (260) pare prea mare. Salvam?", kYesNo,
                            MessageKind::Confirmation);
        // Nothing was changed in between. The earlier No is not remembered, so the same question
        // is asked again.
        Click(dialog, "MemoBut");
    });
    ASSERT_TRUE(d->ExecuteSubscriberDialog(true));
    EXPECT_EQ(d->record().nrpers, 260);
    EXPECT_EQ(prompter.messages.size(), 2u);
    // A doubtful number is a question with a way through, not an error shown at the field.
    EXPECT_TRUE(prompter.problems.empty());
}

TEST_F(SubscriberDialogTest, NuToManyPersonsLeavesNothingToSave) {
    prompter.answer(MessageAnswer::No);
    WhenModal([](QWidget* dialog) {
        Type(dialog, "Nume", "ene ana");
        Type(dialog, "Loc", "arad");
        // 21 is already questioned, while the 4 persons of Stored() are saved without a word in
        // the test of the fiscal code.
        Type(dialog, "NrPers", "21");
        Click(dialog, "MemoBut");
        EXPECT_TRUE(dialog->isVisible());
        // After Nu the dialog is still open, so it has to be left explicitly.
        Click(dialog, "RenuntBut");
    });
    EXPECT_FALSE(d->ExecuteSubscriberDialog(true));
    EXPECT_EQ(prompter.messages.size(), 1u);
}

// POP ION holds the fiscal code RO18547290 at IDAB 2; Stored() is IDAB 4 with the same code.
TEST_F(SubscriberDialogTest, ACodeOfAnotherActiveSubscriberIsSavedOnlyAfterDa) {
    // Row 2 was inserted with ARAD and UNIRII; with number 5 they form the address quoted in the
    // question. DATAOUT 0 makes the holder active.
    db().exec("UPDATE Abonat SET NUME = 'POP ION', CNP = 'RO18547290', NR = '5', DATAIN = ?, "
              "DATAOUT = 0 WHERE IDAB = 2",
              {DayNumber(2020, 1, 1)});
    const QString asked = "CNP/CUI RO18547290 este deja al abonatului activ POP ION (ARAD, "
                          "UNIRII 5). Salvam?";
    prompter.answer(MessageAnswer::No);
    prompter.answer(MessageAnswer::Yes);
    d->ClearSubscriberDialog();
    d->fill(Stored());
    WhenModal([&](QWidget* dialog) {
        Click(dialog, "MemoBut");
        EXPECT_TRUE(dialog->isVisible());
        // The focus goes to the code this time, since that is what was questioned.
        EXPECT_EQ(dialog->focusWidget(), Find<QWidget>(dialog, "CNPCUI"));
        ASSERT_EQ(prompter.messages.size(), 1u);
        test::ExpectMessage(prompter.messages[0], "Abonati", asked, kYesNo,
                            MessageKind::Confirmation);
        Click(dialog, "MemoBut");
    });
    ASSERT_TRUE(d->ExecuteSubscriberDialog(false));
    EXPECT_EQ(d->record().cnp, "RO18547290");
    EXPECT_EQ(prompter.messages.size(), 2u);

    // The holder itself, changed, is asked nothing; nor is anyone once the holder has left.
    Subscriber holder = Stored();
    // The number filled in tells the dialog whose record this is; without it the holder's own row
    // would look like another subscriber with the same code.
    holder.idab = RecordId(2);
    holder.dataout = 0;
    d->ClearSubscriberDialog();
    d->fill(holder);
    WhenModal([](QWidget* dialog) { Click(dialog, "MemoBut"); });
    EXPECT_TRUE(d->ExecuteSubscriberDialog(false));
    // Left yesterday, so the code is no longer held by an active subscriber and Stored() may use
    // it.
    db().exec("UPDATE Abonat SET DATAOUT = ? WHERE IDAB = 2", {kToday - 1});
    d->ClearSubscriberDialog();
    d->fill(Stored());
    WhenModal([](QWidget* dialog) { Click(dialog, "MemoBut"); });
    EXPECT_TRUE(d->ExecuteSubscriberDialog(false));
    // Still the two questions from the first part, so neither of the later saves asked anything.
    EXPECT_EQ(prompter.messages.size(), 2u);
}

TEST_F(SubscriberDialogTest, FilledValuesComeBackUnchanged) {
    const Subscriber s = Stored();
    d->ClearSubscriberDialog();
    d->fill(s);

    // Read from the controls, so each value has gone into a widget and come back out.
    const SubscriberForm f = d->form();
    EXPECT_EQ(f.nume, s.nume);
    EXPECT_TRUE(f.juridical);
    EXPECT_EQ(f.cnpcui, s.cnp);
    EXPECT_EQ(f.rol, s.rol);
    EXPECT_EQ(f.loc, s.loc);
    EXPECT_EQ(f.strada, s.strada);
    EXPECT_EQ(f.nr, s.nr);
    EXPECT_EQ(f.nrcon, s.nrcon);
    // Persons are carried in hundredths in the form: 4 becomes 400.
    EXPECT_EQ(f.persons100, 400);
    EXPECT_EQ(f.datain, s.datain);
    EXPECT_EQ(f.datacon, s.datacon);
    // The form keeps the tick apart from the day, because the control holds a date even when none
    // applies.
    EXPECT_TRUE(f.leaves);
    EXPECT_EQ(f.dataout, s.dataout);
    EXPECT_TRUE(f.exempt);
    EXPECT_EQ(f.datascut, s.datascut);
    // The notes are one text on screen, though the record keeps them in obs and obs2.
    EXPECT_EQ(f.obs, NotesText(s));

    // Saved again untouched, the record is the stored one.
    const SubscriberCheck check = CheckSubscriberForm(f);
    // The record is compared only if the check accepted the form.
    ASSERT_FALSE(check.problem.has_value());
    Subscriber expected = s;
    expected.idab = RecordId(0);
    const Subscriber& r = check.record;
    // obs and obs2 must be divided where they were before. The last of the 200 characters in obs
    // is ș, which takes two bytes in UTF-8, so a division by bytes would cut through it.
    EXPECT_EQ(
        std::tie(r.nume, r.tippf, r.cnp, r.rol, r.loc, r.strada, r.nr, r.nrcon, r.obs, r.obs2),
        std::tie(expected.nume, expected.tippf, expected.cnp, expected.rol, expected.loc,
                 expected.strada, expected.nr, expected.nrcon, expected.obs, expected.obs2));
    EXPECT_EQ(std::tie(r.datain, r.dataout, r.datascut, r.nrpers, r.datacon),
              std::tie(expected.datain, expected.dataout, expected.datascut, expected.nrpers,
                       expected.datacon));

    // A natural person, with no leaving day below 101 and no exemption.
    Subscriber plain = s;
    plain.tippf = "F";
    // Not 0, yet too small to count as a leaving day, so the box must stay unticked.
    plain.dataout = 100;
    plain.datascut = 0;
    d->ClearSubscriberDialog();
    d->fill(plain);
    EXPECT_FALSE(d->form().juridical);
    EXPECT_FALSE(d->form().leaves);
    EXPECT_FALSE(d->form().exempt);
    // With no leaving day to show, the control keeps today and does not turn 100 into a date.
    EXPECT_EQ(d->form().dataout, kToday);
}

} // namespace
} // namespace brendok
