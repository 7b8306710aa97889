// The campaign window as the clerk uses it: criteria typed in the order they stand, a preview
// thinned out by unticking, the issue with its question, letters and register, and the status
// page where the delivery days of the acts are recorded.
#include "documents/libreoffice.h"
#include "enforcement/act_delivery.h"
#include "enforcement/campaigns.h"
#include "store/money.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"
#include "ui/app/main_window.h"
#include "ui/enforcement/campaign_tab.h"
#include "ui/enforcement/campaign_window.h"
#include "ui/enforcement/case_status_tab.h"
#include "ui/enforcement/delivery_dialog.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::ReadFile;
using test::Rows;
using test::WhenModal;

// The named control of `page` holding its window's focus (an inner editor stands for its
// field).
QString FocusedControl(QWidget* page) {
    // Qt gives focus to the inner editor of a spin box or date field, whose own name starts with
    // "qt_". The walk climbs from there to the first parent with a real name, and stops at the
    // page; an empty result means the focus is on no named control of it.
    for (QWidget* w = page->window()->focusWidget(); w != nullptr && w != page;
         w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
            return w->objectName();
    return {};
}

QString Cell(QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}

// The window is open on its three tabs when a test starts: notices at 0, summonses at 1 and the
// status page at 2. The acts issued in one tab are the input of the next, so the longer tests run
// through them in that order.
class CampaignWindowTest : public test::WindowTest {
protected:
    CampaignWindowTest() {
        // Two debtors in AGAPIA, one in another village, one who owes too little.
        db().exec("INSERT INTO Abonat (IDAB, NUME, LOC, STRADA, NR, DATAIN, DATAOUT) VALUES "
                  "(1, 'POP ION', 'AGAPIA', 'Mare', '3', 43831, 0), "
                  "(2, 'ZAHARIA ANA', 'AGAPIA', 'Mica', '5', 43831, 0), "
                  "(3, 'IONESCU DAN', 'BALTATESTI', 'Noua', '1', 43831, 0), "
                  "(4, 'VASILE MIHAI', 'AGAPIA', 'Mare', '9', 43831, 0)");
        const int due = DayNumber(2024, 1, 20);
        // One id serves as both the debt and the debtor, and one amount as both the instalment and
        // what is left of it. With the minimum of 10 that typeNoticeCriteria enters, debtor 4, who
        // owes 5, falls out; with the criteria untouched all four are found.
        for (auto [id, owed] : {std::pair{1, 30}, {2, 50}, {3, 100}, {4, 5}})
            db().exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, DENUM, RATA, "
                      "SOLD, PENAL, PENALDATA) VALUES (?, 1, ?, 1, ?, 'Salubrizare - 01.2024', ?, "
                      "?, 0, 0)",
                      {id, id, due, owed, owed});
        w.setModalShowing(false);
        w.ShowCampaigns();
    }

    QWidget* page(int index) { return w.tabs()->widget(index); }
    QString label(QWidget* p, const char* name) { return Find<QLabel>(p, name)->text(); }

    // The notice criteria typed field after field, Enter moving on as the clerk does.
    void typeNoticeCriteria() {
        QWidget* p = page(0);
        // The order of this table is the order in which Enter must move through the fields, so it
        // has to change together with the form.
        const std::pair<const char*, const char*> typed[] = {
            {"LaData", "15032024"}, {"DatorieMin", "10"},         {"VechimeZile", "0"},
            {"Localitate", "AGAP"}, {"FaraInstiintatiZile", "0"},
        };
        Find<QWidget>(p, "LaData")->setFocus();
        // The focus is checked before each value is typed, because the keys go to whatever control
        // holds it. A failed ASSERT leaves this helper but not the calling test, which goes on
        // with incomplete criteria.
        for (const auto& [control, text] : typed) {
            SCOPED_TRACE(control);
            ASSERT_EQ(FocusedControl(p), control);
            // The keys go to the focused inner editor, not to the named field. Dates are typed as
            // bare digits, and AGAP is enough for the village, which must be completed to AGAPIA.
            QTest::keyClicks(w.focusWidget(), text);
            QTest::keyClick(w.focusWidget(), Qt::Key_Return);
        }
        EXPECT_EQ(FocusedControl(p), "PrevBut");
        EXPECT_EQ(Find<QComboBox>(p, "Localitate")->currentText(), "AGAPIA");
    }

    // Issues the notices previewed, answering Da to the question.
    void issueNotices() {
        // The answer must be queued before the click, since the question is asked and answered
        // while the click is being handled.
        prompter.answer(MessageAnswer::Yes);
        Click(page(0), "EmiteBut");
    }

    // Built before the constructor body inserts the debtors; the window is shown only after the
    // rows are in place.
    CampaignWindow w{ctx};
};

