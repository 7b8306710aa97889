/*
 * Drives the window that lists the charges, with its charge and stop date dialogs, and checks what
 * the controls show against what the tables DefCont, AbOm, Debite and Log hold afterwards. The
 * fixture inserts three subscribers and then builds the window over the same database. Steps meant
 * for a modal dialog are handed to WhenModal before the click or call that opens it, because that
 * call returns only once the dialog has closed. The prompter gathers the messages of a whole test,
 * so their indexes keep counting from one step to the next, and an answer must be given before the
 * click that asks for it. Fields filled in wrongly are gathered apart, in its problems.
 */
#include "support/sql_rows.h"
#include "ui/banded_header.h"
#include "ui/billing/charge_dialog.h"
#include "ui/billing/charges_model.h"
#include "ui/billing/charges_window.h"
#include "ui/billing/stop_date_dialog.h"
#include "ui/day_date.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::Type;
using test::WhenModal;

using test::Rows;

using test::kToday;

class ChargesWindowTest : public test::WindowTest {
protected:
    ChargesWindowTest() {
        // The id also serves as the number of persons, so the subscribers have 1, 2 and 3 persons.
        // The stop date 0 means that they are still active.
        for (int idab = 1; idab <= 3; ++idab)
            db().exec("INSERT INTO Abonat (IDAB, NUME, NRPERS, DATAIN, DATAOUT, DATASCUT) "
                      "VALUES (?, 'Pop', ?, ?, 0, 0)",
                      {idab, idab, DayNumber(2020, 1, 1)});
        w = std::make_unique<ChargesWindow>(ctx);
        w->setModalShowing(false);
    }
    ChargeDialog& dialog() { return w->chargeDialog(); }
    QString cell(int row, int column) {
        return w->grid()->model()->index(row, column).data().toString();
    }
    // The name must belong to a QPushButton of the window, since Find looks for that type.
    bool enabled(const char* name) { return Find<QPushButton>(w.get(), name)->isEnabled(); }

    // Fills the charge dialog with a valid periodic charge for all subscribers.
    static void FillPeriodic(QWidget* d, const QString& name) {
        Type(d, "Denum", name);
        Type(d, "Rata", "12.5");
        // Chosen before the three fields below, which are on only for a periodic charge. The band
        // is left alone, so the charge is for everybody.
        Find<QRadioButton>(d, "PerLuniCheck")->click();
        Type(d, "PerLuni", "1");
        Find<QSpinBox>(d, "ZiuaImp")->setValue(10);
        Find<QDateEdit>(d, "DataStartD")->setDate(QDate(2024, 1, 1));
    }

    std::unique_ptr<ChargesWindow> w;
};

TEST_F(ChargesWindowTest, GridColumnsAndBands) {
    const char* titles[] = {
        "Lunar",       "Oprit",    "Denumire cont",      "Suma (lei)",    "Nr. pers.",   "Minim",
        "Maxim",       "Pret fix", "Ziua impunerii",     "Perioada luni", "%",           "Pe",
        "Incepand cu", "Numarul",  "In limita soldului", "De la data",    "Pana la data"};
    QAbstractItemModel* model = w->grid()->model();
    ASSERT_EQ(model->columnCount(), 17);
    for (int c = 0; c < 17; ++c)
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), titles[c]) << c;
    auto* header = qobject_cast<BandedHeader*>(w->grid()->horizontalHeader());
    ASSERT_NE(header, nullptr);
    // The ends of the two wide bands are tested, columns 4 and 6, 10 and 14, together with the
    // columns beside them that stand alone and have a null band.
    const struct {
        int column;
        const char* band;
    } bands[] = {{3, nullptr},       {4, "Distributie dupa"}, {6, "Distributie dupa"},
                 {7, nullptr},       {10, "Penalitati"},      {14, "Penalitati"},
                 {15, "Cont Activ"}, {16, "Cont Activ"}};
    for (const auto& b : bands) {
        const HeaderBand* band = header->bandOf(b.column);
        // A missing band is compared as "-", since a std::string cannot be made from a null
        // pointer.
        EXPECT_EQ(band ? band->title.toStdString() : std::string("-"),
                  b.band ? std::string(b.band) : std::string("-"))
            << b.column;
    }
    // The header is painted (bands over their columns) without trouble.
    w->show();
    // grab() renders the grid into a pixmap, which runs the header's painting without a screen.
    EXPECT_FALSE(w->grid()->grab().isNull());
}

