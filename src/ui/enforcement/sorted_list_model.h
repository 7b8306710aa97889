// A grid model over a vector of rows that the clerk can sort by clicking a column's title, and
// whose rows may carry a tick: the campaign lists, where a name is left out by unticking it.
#pragma once

#include "ui/list_model.h"

#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace brendok {

template <class Row> struct SortedColumn {
    QString title;
    // Has to be set: data() and keyOf() call it without a check, and calling an empty
    // std::function throws.
    std::function<QString(const Row&)> text;
    // What the column sorts by: a number (amounts in cents, days) or a text; empty: the text.
    std::function<QVariant(const Row&)> key = {};
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int characters = 8;
};

// Orders two sort keys: numbers as numbers, anything else as text the way the desktop sorts.
int CompareSortKeys(const QVariant& a, const QVariant& b);

// Keeps the rows in the order shown: view row i is m_rows[i], and sorting reorders the vector
// itself. The tick is stored beside its row, so it moves with it. Column numbers in the public
// methods count the tick box; columnAt turns them into places in m_columns.
template <class Row> class SortedListModel : public ListModelBase {
public:
    // With `tickable`, column 0 is a tick box before the columns given.
    SortedListModel(std::vector<SortedColumn<Row>> columns, bool tickable,
                    QObject* parent = nullptr)
        : ListModelBase(parent), m_columns(std::move(columns)), m_tickable(tickable) {}

    // New rows, all ticked.
    void setRows(std::vector<Row> rows) {
        // The reset makes views drop their old indexes. The new rows keep the order given; an
        // earlier sort is not applied to them again.
        beginResetModel();
        m_rows.clear();
        for (Row& row : rows)
            m_rows.push_back({std::move(row), true});
        endResetModel();
    }
    // The pointer is good until the next setRows or sort: the first destroys the entries, the
    // second may put another row in the same place.
    const Row* rowAt(int row) const {
        if (row < 0 || row >= rowCount())
            return nullptr;
        return &m_rows[std::size_t(row)].row;
    }
    // The rows in the order shown.
    std::vector<Row> rows() const {
        std::vector<Row> all;
        for (const Entry& e : m_rows)
            all.push_back(e.row);
        return all;
    }
    std::vector<Row> tickedRows() const {
        std::vector<Row> ticked;
        for (const Entry& e : m_rows)
            if (e.ticked)
                ticked.push_back(e.row);
        return ticked;
    }
    void setTicked(int row, bool ticked) {
        // Goes through setData so that views are told of the change. Without a tick column setData
        // refuses, and nothing happens.
        setData(index(row, 0), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }

    QString fieldOf(int column) const override { return columnAt(column).title; }
    int charactersOf(int column) const override {
        return isTick(column) ? 2 : columnAt(column).characters;
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // The list is flat, so a valid parent has no children.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size()) + (m_tickable ? 1 : 0);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = ListModelBase::flags(index);
        // Without this flag the view would draw the box but not let a click change it.
        if (isTick(index.column()))
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        const Row* row = rowAt(index.row());
        if (row == nullptr || index.column() < 0 || index.column() >= columnCount())
            return {};
        // The tick cell answers for its check state alone, so no text appears beside the box.
        if (isTick(index.column())) {
            if (role == Qt::CheckStateRole)
                return m_rows[std::size_t(index.row())].ticked ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        const SortedColumn<Row>& column = columnAt(index.column());
        if (role == Qt::DisplayRole)
            return column.text(*row);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(column.alignment);
        return {};
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || !isTick(index.column()) || role != Qt::CheckStateRole ||
            index.row() >= rowCount())
            return false;
        // Only a full check counts as ticked; a partial one would untick the row.
        m_rows[std::size_t(index.row())].ticked = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < columnCount())
            return isTick(section) ? QString() : columnAt(section).title;
        return ListModelBase::headerData(section, orientation, role);
    }
    void sort(int column, Qt::SortOrder order) override {
        if (column < 0 || column >= columnCount())
            return;
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Stable, so rows with equal keys keep the order they had: sorting by name and then by
        // total leaves equal totals in name order. Descending tests c > 0 instead of reversing the
        // result, which keeps this true both ways.
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Entry& a, const Entry& b) {
            const int c = CompareSortKeys(keyOf(a, column), keyOf(b, column));
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

private:
    struct Entry {
        Row row;
        bool ticked = true;
    };

    bool isTick(int column) const { return m_tickable && column == 0; }
    const SortedColumn<Row>& columnAt(int column) const {
        static const SortedColumn<Row> none{};
        // With a tick box, column 3 is m_columns[2] and column 0 gives -1, which falls to `none`,
        // an empty column. That one is static because a reference to it is returned.
        const int at = column - (m_tickable ? 1 : 0);
        return at >= 0 && at < static_cast<int>(m_columns.size()) ? m_columns[std::size_t(at)]
                                                                  : none;
    }
    QVariant keyOf(const Entry& e, int column) const {
        if (isTick(column))
            return e.ticked ? 1 : 0;
        const SortedColumn<Row>& c = columnAt(column);
        // Without a key the shown text is compared, so numbers given only as text would sort as
        // text, "10" before "9".
        return c.key ? c.key(e.row) : QVariant(c.text(e.row));
    }

    std::vector<SortedColumn<Row>> m_columns;
    bool m_tickable;
    std::vector<Entry> m_rows;
};

} // namespace brendok