TEST_F(CampaignWindowTest, NoticesIssuedToThoseLeftTickedWithTheirLettersAndRegister) {
    EXPECT_EQ(w.windowTitle(), "Campanii de executare silita");
    ASSERT_EQ(w.tabs()->count(), 3);
    EXPECT_EQ(w.tabs()->tabText(0), "Instiintari de plata");
    EXPECT_EQ(w.tabs()->tabText(1), "Somatii");
    EXPECT_EQ(w.tabs()->tabText(2), "Situatie");
    typeNoticeCriteria();
    Click(page(0), "PrevBut");
    // The streamed text is evaluated only when the assertion fails, so messages[0] is not read
    // while the list is empty.
    ASSERT_TRUE(prompter.messages.empty()) << prompter.messages[0].text.toStdString();

    QTableView* grid = w.notices().grid();
    // Of the four debtors one owes less than 10 and one lives in another village, which leaves
    // debtors 1 and 2.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(Cell(grid, 0, 1), "POP ION");
    EXPECT_EQ(Cell(grid, 1, 1), "ZAHARIA ANA");
    EXPECT_EQ(Cell(grid, 0, 2), "AGAPIA");
    EXPECT_EQ(Cell(grid, 0, 3), "Mare");
    EXPECT_EQ(Cell(grid, 0, 4), "3");
    EXPECT_EQ(Cell(grid, 0, 5), "30.00");
    EXPECT_EQ(Cell(grid, 1, 5), "50.00");
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(grid->model()->index(row, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // The total in column 7 is read from the grid instead of being fixed here, and the summary and
    // the question must then repeat the same text.
    const QString popTotal = Cell(grid, 0, 7);
    const Money sum =
        *Money::Parse(popTotal.toStdString()) + *Money::Parse(Cell(grid, 1, 7).toStdString());
    const QString both = QString::fromStdString(sum.fixed2());
    EXPECT_EQ(label(page(0), "SumarL"), "2 abonati, total " + both + " lei");

    // Sorting by a column and back keeps each tick with its row.
    grid->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(Cell(grid, 0, 1), "ZAHARIA ANA");
    // Row numbers follow the current sorting: in descending order row 0 is debtor 2, who must be
    // found unticked in row 1 once the order is turned back.
    w.notices().model().setTicked(0, false);
    grid->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(grid->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(grid->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(label(page(0), "SumarL"), "1 abonati, total " + popTotal + " lei");

    issueNotices();
    ASSERT_EQ(prompter.messages.size(), 2u);
    test::ExpectMessage(prompter.messages[0], "Instiintari de plata",
                        "\nEmiteti 1 instiintari de plata, total " + popTotal + " lei?", kYesNo,
                        MessageKind::Confirmation);
    // One row for the one debtor left ticked, dated with the day typed in the criteria and tied to
    // campaign 1.
    EXPECT_EQ(Rows(db(), "SELECT IDAB, TIPACT, UDATA, NUME, CAMPANIE FROM Urmarire"),
              "1|Instiintare de plata|2024-03-15|POP ION|1;");
    test::ExpectMessage(prompter.messages[1], "Instiintari de plata",
                        "\nCampania nr. 1: 1 acte emise.", MessageButton::Ok,
                        MessageKind::Information);
    // The letters and the dispatch register, both working files of this workstation.
    ASSERT_EQ(desktop.opened.size(), 2u);
    for (const QString& opened : desktop.opened)
        EXPECT_EQ(std::filesystem::path(opened.toStdString()).parent_path(), t.paths().tempFolder)
            << opened.toStdString();
    EXPECT_TRUE(desktop.opened[0].endsWith(".rtf"));
    EXPECT_TRUE(desktop.opened[1].endsWith(".xlsx"));
    // Issued once: the preview is gone, and with it the buttons that would issue it again.
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_FALSE(Find<QPushButton>(page(0), "EmiteBut")->isEnabled());

    // The status page has the new act and its campaign.
    QTableView* statuses = w.statuses().grid();
    ASSERT_EQ(statuses->model()->rowCount(), 1);
    EXPECT_EQ(Cell(statuses, 0, 0), "Instiintare de plata");
    EXPECT_EQ(Cell(statuses, 0, 4), "POP ION");
    EXPECT_EQ(Cell(statuses, 0, 9), "asteapta confirmarea");
    auto* campaigns = Find<QComboBox>(page(2), "Campania");
    // Two fixed choices come first, so the first campaign issued stands at index 2; the later
    // tests choose it by that position.
    ASSERT_EQ(campaigns->count(), 3);
    EXPECT_EQ(campaigns->itemText(0), "(toate)");
    EXPECT_EQ(campaigns->itemText(1), "(acte individuale)");
    EXPECT_EQ(campaigns->itemText(2), "1 - Instiintare de plata din 15.03.2024 (1 acte)");
}

TEST_F(CampaignWindowTest, APreviewThatFindsNobodySaysSoAndIssuesNothing) {
    // The largest debt of the fixture is 100, so this minimum leaves nobody.
    QTest::keyClicks(Find<QWidget>(page(0), "DatorieMin"), "1000");
    Click(page(0), "PrevBut");
    test::ExpectMessage(prompter.messages.at(0), "Instiintari de plata",
                        "\n" + QString::fromStdString(EmptyCampaignRefusal()), MessageButton::Ok,
                        MessageKind::Information);
    EXPECT_EQ(w.notices().grid()->model()->rowCount(), 0);
    EXPECT_EQ(label(page(0), "SumarL"), "0 abonati, total 0.00 lei");
    EXPECT_FALSE(Find<QPushButton>(page(0), "EmiteBut")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(page(0), "ExportBut")->isEnabled());
}

TEST_F(CampaignWindowTest, AllUntickedIsRefusedWithoutAQuestion) {
    Click(page(0), "PrevBut");
    const int rows = w.notices().grid()->model()->rowCount();
    // Without a candidate the loop below would untick nothing, and the test would no longer be
    // about unticked rows.
    ASSERT_GT(rows, 0);
    for (int row = 0; row < rows; ++row)
        w.notices().model().setTicked(row, false);
    Click(page(0), "EmiteBut");
    // The single message is the refusal itself, with no confirmation before it. Its kind is Error
    // here, while an empty preview gives the same text as Information.
    ASSERT_EQ(prompter.messages.size(), 1u);
    test::ExpectMessage(prompter.messages[0], "Instiintari de plata",
                        "\n" + QString::fromStdString(EmptyCampaignRefusal()), MessageButton::Ok,
                        MessageKind::Error);
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire"), "0;");
}

TEST_F(CampaignWindowTest, AskedForPdfTheLettersAndTheRegisterOpenAsPdf) {
    // The conversion needs LibreOffice on the machine; elsewhere the test is skipped and does not
    // count as a failure.
    if (!FindLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    Click(page(0), "PrevBut");
    Find<QCheckBox>(page(0), "PdfCheck")->setChecked(true);
    issueNotices();
    ASSERT_EQ(desktop.opened.size(), 2u);
    for (const QString& opened : desktop.opened) {
        EXPECT_TRUE(opened.endsWith(".pdf")) << opened.toStdString();
        // The content is checked as well as the name, since a letter merely renamed to .pdf would
        // pass the check on the ending.
        EXPECT_TRUE(ReadFile(opened.toStdString()).starts_with("%PDF")) << opened.toStdString();
    }
}

TEST_F(CampaignWindowTest, ANoAnswerIssuesNothing) {
    Click(page(0), "PrevBut");
    prompter.answer(MessageAnswer::No);
    Click(page(0), "EmiteBut");
    // The question is the one message: after No there is no report, and the preview stays for
    // another try.
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire"), "0;");
    EXPECT_GT(w.notices().grid()->model()->rowCount(), 0);
}

TEST_F(CampaignWindowTest, TheDeliveryDayOfACampaignByTypedNumbersAndOfSelectedActs) {
    // Acts dated early in the month, so that they can be received on different days since.
    Find<QDateEdit>(page(0), "LaData")->setDate(QDate(2024, 3, 1));
    Click(page(0), "PrevBut");
    const int candidates = w.notices().grid()->model()->rowCount();
    // Rows 0, 1 and 2 of the status grid are used further down, so fewer than three acts would
    // make those steps meaningless.
    ASSERT_GE(candidates, 3);
    issueNotices();
    prompter.messages.clear();
    ASSERT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire"), std::to_string(candidates) + ";");
    w.tabs()->setCurrentIndex(2);
    auto* campaigns = Find<QComboBox>(page(2), "Campania");
    campaigns->setCurrentIndex(2);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand to make the page filter its acts.
    emit campaigns->activated(2);

    // With nothing selected and a campaign chosen, the numbers typed name its acts.
    const std::string first = Rows(db(), "SELECT UNR FROM Urmarire WHERE IDURM = "
                                         "(SELECT MIN(IDURM) FROM Urmarire)");
    // Rows ends each record with a semicolon, which is cut off here to leave the number as the
    // clerk would type it.
    const QString firstNumber = QString::fromStdString(first.substr(0, first.size() - 1));
    WhenModal([&](QWidget* d) {
        EXPECT_TRUE(Find<QWidget>(d, "NumereAct")->isVisible());
        EXPECT_FALSE(Find<QWidget>(d, "TipAct")->isVisible());
        Find<QDateEdit>(d, "DataPrim")->setDate(QDate(2024, 3, 5));
        QTest::keyClicks(Find<QWidget>(d, "NumereAct"), firstNumber);
        Click(d, "MemoBut");
    });
    Click(page(2), "PrimitBut");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire WHERE DATAPRIM = '2024-03-05'"), "1;");
    test::ExpectMessage(prompter.messages.at(0), "Data primirii",
                        "\nData primirii a fost trecuta la 1 acte.", MessageButton::Ok,
                        MessageKind::Information);

    // A number the campaign lacks writes nothing and is named.
    WhenModal([&](QWidget* d) {
        // A range is spelled out number by number in the error, so 9000-9001 is reported as both
        // of its numbers.
        QTest::keyClicks(Find<QWidget>(d, "NumereAct"), "9000-9001");
        Click(d, "MemoBut");
    });
    Click(page(2), "PrimitBut");
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[1].kind, MessageKind::Error);
    EXPECT_TRUE(prompter.messages[1].text.contains("9000, 9001"))
        << prompter.messages[1].text.toStdString();
    // The pattern matches a delivery day on any date of 2024, so the count of 1 shows that the
    // refused entry wrote nothing, not even under another day.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire WHERE DATAPRIM LIKE '2024%'"), "1;");

    // Two rows selected: the day is theirs, with no numbers line.
    QTableView* grid = w.statuses().grid();
    // The Select flag adds to the selection without clearing it, so both rows end up selected. Row
    // 0 is left out because it already has its day, and it must still show 5 March at the end.
    grid->selectionModel()->select(grid->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(grid->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    WhenModal([&](QWidget* d) {
        EXPECT_EQ(Find<QLabel>(d, "ScopeL")->text(), "Pentru actele selectate (2).");
        EXPECT_FALSE(Find<QWidget>(d, "NumereAct")->isVisible());
        Find<QDateEdit>(d, "DataPrim")->setDate(QDate(2024, 3, 14));
        Click(d, "MemoBut");
    });
    Click(page(2), "PrimitBut");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire WHERE DATAPRIM = '2024-03-14'"), "2;");
    EXPECT_EQ(Cell(grid, 0, 3), "05.03.2024");
    EXPECT_EQ(Cell(grid, 1, 3), "14.03.2024");
}

TEST_F(CampaignWindowTest, TheWholeCampaignReceivedOnOneDay) {
    Click(page(0), "PrevBut");
    issueNotices();
    prompter.messages.clear();
    w.tabs()->setCurrentIndex(2);
    auto* campaigns = Find<QComboBox>(page(2), "Campania");
    campaigns->setCurrentIndex(2);
    emit campaigns->activated(2);
    const int acts = w.statuses().grid()->model()->rowCount();
    ASSERT_GT(acts, 0);
    WhenModal([&](QWidget* d) {
        // No act number is typed and no row is selected, so the day applies to the whole campaign.
        // From 15 March, 15 days lead to the 30 March expected in the status column.
        Find<QDateEdit>(d, "DataPrim")->setDate(QDate(2024, 3, 15));
        Click(d, "MemoBut");
    });
    Click(page(2), "PrimitBut");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire WHERE DATAPRIM = '2024-03-15'"),
              std::to_string(acts) + ";");
    // Received today: the summons is possible once the legal delay has run.
    EXPECT_EQ(Cell(w.statuses().grid(), 0, 9), "somatie posibila din 30.03.2024");
    EXPECT_EQ(Cell(w.statuses().grid(), 0, 3), "15.03.2024");
}

TEST_F(CampaignWindowTest, AMissingLetterTemplateStopsTheIssueBeforeAnythingIsWritten) {
    std::filesystem::remove(t.dataFolder() / "Instiintare.rtf");
    Click(page(0), "PrevBut");
    const int rows = w.notices().grid()->model()->rowCount();
    // The question is still asked and answered with Yes; the missing template is reported
    // afterwards, as the second message, and must stop the issue before any act is stored.
    issueNotices();
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[1].title, "Eroare");
    EXPECT_TRUE(prompter.messages[1].text.contains("Actele nu au fost emise"));
    EXPECT_TRUE(prompter.messages[1].text.contains("Instiintare.rtf"))
        << prompter.messages[1].text.toStdString();
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire"), "0;");
    EXPECT_TRUE(desktop.opened.empty());
    // The preview stays, to be issued once the template is back.
    EXPECT_EQ(w.notices().grid()->model()->rowCount(), rows);
}

TEST_F(CampaignWindowTest, SummonsesFollowTheNoticesReceivedBeforeTheLegalDelay) {
    Find<QDateEdit>(page(0), "LaData")->setDate(QDate(2024, 2, 1));
    Click(page(0), "PrevBut");
    issueNotices();
    prompter.messages.clear();
    desktop.opened.clear();
    // POP ION's notice came back signed on 5 February; the others' did not.
    const std::string pop = Rows(db(), "SELECT IDURM FROM Urmarire WHERE IDAB = 1");
    // stoll stops at the semicolon that ends the record, so the text needs no trimming here.
    const RecordId popNotice(std::stoll(pop));
    // Received on 5 February with a term of 15 days, the notice is ripe from 20 February, well
    // before the summons date of 15 March. The other notices have no delivery day, so the preview
    // must hold this one debtor.
    MarkActsDelivered(t.ws(), {popNotice}, DayNumber(2024, 2, 5));

    QWidget* p = page(1);
    EXPECT_EQ(Find<QSpinBox>(p, "TermenZile")->value(), 15);
    Click(p, "PrevBut");
    QTableView* grid = w.summonses().grid();
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(Cell(grid, 0, 1), "POP ION");
    EXPECT_EQ(grid->model()->headerData(8, Qt::Horizontal).toString(), "Instiintare nr.");
    EXPECT_EQ(Cell(grid, 0, 9), "05.02.2024");
    EXPECT_EQ(grid->model()->headerData(10, Qt::Horizontal).toString(), "Achitat de atunci");
    EXPECT_EQ(Cell(grid, 0, 10), "0.00");
    const QString total = Cell(grid, 0, 7);
    prompter.answer(MessageAnswer::Yes);
    Click(p, "EmiteBut");
    ASSERT_GE(prompter.messages.size(), 1u);
    test::ExpectMessage(prompter.messages[0], "Somatii",
                        "\nEmiteti 1 somatii, total " + total + " lei?", kYesNo,
                        MessageKind::Confirmation);
    // The notices are filtered out of the query, which leaves the one summons. It belongs to
    // campaign 2, because the notices took number 1.
    EXPECT_EQ(Rows(db(), "SELECT IDAB, TIPACT, UDATA, CAMPANIE FROM Urmarire WHERE TIPACT <> "
                         "'Instiintare de plata'"),
              "1|Somatie/Titlu executoriu|2024-03-15|2;");

    // The status page by step: the summons waits for its confirmation, POP ION's notice was
    // followed by it.
    auto* steps = Find<QComboBox>(page(2), "Pasul");
    steps->setCurrentText("somatie emisa");
    emit steps->activated(steps->currentIndex());
    QTableView* statuses = w.statuses().grid();
    ASSERT_EQ(statuses->model()->rowCount(), 1);
    EXPECT_EQ(Cell(statuses, 0, 4), "POP ION");
    // The step describes what became of the notice: its own row says that a summons was issued,
    // while the summons itself is listed among the acts still waiting.
    EXPECT_EQ(Cell(statuses, 0, 0), "Instiintare de plata");
    steps->setCurrentText("asteapta confirmarea");
    emit steps->activated(steps->currentIndex());
    for (int row = 0; row < statuses->model()->rowCount(); ++row)
        EXPECT_EQ(Cell(statuses, row, 9), "asteapta confirmarea");
    EXPECT_EQ(statuses->model()->rowCount(), 4); // three notices still out, and the summons
}

TEST_F(CampaignWindowTest, ACampaignsLettersPrintAgainAndTheStatusListAsAWorkbook) {
    Click(page(0), "PrevBut");
    issueNotices();
    prompter.messages.clear();
    desktop.opened.clear();
    w.tabs()->setCurrentIndex(2);
    // With no campaign chosen there are no letters to print.
    Click(page(2), "ScrisoriBut");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "\nAlegeti campania ale carei scrisori le listati.");
    EXPECT_TRUE(desktop.opened.empty());

    auto* campaigns = Find<QComboBox>(page(2), "Campania");
    campaigns->setCurrentIndex(2);
    emit campaigns->activated(2);
    Click(page(2), "ScrisoriBut");
    Click(page(2), "ExportBut");
    // Still the one message from the refused click, so both later clicks worked without a word.
    // The letters open first and the workbook second, in the order of the clicks.
    EXPECT_EQ(prompter.messages.size(), 1u);
    ASSERT_EQ(desktop.opened.size(), 2u);
    EXPECT_TRUE(desktop.opened[0].endsWith(".rtf"));
    EXPECT_TRUE(desktop.opened[1].endsWith(".xlsx"));
    for (const QString& opened : desktop.opened)
        EXPECT_EQ(std::filesystem::path(opened.toStdString()).parent_path(), t.paths().tempFolder);
}

TEST_F(CampaignWindowTest, TheMainWindowOpensItFromExecutareSilita) {
    MainWindow main(ctx, "Local");
    int opened = 0;
    // The handler only counts, so the test checks that the button reaches it once without opening
    // a second campaign window.
    main.setCampaignHandler([&] { ++opened; });
    main.pressAdministration(); // no password: the working buttons show
    prompter.messages.clear();
    auto* button = Find<QToolButton>(&main, "MBut5");
    EXPECT_EQ(button->text(), "Executare silita");
    button->click();
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace brendok