TEST_F(ChargesWindowTest, DialogStartsFromItsDefaultsAndKeepsChoicesBetweenUses) {
    ChargeDialog& d = dialog();
    auto text = [&](const char* n) { return Find<QLineEdit>(&d, n)->text(); };
    auto checked = [&](const char* n) { return Find<QAbstractButton>(&d, n)->isChecked(); };
    // The dialog is used here without being opened by the window, so the reset that a new charge
    // needs is called by hand.
    d.resetForNewCharge();
    EXPECT_EQ(text("Denum"), "");
    EXPECT_EQ(text("Rata"), "0");
    EXPECT_EQ(text("MinPers"), "0");
    EXPECT_EQ(text("MaxPers"), "0");
    EXPECT_EQ(text("PerLuni"), "0");
    EXPECT_EQ(text("Penal"), "0");
    EXPECT_EQ(text("PenalDeLa"), "0");
    EXPECT_TRUE(checked("NoPePers"));
    EXPECT_TRUE(checked("NoPerLuniCheck"));
    EXPECT_TRUE(checked("PretPerPers"));
    EXPECT_FALSE(checked("MaxSold"));
    EXPECT_EQ(Find<QSpinBox>(&d, "ZiuaImp")->value(), 1);
    EXPECT_EQ(Find<QComboBox>(&d, "PenalPe")->currentText(), "luna");
    EXPECT_EQ(Find<QComboBox>(&d, "PenalDeLaP")->currentText(), "ziua");
    // The start date begins at the test's today, not at the date of the machine that runs it.
    EXPECT_EQ(DayOfDate(Find<QDateEdit>(&d, "DataStartD")->date()), kToday);
    EXPECT_EQ(Find<QLineEdit>(&d, "Denum")->maxLength(), 60);
    // Eleven characters hold an amount such as 99999999.99.
    EXPECT_EQ(Find<QLineEdit>(&d, "Rata")->maxLength(), 11);

    // Enabling: the band only for a band charge, period, day and start only when periodic.
    d.show();
    EXPECT_FALSE(Find<QWidget>(&d, "MinPers")->isEnabled());
    EXPECT_FALSE(Find<QWidget>(&d, "MaxPers")->isEnabled());
    EXPECT_FALSE(Find<QWidget>(&d, "PerLuni")->isEnabled());
    EXPECT_FALSE(Find<QWidget>(&d, "ZiuaImp")->isEnabled());
    EXPECT_FALSE(Find<QWidget>(&d, "DataStartD")->isVisible());
    // The two choices are independent: PePers opens the band limits, PerLuniCheck opens the
    // period, the day and the start date.
    Find<QRadioButton>(&d, "PePers")->click();
    Find<QRadioButton>(&d, "PerLuniCheck")->click();
    EXPECT_TRUE(Find<QWidget>(&d, "MinPers")->isEnabled());
    EXPECT_TRUE(Find<QWidget>(&d, "MaxPers")->isEnabled());
    EXPECT_TRUE(Find<QWidget>(&d, "PerLuni")->isEnabled());
    EXPECT_TRUE(Find<QWidget>(&d, "ZiuaImp")->isEnabled());
    EXPECT_TRUE(Find<QWidget>(&d, "DataStartD")->isVisible());

    // A use that changes everything, then a new charge.
    Type(&d, "Denum", "Ceva");
    Type(&d, "Rata", "3");
    Type(&d, "MinPers", "2");
    Type(&d, "MaxPers", "4");
    Type(&d, "PerLuni", "3");
    Type(&d, "Penal", "5");
    Type(&d, "PenalDeLa", "9");
    Find<QSpinBox>(&d, "ZiuaImp")->setValue(5);
    Find<QRadioButton>(&d, "PretFix")->click();
    Find<QComboBox>(&d, "PenalPe")->setCurrentIndex(1);
    Find<QComboBox>(&d, "PenalDeLaP")->setCurrentIndex(1);
    Find<QCheckBox>(&d, "MaxSold")->setChecked(true);
    Find<QDateEdit>(&d, "DataStartD")->setDate(QDate(2023, 5, 5));
    // The second reset clears the name, the amount, the two penalty figures and the start date,
    // and puts back the choices without band and without period.
    d.resetForNewCharge();
    EXPECT_EQ(text("Denum"), "");
    EXPECT_EQ(text("Rata"), "0");
    EXPECT_EQ(text("Penal"), "0");
    EXPECT_EQ(text("PenalDeLa"), "0");
    EXPECT_TRUE(checked("NoPePers"));
    EXPECT_TRUE(checked("NoPerLuniCheck"));
    EXPECT_EQ(DayOfDate(Find<QDateEdit>(&d, "DataStartD")->date()), kToday);
    // From here on the values survive the reset, though the band and the period they belong to are
    // no longer chosen.
    EXPECT_EQ(text("MinPers"), "2");
    EXPECT_EQ(text("MaxPers"), "4");
    EXPECT_EQ(text("PerLuni"), "3");
    EXPECT_EQ(Find<QSpinBox>(&d, "ZiuaImp")->value(), 5);
    EXPECT_TRUE(checked("PretFix"));
    EXPECT_TRUE(checked("MaxSold"));
    // The two lists run in opposite order: index 1 is "zi" here, after "luna", but "luna" in the
    // next one, after "ziua".
    EXPECT_EQ(Find<QComboBox>(&d, "PenalPe")->currentText(), "zi");
    EXPECT_EQ(Find<QComboBox>(&d, "PenalDeLaP")->currentText(), "luna");
}

