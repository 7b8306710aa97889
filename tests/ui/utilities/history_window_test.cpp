// The change-history viewer over real Log tables: what it lists, in which order, and that the
// newest action is the one selected and in view.
#include "ui/banded_header.h"
#include "ui/utilities/history_window.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::WhenModal;

class HistoryWindowTest : public test::WindowTest {
protected:
    // Without modal showing, ShowHistory() returns while the window is still open, so a test can
    // inspect it. The last test turns modal showing back on.
    HistoryWindowTest() { view.setModalShowing(false); }

    // Waits until the window is exposed and pending events are handled, so that column widths and
    // scroll position can be measured. A failed ASSERT here leaves only this helper; the calling
    // test goes on.
    void open() {
        view.ShowHistory();
        ASSERT_TRUE(view.isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QApplication::processEvents();
    }
    QAbstractItemModel* model() { return view.grid()->model(); }
    QString cell(int row, int column) { return model()->index(row, column).data().toString(); }

    HistoryWindow view{ctx};
};

TEST_F(HistoryWindowTest, AnEmptyHistoryOpensAnEmptyGrid) {
    open();
    EXPECT_EQ(view.windowTitle(), "Istoric modificari date");
    EXPECT_EQ(Find<QLabel>(&view, "Header")->text(), "Ultimele actiuni facute in program");
    EXPECT_EQ(model()->rowCount(), 0);
    // With no rows there is nothing to select, and the empty log raises no message either.
    EXPECT_FALSE(view.grid()->currentIndex().isValid());
    EXPECT_TRUE(prompter.messages.empty());
}

// Identifiers 12, 3 and 7 must come out as 3, 7, 12. The undated row 7 lands in the middle, so the
// order cannot come from the dates.
TEST_F(HistoryWindowTest, ColumnsUnderTheirBandsAndTheRowsInIdentifierOrder) {
    // Stored out of order; one row without a date. "Ş" is stored with the cedilla.
    db().exec("INSERT INTO Log (IDLOG, DATAL, ORA, ACTIUNE, UTILIZATOR) VALUES "
              "(12, '2024-03-14', '09:15:02', 'Incasare: POP ION=30.00 lei.', 'BIROU2 - ana'), "
              "(3, '2023-12-31', '16:40:59', '\xC5\x9E"
              "tergere abonat ZAHARIA', 'BIROU1 - ion'), "
              "(7, NULL, '', 'Pornire program', 'BIROU1 - ion')");
    open();

    const char* titles[] = {"Data", "Ora", "Actiunea", "Operator"};
    ASSERT_EQ(model()->columnCount(), 4);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
    auto* header = qobject_cast<BandedHeader*>(view.grid()->horizontalHeader());
    ASSERT_NE(header, nullptr);
    // Date and time share one band; the other two columns have none.
    for (int c : {0, 1}) {
        ASSERT_NE(header->bandOf(c), nullptr) << c;
        EXPECT_EQ(header->bandOf(c)->title, "Data si ora");
    }
    EXPECT_EQ(header->bandOf(2), nullptr);
    EXPECT_EQ(header->bandOf(3), nullptr);
    for (int c = 0; c < 4; ++c) {
        const auto align = model()->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        // Only the first two columns are centred, hence the comparison with c < 2.
        EXPECT_EQ(bool(align & Qt::AlignHCenter), c < 2) << titles[c];
        // The action text needs the most room, so its column must be wider than each of the
        // others.
        if (c != 2) {
            EXPECT_GT(view.grid()->columnWidth(2), view.grid()->columnWidth(c)) << titles[c];
        }
    }

    ASSERT_EQ(model()->rowCount(), 3);
    // Dates turn from 2023-12-31 into 31.12.2023, a missing date shows as empty text, and the
    // stored cedilla letter appears with a comma below.
    const QStringList expected[] = {
        {"31.12.2023", "16:40:59", "Ștergere abonat ZAHARIA", "BIROU1 - ion"},
        {"", "", "Pornire program", "BIROU1 - ion"},
        {"14.03.2024", "09:15:02", "Incasare: POP ION=30.00 lei.", "BIROU2 - ana"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(cell(r, c), expected[r][c]) << r << "," << c;
    // The last row holds identifier 12, the newest action.
    EXPECT_EQ(view.grid()->currentIndex().row(), 2);
    EXPECT_EQ(view.grid()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// 389 and 1001 have no common factor, so i from 0 to 1000 yields each identifier from 1 to 1001
// exactly once: i = 0 gives 1, i = 1 gives 390, i = 3 gives 167. The highest, 1001, comes at i =
// 404, well before the last insert.
TEST_F(HistoryWindowTest, AThousandAndOneRowsOpenOnTheHighestIdentifierInView) {
    // The identifiers are stored in a scrambled order, the highest one (1001) not last.
    db().exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
              "INSERT INTO Log (IDLOG, DATAL, ORA, ACTIUNE, UTILIZATOR) "
              "SELECT (i * 389) % 1001 + 1, '2024-03-15', '10:00:00', "
              "'Actiunea ' || ((i * 389) % 1001 + 1), 'BIROU1 - ion' FROM n");
    open();
    ASSERT_EQ(model()->rowCount(), 1001);
    const QModelIndex current = view.grid()->currentIndex();
    ASSERT_TRUE(current.isValid());
    // Rows count from zero, so identifier 1001 stands in row 1000.
    EXPECT_EQ(current.row(), 1000);
    EXPECT_EQ(cell(current.row(), 2), "Actiunea 1001");
    EXPECT_EQ(cell(0, 2), "Actiunea 1");
    EXPECT_TRUE(view.grid()->selectionModel()->isRowSelected(1000, {}));
    // The rectangle is in viewport coordinates; containing it whole means the row is not cut off
    // at the edge.
    const QRect shown = view.grid()->visualRect(model()->index(1000, 0));
    EXPECT_TRUE(view.grid()->viewport()->rect().contains(shown))
        << "row at " << shown.y() << ", viewport " << view.grid()->viewport()->height();
}

TEST_F(HistoryWindowTest, EscAndInchideClose) {
    // Both ways use the same window, so the second pass also checks that it can be opened again
    // after closing.
    for (const char* how : {"Esc", "CloseBut"}) {
        SCOPED_TRACE(how);
        open();
        if (std::string(how) == "Esc")
            QTest::keyClick(view.grid(), Qt::Key_Escape);
        else
            Click(&view, "CloseBut");
        EXPECT_FALSE(view.isVisible());
    }
    EXPECT_EQ(Find<QPushButton>(&view, "CloseBut")->text(), "&Inchide");
}

TEST_F(HistoryWindowTest, ShownModallyItLetsGoOfTheRowsOnceClosed) {
    db().exec("INSERT INTO Log (IDLOG, DATAL, ORA, ACTIUNE, UTILIZATOR) VALUES "
              "(1, '2024-03-15', '10:00:00', 'Pornire program', 'BIROU1 - ion')");
    view.setModalShowing(true);
    bool seen = false;
    // Set up before ShowHistory(), which does not return until the modal window closes; the
    // handler must therefore do its checks and close the window itself.
    WhenModal([&](QWidget* w) {
        seen = true;
        EXPECT_EQ(w, &view);
        EXPECT_EQ(model()->rowCount(), 1);
        EXPECT_EQ(view.grid()->currentIndex().row(), 0);
        QTest::keyClick(view.grid(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    });
    view.ShowHistory();
    // Without this flag the test could pass even if the handler and its checks had never run.
    EXPECT_TRUE(seen);
    // The row was there while the window was open, so zero now means that closing released it.
    EXPECT_EQ(model()->rowCount(), 0);
}

} // namespace
} // namespace brendok
