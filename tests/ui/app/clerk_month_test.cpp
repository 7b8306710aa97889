// A clerk's month through the windows, as a new user would do it: a subscriber typed in screen
// order, collections of every kind, a receipt numbered by hand at the cash desk and then one
// by the collection dialog, a cancellation, an act and its letter, and every report. What
// leaves the office must agree with the register: the balance's last figures with what the
// register owes, and no document number twice.
#include "cash/cash_register_print.h"
#include "documents/spreadsheet_export.h"
#include "enforcement/act_letter.h"
#include "enforcement/acts.h"
#include "reports/balance_figures.h"
#include "reports/report_papers.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/settings.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"
#include "ui/billing/charges_window.h"
#include "ui/cash/cash_register_window.h"
#include "ui/subscribers/register_window.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::Rows;
using test::Type;
using test::WhenModal;

using test::kToday;

// What has the keyboard in `dialog`, as the control the user sees (a drop-down's or a date's
// own editor counts as the control).
QString FocusedControl(QWidget* dialog) {
    QWidget* focused = dialog->focusWidget();
    for (QWidget* w = focused; w != nullptr && w != dialog; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
            return w->objectName();
    return {};
}

class ClerkMonthTest : public test::WindowTest {
protected:
    ClerkMonthTest() {
        // A charge per person bearing 1 % a day after 10 days, from the first of January.
        db().exec("INSERT INTO DefCont (IDCON, DENUM, RATA, PRETFIX, PEPERS, MINPERS, MAXPERS, "
                  "PERLUNI, ZIUAIMP, PENAL, PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, "
                  "DATASTOP) VALUES (1, 'Salubrizare', 12.5, '', 'X', 1, 9, 1, 10, 1, 'zi', 10, "
                  "'ziua', 'X', ?, 0)",
                  {DayNumber(2024, 1, 1)});
        WriteDataSetting(t.ws(), "CONST", "CHITSERIA", "AB");
        SetCounterText(t.ws(), "CHITNR", "100");
        charges = std::make_unique<ChargesWindow>(ctx);
        w = std::make_unique<RegisterWindow>(ctx, *charges);
        w->setModalShowing(false);
        w->ShowRegister();
        prompter.messages.clear(); // the empty register's offer to import: declined
    }
    std::string label(const char* name) {
        return Find<QLabel>(w.get(), name)->text().toStdString();
    }

    // The collection dialog: the kind and the amount, the number as the dialog gives it.
    void collect(const char* kind, const char* amount) {
        WhenModal([&](QWidget* d) {
            auto* kinds = Find<QComboBox>(d, "DocJus");
            kinds->setCurrentIndex(kinds->findText(kind));
            Type(d, "Suma", amount);
            Click(d, "MemoBut");
        });
        Click(w.get(), "AddChitB");
    }

    std::unique_ptr<ChargesWindow> charges;
    std::unique_ptr<RegisterWindow> w;
};

TEST_F(ClerkMonthTest, AMonthAtTheDeskAddsUpWithTheRegister) {
    // 1. A new subscriber, typed field after field with Enter, as the form reads.
    const std::pair<const char*, const char*> typed[] = {
        {"Nume", "popescu ion"},
        {"TipPFC", nullptr},
        {"CNPCUI", "1800101123450"},
        {"ROL", "r12"},
        {"Loc", "sat nou"},
        {"Strada", "mare"},
        {"Nr", "3"},
        {"NrConE", "c-12"},
        {"DataConE", nullptr},
        {"NrPers", "2"},
    };
    WhenModal([&](QWidget* d) {
        Find<QWidget>(d, "Nume")->setFocus();
        for (const auto& [control, text] : typed) {
            SCOPED_TRACE(control);
            ASSERT_EQ(FocusedControl(d), control);
            if (text != nullptr)
                QTest::keyClicks(d->focusWidget(), text);
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        }
        Find<QDateEdit>(d, "DataInD")->setDate(QDate(2024, 1, 1));
        Click(d, "MemoBut");
    });
    Click(w.get(), "AddAbonB");
    EXPECT_EQ(Rows(db(), "SELECT NUME, CNP, ROL, LOC, STRADA, NR, NRCON, NRPERS FROM Abonat"),
              "POPESCU ION|1800101123450|R12|SAT NOU|MARE|3|C-12|2;");
    ASSERT_NE(w->currentSubscriber(), nullptr);
    EXPECT_EQ(label("RestL"), "75.00"); // January to March, 2 persons at 12.50

    // 2. Collections of every kind.
    collect("CHITANTA", "20");
    collect("PLATA CU CARD", "10");
    collect("VIRAMENT BANCAR", "5");
    collect("BORDEROU SCADERE", "3");
    EXPECT_EQ(Rows(db(), "SELECT DOCJUS, DOCNR FROM Chitante WHERE DOCJUS <> 'VIRAMENT BANCAR' "
                         "ORDER BY IDCHIT"),
              "CHITANTA|100;PLATA CU CARD|1;BORDEROU SCADERE|1;");

    // 3. A receipt typed by hand at the cash desk with the next number, then a collection
    // receipt: the second takes the number after it.
    CashRegisterWindow cash(ctx);
    cash.setModalShowing(false);
    cash.ShowCashRegister();
    WhenModal([](QWidget* d) {
        Type(d, "DocSeria", "AB");
        Type(d, "DocNr", "101");
        Type(d, "Suma", "12");
        Type(d, "Reprez", "Chirie sala");
        Click(d, "MemoBut");
    });
    Click(&cash, "AddIB");
    cash.closeRegister();
    collect("CHITANTA", "15");
    EXPECT_EQ(Rows(db(), "SELECT IDAB, DOCNR FROM Chitante WHERE DOCJUS = 'CHITANTA' ORDER BY "
                         "IDCHIT"),
              "1|100;-1|101;1|102;");

    // 4. The newest collection cancelled: a receipt stays, marked.
    prompter.answer(MessageAnswer::Yes);
    Click(w.get(), "AnulChitB");
    EXPECT_EQ(Rows(db(), "SELECT ANULAT FROM Chitante WHERE DOCNR = 102"), "X;");

    // 5. An act and its letter, with the amounts the register shows.
    const Money owed = *Money::Parse(label("TotalL"));
    ActInput act{kNoticeAct,
                 ProposedActNumber(t.ws(), kNoticeAct),
                 kToday,
                 w->currentSubscriber()->nume,
                 *Money::Parse(label("RestL")),
                 *Money::Parse(label("PenalL")),
                 owed};
    const std::optional<Act> issued = ReadAct(t.ws(), AddAct(t.ws(), *w->currentSubscriber(), act));
    ASSERT_TRUE(issued);
    test::TempFolder letters;
    WriteActLetter(t.ws(), admin, *issued, letters.path() / "act.rtf");
    EXPECT_TRUE(std::filesystem::file_size(letters.path() / "act.rtf") > 0);

    // 6. Every report goes out.
    SpreadsheetExport engine(t.paths().tempFolder);
    const int first = DayNumber(2024, 3, 1);
    for (const std::filesystem::path& paper :
         {PrintSubscriberList(t.ws(), engine),
          PrintCollectionsBordereau(t.ws(), engine, "PRIMARIA", first, kToday),
          PrintBalance(t.ws(), engine, "PRIMARIA"),
          PrintCashRegister(t.ws(), engine, "PRIMARIA", first, kToday),
          *PrintActSummary(t.ws(), engine, "PRIMARIA", kNoticeAct, "Centralizator", first, kToday),
          PrintCollectionsByYear(t.ws(), engine, "PRIMARIA", 2024)})
        EXPECT_TRUE(std::filesystem::exists(paper)) << paper;

    // The balance ends where the register stands, penalties apart.
    std::int64_t final = 0;
    for (const BalanceLine& l : BalanceFigures(t.ws()))
        final += l.debitCents - l.collectedCents - l.writtenOffCents;
    EXPECT_EQ(final, (owed - *Money::Parse(label("PenalL"))).cents());
    EXPECT_EQ(Money::FromCents(final).fixed2(), label("RestL")); // no advance here
    // No valid document shares its kind, series and number with another.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM (SELECT DOCJUS, IFNULL(DOCSERIA, ''), DOCNR FROM "
                         "Chitante WHERE IFNULL(ANULAT, '') <> 'X' GROUP BY 1, 2, 3 HAVING "
                         "COUNT(*) > 1)"),
              "0;");
    EXPECT_EQ(PeekCounterText(t.ws(), "CHITNR"), "103");
}

} // namespace
} // namespace brendok