TEST_F(ChargesWindowTest, EveryFieldWrongInTurnPointsAtItsControl) {
    // An active periodic charge for 1 to 3 persons. It plays no part until all the fields are
    // right, when the new band is compared with it.
    db().exec("INSERT INTO DefCont (IDCON, DENUM, PERLUNI, MINPERS, MAXPERS, DATASTART, DATASTOP) "
              "VALUES (1, 'Salubrizare 1-3', 1, 1, 3, ?, 0)",
              {DayNumber(2024, 1, 1)});
    ChargeDialog& d = dialog();
    d.resetForNewCharge();
    d.show();
    // A name of nothing but quotes and a blank counts as missing.
    Type(&d, "Denum", "\" \"");
    Find<QRadioButton>(&d, "PePers")->click();
    // All the faults are set up at once, with the band upside down (5 to 3), so each save shows
    // which of them the dialog looks at first.
    Type(&d, "MinPers", "5");
    Type(&d, "MaxPers", "3");
    Find<QRadioButton>(&d, "PerLuniCheck")->click();
    Type(&d, "PerLuni", "0");
    Type(&d, "Penal", "7.9");
    Type(&d, "PenalDeLa", "0");

    // Each save shows the next problem; mending it moves on to the following one.
    const std::vector<std::function<void()>> mend = {
        [&] { Type(&d, "Denum", "Salubrizare 3-5"); },
        [&] { Type(&d, "Rata", "12.5"); },
        [&] { Type(&d, "MinPers", "3"), Type(&d, "MaxPers", "5"); },
        [&] { Type(&d, "PerLuni", "1"); },
        [&] { Type(&d, "PenalDeLa", "30"); },
    };
    // Save first, mend after: five clicks give five problems, and the last cure leaves a charge
    // whose only fault is its overlap.
    for (const auto& m : mend) {
        Click(&d, "MemoBut");
        m();
    }
    const char* expected[][2] = {{"Lipseste Denumirea Contului!", "Denum"},
                                 {"Lipseste Suma!", "Rata"},
                                 {"Numar persoane incorect!", "MaxPers"},
                                 {"Lipseste Perioada!", "PerLuni"},
                                 {"Lipseste ziua de la care incep Penalitatile!", "PenalDeLa"}};
    // Problems tied to a control are kept apart from the messages, which is why the first message
    // counted further down is the one about the overlap.
    ASSERT_EQ(prompter.problems.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(prompter.problems[i].text, expected[i][0]) << i;
        EXPECT_EQ(prompter.problems[i].controlName, expected[i][1]) << i;
    }
    // The percent lost its decimals once its step was reached.
    EXPECT_EQ(Find<QLineEdit>(&d, "Penal")->text(), "7");

    // Band 3..5 meets the active band 1..3.
    Click(&d, "MemoBut");
    // Both bands are inclusive, so 3..5 and 1..3 share the subscribers with 3 persons, and that is
    // enough to refuse the charge.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Verificare Cont");
    EXPECT_EQ(prompter.messages[0].text,
              "\nContul tip abonament Salubrizare 1-3 existent se dubleaza cu acesta la unele "
              "persoane!");
    EXPECT_EQ(prompter.messages[0].kind, MessageKind::Error);
    EXPECT_NE(d.result(), QDialog::Accepted);

    // With 4..5 no number of persons is left in common with 1..3, and the same click now accepts.
    Type(&d, "MinPers", "4");
    Click(&d, "MemoBut");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The 7.9 typed as percent reaches the charge as the whole number 7, cut and not rounded.
    EXPECT_EQ(d.charge().penaltyPercent, 7);
    EXPECT_EQ(d.charge().minPersons, 4);
    EXPECT_EQ(d.charge().rate, Money::FromCents(1250));
}

