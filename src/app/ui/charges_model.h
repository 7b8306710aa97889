// The rows of the charges window: every column of DefCont the grid shows, with the texts it
// works out (periodic, stopped, start and stop dates).
#pragma once

#include "billing/charges.h"

#include <QAbstractTableModel>
#include <vector>

namespace brendok {

class ChargesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Grid columns, in their order on screen.
    enum Column {
        Abonament,
        Oprit,
        Denum,
        Rata,
        Pepers,
        Minpers,
        Maxpers,
        Pretfix,
        Ziuaimp,
        Perluni,
        Penal,
        Penalpe,
        Penaldelap,
        Penaldela,
        Maxsold,
        Datastarts,
        Datastops,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<ChargeRow> rows);
    const std::vector<ChargeRow>& rows() const { return m_rows; }
    const ChargeRow* rowAt(int row) const;
    // The row of charge `idcon`, -1 when not listed.
    int rowOf(const std::string& idcon) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The field a column shows, as text.
    static QString CellText(const ChargeRow& row, int column);

private:
    std::vector<ChargeRow> m_rows;
};

} // namespace brendok
