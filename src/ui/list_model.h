// A read-only grid model over a vector of rows, its columns described by a title, the field
// name they show (used for sorting) and a function that writes the cell's text.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace brendok {

template <class Row> struct ListColumn {
    QString title;
    QString field;
    std::function<QString(const Row&)> text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int characters = 8; // the width it starts with, in average characters
};

// The untemplated part: Qt's meta-object system does not take class templates.
class ListModelBase : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    virtual QString fieldOf(int column) const = 0;
    virtual int charactersOf(int column) const = 0;
};

template <class Row> class ListModel : public ListModelBase {
public:
    ListModel(std::vector<ListColumn<Row>> columns, QObject* parent = nullptr)
        : ListModelBase(parent), m_columns(std::move(columns)) {}

    void setRows(std::vector<Row> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const std::vector<Row>& rows() const { return m_rows; }
    const Row* rowAt(int row) const {
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return nullptr;
        return &m_rows[static_cast<std::size_t>(row)];
    }
    // The first row for which `match` is true; -1 when none.
    template <class Match> int find(Match match) const {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (match(m_rows[i]))
                return static_cast<int>(i);
        return -1;
    }

    QString fieldOf(int column) const override {
        return column >= 0 && column < columnCount() ? m_columns[std::size_t(column)].field
                                                     : QString();
    }
    int charactersOf(int column) const override {
        return column >= 0 && column < columnCount() ? m_columns[std::size_t(column)].characters
                                                     : 0;
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        const Row* row = rowAt(index.row());
        if (row == nullptr || index.column() < 0 || index.column() >= columnCount())
            return {};
        const ListColumn<Row>& column = m_columns[std::size_t(index.column())];
        if (role == Qt::DisplayRole)
            return column.text(*row);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(column.alignment);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < columnCount())
            return m_columns[std::size_t(section)].title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    std::vector<ListColumn<Row>> m_columns;
    std::vector<Row> m_rows;
};

} // namespace brendok