TEST_F(ChargesWindowTest, ChargeIsDefinedStoppedAndDeletedThroughTheWindows) {
    w->ShowCharges();
    EXPECT_FALSE(Find<QPushButton>(w.get(), "AlesBut")->isVisible());
    EXPECT_FALSE(enabled("EditConB"));
    EXPECT_FALSE(enabled("DelConB"));

    WhenModal([](QWidget* d) {
        FillPeriodic(d, "Salubrizare");
        Click(d, "MemoBut");
    });
    Click(w.get(), "AddConB");
    // Two spellings of one amount: the table query gives 12.5, the grid further down shows 12.50.
    // The stop date 0 means that the charge is active, and the grid shows it as "-".
    EXPECT_EQ(Rows(db(), "SELECT IDCON, DENUM, RATA, PERLUNI, ZIUAIMP, DATASTOP FROM DefCont"),
              "1|Salubrizare|12.5|1|10|0;");
    // Without a band the charge goes to every subscriber, one subscription each.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM AbOm"), "3;");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Distribuire cont");
    EXPECT_EQ(prompter.messages[0].text,
              "\nAbonamentul Salubrizare a fost distribuit la 3 abonati!");
    EXPECT_EQ(cell(0, ChargesModel::Abonament), "X");
    EXPECT_EQ(cell(0, ChargesModel::Oprit), "");
    EXPECT_EQ(cell(0, ChargesModel::Rata), "12.50");
    EXPECT_EQ(cell(0, ChargesModel::Datastarts), "01.01.2024");
    EXPECT_EQ(cell(0, ChargesModel::Datastops), "-");
    // An active periodic charge can be stopped but not deleted. Once it is stopped, the two
    // buttons change places.
    EXPECT_TRUE(enabled("EditConB"));
    EXPECT_FALSE(enabled("DelConB"));

    // A stop date before the start is refused.
    WhenModal([](QWidget* d) {
        EXPECT_EQ(d->objectName(), "TSelData");
        EXPECT_EQ(Find<QLabel>(d, "Header")->text(), "Salubrizare");
        Find<QDateEdit>(d, "DataStop")->setDate(QDate(2023, 12, 31));
        Click(d, "DezactivareBut");
    });
    Click(w.get(), "EditConB");
    // The refusal is the only message: the first one came from handing out the charge. The stop
    // date in the table is still 0.
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[1].title, "Dezactivare Cont");
    EXPECT_EQ(Rows(db(), "SELECT DATASTOP FROM DefCont"), "0;");

    // Renunt changes nothing; the date chosen last is offered again.
    WhenModal([](QWidget* d) {
        // The date offered is the one just refused, so the dialog keeps what was chosen even when
        // the stop did not go through.
        EXPECT_EQ(Find<QDateEdit>(d, "DataStop")->date(), QDate(2023, 12, 31));
        Click(d, "RenuntBut");
    });
    Click(w.get(), "EditConB");
    EXPECT_EQ(prompter.messages.size(), 2u);

    // On the start day itself (double click presses the stop button).
    WhenModal([](QWidget* d) {
        Find<QDateEdit>(d, "DataStop")->setDate(QDate(2024, 1, 1));
        Click(d, "DezactivareBut");
    });
    // visualRect is in the coordinates of the viewport, which is also the widget that receives the
    // mouse, so the clicks are sent there and not to the grid.
    const QRect cellRect = w->grid()->visualRect(w->grid()->model()->index(0, 2));
    // A single click on the same cell goes first, as it does with a real mouse.
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, cellRect.center());
    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, cellRect.center());
    const std::string stop = std::to_string(DayNumber(2024, 1, 1));
    EXPECT_EQ(Rows(db(), "SELECT DATASTOP FROM DefCont"), stop + ";");
    // DISTINCT folds the three subscriptions into one row, so a single value proves that all of
    // them took the stop date.
    EXPECT_EQ(Rows(db(), "SELECT DISTINCT DATASTOP FROM AbOm"), stop + ";");
    // Stopped on its very first day, the charge leaves no debts behind.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Debite"), "0;");
    ASSERT_EQ(prompter.messages.size(), 3u);
    EXPECT_EQ(prompter.messages[2].title, "Oprire Abonament");
    EXPECT_EQ(prompter.messages[2].text,
              "\nAbonamentul Salubrizare a fost dezactivat la toti abonatii!");
    EXPECT_EQ(cell(0, ChargesModel::Oprit), "X");
    EXPECT_EQ(cell(0, ChargesModel::Datastops), "01.01.2024");
    EXPECT_FALSE(enabled("EditConB"));
    EXPECT_TRUE(enabled("DelConB"));

    // Nu keeps it, Da deletes it.
    prompter.answer(MessageAnswer::No);
    Click(w.get(), "DelConB");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM DefCont"), "1;");
    prompter.answer(MessageAnswer::Yes);
    Click(w.get(), "DelConB");
    EXPECT_EQ(prompter.messages[3].text, "\nDoriti sa stergeti contul Salubrizare?");
    EXPECT_EQ(prompter.messages[3].buttons, kYesNo);
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM DefCont"), "0;");
    // The subscriptions go together with the charge, so none is left pointing at a missing one.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM AbOm"), "0;");
    EXPECT_EQ(w->grid()->model()->rowCount(), 0);
    EXPECT_FALSE(enabled("EditConB"));
    EXPECT_FALSE(enabled("DelConB"));
    // One entry for each action that went through: the refused stop, the stop given up with
    // RenuntBut and the deletion answered with No leave no trace in the log.
    EXPECT_EQ(Rows(db(), "SELECT ACTIUNE FROM Log ORDER BY IDLOG"),
              "Adaugare Cont Salubrizare;Oprire cont Salubrizare;Stergere Cont: Salubrizare;");
}

