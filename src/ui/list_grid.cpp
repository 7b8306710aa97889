/*
 * Builds table views over a ListModelBase, sizes them from the model's own figures and shows a cut
 * cell's text on hover. MakeListGrid puts the view together in a fixed order: header, model,
 * column widths, row height, then the minimum height, as later steps read what earlier ones set.
 * The tooltip delegate belongs to the view and compares the room a cell needs with the room it
 * has, so it follows later column resizing without any bookkeeping.
 */
#include "ui/list_grid.h"

#include "ui/list_model.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <algorithm>

namespace brendok {

namespace {

// Draws cells as usual; asked for a tooltip, it shows the cell's text when the text is wider
// than the room the cell gives it.
class CutCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        // sizeHint is the space the cell would like, margins included; option.rect is what the
        // column gives it now.
        if (!text.isEmpty() && sizeHint(option, index).width() > option.rect.width()) {
            QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
            return true;
        }
        // The cell's text fits or is empty: take down a tooltip left over from a neighbouring
        // cell, and report the event as handled.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
};

void ApplyColumnWidths(QTableView* grid, const ListModelBase& model) {
    const QFontMetrics metrics(grid->font());
    const int average = metrics.averageCharWidth();
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    // The wider of the two, so a column of digits fits as well as one of letters.
    const int character = std::max(average, digit);
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString title = model.headerData(c, Qt::Horizontal).toString();
        const int titleWidth = metrics.horizontalAdvance(title);
        // With 7-pixel characters, 8 of them and a 70-pixel title: max(56, 70) + 12 = 82.
        grid->setColumnWidth(c, std::max(character * model.charactersOf(c), titleWidth) + 12);
    }
}

} // namespace

void ShowCutCellsAsTooltips(QAbstractItemView* view) {
    view->setItemDelegate(new CutCellDelegate(view));
}

QTableView* MakeListGrid(QWidget* parent, ListModelBase* model, const char* name,
                         std::vector<HeaderBand> bands) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    // The header goes in before the widths are set, because the widths live in the header and a
    // later replacement would lose them.
    if (!bands.empty()) {
        auto* header = new BandedHeader(grid);
        header->setBands(std::move(bands));
        grid->setHorizontalHeader(header);
    }
    grid->setModel(model);
    ApplyColumnWidths(grid, *model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    // Must precede KeepRowsVisible, which reads this height back through ListRowHeight.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    ShowCutCellsAsTooltips(grid);
    KeepRowsVisible(grid, kMinimumRows);
    return grid;
}

void KeepRowsVisible(QTableView* grid, int rows) {
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() +
                           rows * ListRowHeight(grid) + scrollBar + 2 * grid->frameWidth());
}

int ListRowHeight(const QTableView* grid) {
    return grid->verticalHeader()->defaultSectionSize();
}

} // namespace brendok
