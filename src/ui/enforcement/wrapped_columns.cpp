/*
 * Sets a grid's column widths from sample texts and title words, and can leave an object behind
 * that keeps one column filling the spare room. The grid needs its model before
 * FitColumnsToSamples is called, since the column count and titles come from it.
 */
#include "ui/enforcement/wrapped_columns.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace brendok {

namespace {

constexpr int kPadding = 10;

// Titles wrap at spaces, so a column must hold its widest single word, not the whole title.
int LongestWord(const QFontMetrics& metrics, const QString& title) {
    int widest = 0;
    for (const QString& word : title.split(' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// Gives one column the room the grid's viewport has beyond the other columns, whenever the
// viewport changes size; never less than the column's own width.
class WideningColumn : public QObject {
public:
    WideningColumn(QTableView* grid, int column, int width)
        : QObject(grid), m_grid(grid), m_column(column), m_width(width) {
        // Watches the viewport, not the grid, because a scroll bar that appears narrows the
        // viewport alone.
        grid->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == m_grid->viewport())
            widen();
        // The event is only observed; returning true would keep it from the viewport.
        return false;
    }

private:
    void widen() {
        int others = 0;
        for (int c = 0; c < m_grid->model()->columnCount(); ++c)
            if (c != m_column)
                others += m_grid->columnWidth(c);
        // With a viewport of 900 and others at 700, a column of 150 becomes 200; with others at
        // 800 it stays 150 and the grid scrolls.
        m_grid->setColumnWidth(m_column, std::max(m_width, m_grid->viewport()->width() - others));
    }

    QTableView* m_grid;
    int m_column;
    int m_width;
};

} // namespace

void FitColumnsToSamples(QTableView* grid, const std::vector<QString>& samples, int widening) {
    QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics text(grid->font());
    const QFontMetrics titles(header->font());
    const int tick = grid->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, grid);
    // Columns without a sample keep their width, and samples beyond the last column are ignored.
    const int columns = std::min<int>(grid->model()->columnCount(), int(samples.size()));
    for (int c = 0; c < columns; ++c) {
        const QString& sample = samples[std::size_t(c)];
        const int content = sample.isEmpty() ? tick : text.horizontalAdvance(sample);
        const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
        grid->setColumnWidth(c, std::max(content, LongestWord(titles, title)) + kPadding);
    }
    header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    header->setMinimumHeight(2 * titles.lineSpacing() + 8);
    // An index out of range, such as -1, widens nothing. The width just set becomes the column's
    // minimum, and the grid, as parent, deletes the object.
    if (widening >= 0 && widening < columns)
        new WideningColumn(grid, widening, grid->columnWidth(widening));
}

} // namespace brendok