TEST_F(ChargesWindowTest, OneOffChargeIsStoredWithoutSubscriptionsOrMessage) {
    w->ShowCharges();
    WhenModal([](QWidget* d) {
        Type(d, "Denum", "Container");
        Type(d, "Rata", "150");
        Click(d, "MemoBut");
    });
    Click(w.get(), "AddConB");
    // The day box starts at 1 but is stored as 0, since a charge without a period has no day on
    // which it falls due. The start date is today although its field was never shown.
    EXPECT_EQ(Rows(db(), "SELECT PERLUNI, ZIUAIMP, DATASTART FROM DefCont"),
              "0|0|" + std::to_string(kToday) + ";");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM AbOm"), "0;");
    EXPECT_TRUE(prompter.messages.empty());
    // With no period there is nothing to stop, and the charge can be deleted straight away.
    EXPECT_FALSE(enabled("EditConB"));
    EXPECT_TRUE(enabled("DelConB"));
}

TEST_F(ChargesWindowTest, PickingAOneOffCharge) {
    // The first charge is periodic and so is never offered. Container has the band 0 to 0, which
    // sets no limit, and Pubela mare is for 4 to 9 persons.
    db().exec("INSERT INTO DefCont (IDCON, DENUM, RATA, PERLUNI, MINPERS, MAXPERS) VALUES "
              "(1, 'Lunar', 10, 1, 0, 0), (2, 'Container', 150, 0, 0, 0), "
              "(3, 'Pubela mare', 90, 0, 4, 9)");
    WhenModal([this](QWidget*) {
        EXPECT_TRUE(Find<QPushButton>(w.get(), "AlesBut")->isVisible());
        EXPECT_FALSE(Find<QPushButton>(w.get(), "AddConB")->isVisible());
        // For 5 persons both one-off charges fit. The second row, Pubela mare, is picked so that a
        // choice that fell back on the first row would show.
        EXPECT_EQ(w->grid()->model()->rowCount(), 2);
        w->grid()->setCurrentIndex(w->grid()->model()->index(1, 2));
        Click(w.get(), "AlesBut");
    });
    EXPECT_EQ(w->PickOneOffCharge(5), RecordId(3));
    // The picked charge can still be read after the call has returned; the list is closed only
    // once its name and amount have been checked.
    ASSERT_NE(w->currentCharge(), nullptr);
    EXPECT_EQ(w->currentCharge()->name, "Pubela mare");
    EXPECT_EQ(w->currentCharge()->amount, Money::FromLei(90));
    w->closeList();

    WhenModal([this](QWidget*) {
        // Two persons fall outside 4 to 9, so only Container remains.
        EXPECT_EQ(w->grid()->model()->rowCount(), 1);
        Click(w.get(), "InchideBut");
    });
    // Leaving without a choice gives a blank id, and the charge picked in the use before must not
    // linger as the current one.
    EXPECT_EQ(w->PickOneOffCharge(2), RecordId());
    EXPECT_EQ(w->currentCharge(), nullptr);
}

