/*
 * Checks a list grid's tooltips and sizes, and the saving of splitter sizes as text. A fixture
 * shows a grid with one column and two rows, one short and one too long for it; the tests send it
 * a tooltip event or measure it. The tooltip belongs to the whole application, so it is hidden
 * before each probe and when the fixture goes. The splitter test stands apart: it restores sizes
 * from text, writes them back as text, and then feeds in malformed texts that must change nothing.
 */
#include "ui/list_grid.h"
#include "ui/list_model.h"
#include "ui/splitter_sizes.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <string>

namespace brendok {
namespace {

struct Row {
    QString street;
};

class ListGridTest : public ::testing::Test {
protected:
    ListGridTest() {
        model = new ListModel<Row>({{"Strada", "STRADA", [](const Row& r) { return r.street; },
                                     Qt::AlignLeft | Qt::AlignVCenter, 10}},
                                   &window);
        grid = MakeListGrid(&window, model, "Grid");
        grid->resize(400, 300);
        model->setRows({{"MARE"}, {"STRADA MIHAIL KOGALNICEANU COLT CU BULEVARDUL REPUBLICII"}});
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ~ListGridTest() override { QToolTip::hideText(); }

    // The tooltip shown when the mouse rests on the cell of `row`; empty when none.
    std::string tipAt(int row) {
        QToolTip::hideText();
        // Hiding may take a moment, and a tip left from the last probe would be read as the new
        // one.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QRect cell = grid->visualRect(model->index(row, 0));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        grid->viewport()->mapToGlobal(cell.center()));
        // sendEvent() returns after the grid has handled the event, so the tip can be read
        // straight away.
        QApplication::sendEvent(grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    }

    QWidget window;
    ListModel<Row>* model = nullptr;
    QTableView* grid = nullptr;
};

TEST_F(ListGridTest, ACutCellShowsItsWholeTextAndAWholeOneNothing) {
    EXPECT_EQ(tipAt(1), "STRADA MIHAIL KOGALNICEANU COLT CU BULEVARDUL REPUBLICII");
    EXPECT_EQ(tipAt(0), "");
    grid->setColumnWidth(0, 2000);
    EXPECT_EQ(tipAt(1), "") << "no longer cut";
}

TEST_F(ListGridTest, ColumnsStartAsWideAsTheirCharactersAndKeepFiveRows) {
    // The column was declared with a width of 10, hence the ten zeros measured here.
    EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance("0000000000"));
    EXPECT_GE(grid->minimumHeight(), 5 * ListRowHeight(grid));
}

TEST(SplitterSizesTest, SizesRoundTripAndBadTextChangesNothing) {
    QSplitter outer(Qt::Vertical);
    auto* inner = new QSplitter(Qt::Horizontal);
    outer.addWidget(new QLabel("a"));
    outer.addWidget(inner);
    inner->addWidget(new QLabel("b"));
    inner->addWidget(new QLabel("c"));
    outer.resize(600, 600);
    outer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));

    const QList<int> before = outer.sizes();
    ASSERT_TRUE(RestoreSplitterSizes("200,400;100,500", {&outer, inner}));
    EXPECT_NE(outer.sizes(), before);
    const std::string kept = SplitterSizesText({&outer, inner}).toStdString();
    // The handle takes part of the 600 pixels, so 200 and 400 come back slightly smaller; the 1 to
    // 2 ratio is checked within 2 pixels.
    EXPECT_NEAR(outer.sizes()[0] * 2, outer.sizes()[1], 2) << kept;
    ASSERT_TRUE(RestoreSplitterSizes(QString::fromStdString(kept), {&outer, inner}));
    EXPECT_EQ(SplitterSizesText({&outer, inner}).toStdString(), kept);

    // In turn: nothing, a splitter missing, a size missing, a splitter too many, a non-number, a
    // zero, a negative and a size too many. A fault in either part must leave both splitters
    // alone.
    const char* bad[] = {"",
                         "200,400",
                         "200,400;100",
                         "200,400;100,500;1",
                         "200,x;100,500",
                         "200,0;100,500",
                         "200,-4;100,500",
                         "200,400;100,500,7"};
    for (const char* text : bad) {
        EXPECT_FALSE(RestoreSplitterSizes(text, {&outer, inner})) << text;
        EXPECT_EQ(SplitterSizesText({&outer, inner}).toStdString(), kept) << text;
    }
}

} // namespace
} // namespace brendok