TEST_F(ChargesWindowTest, NothingToPick) {
    WhenModal([this](QWidget*) {
        EXPECT_FALSE(Find<QPushButton>(w.get(), "AlesBut")->isEnabled());
        // Called directly because the button is off. It must answer with a message and leave the
        // list open, which InchideBut then closes.
        w->choose(); // reached from the keyboard all the same
        Click(w.get(), "InchideBut");
    });
    EXPECT_EQ(w->PickOneOffCharge(1), RecordId());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Alegere Cont");
    EXPECT_EQ(prompter.messages[0].text,
              "NU aveti definit niciun cont!\nDe la Administrare, adaugati mai intai Conturile!");
}

TEST_F(ChargesWindowTest, AnEngineErrorIsShownAndLeavesNoCharge) {
    // Without this table the save fails inside the engine, after the dialog has already accepted
    // the fields.
    db().exec("DROP TABLE Debite");
    w->ShowCharges();
    WhenModal([](QWidget* d) {
        FillPeriodic(d, "Salubrizare");
        Click(d, "MemoBut");
    });
    Click(w.get(), "AddConB");
    ASSERT_EQ(prompter.messages.size(), 1u);
    // The detail is SQLite's own text, which has to reach the message along with the window's
    // sentence.
    test::ExpectFailure(prompter.messages[0], "Contul nu a fost salvat", StoreErrorKind::Other,
                        "no such table: Debite");
    // Neither the charge nor its subscriptions may stay behind: a failed save leaves both tables
    // as they were.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM DefCont"), "0;");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM AbOm"), "0;");
}

} // namespace
} // namespace brendok
