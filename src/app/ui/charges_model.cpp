/*
 * Presents a list of charges to a Qt view as a flat, read-only table. The window replaces the
 * whole list through setRows; the view then asks data for each cell, which finds the charge with
 * rowAt and gets its text from CellText. The Column enum ties the parts together: CellText, the
 * alignment rules and the header titles all go by its values, so a new column must be added to
 * each of them.
 */
#include "app/ui/charges_model.h"

#include "app/ui/widget_text.h"

namespace brendok {

namespace {

// Decides alignment only. A column left out, such as Pretfix or Maxsold, is centred even if its
// text is a number.
bool IsNumeric(int column) {
    switch (column) {
    case ChargesModel::Rata:
    case ChargesModel::Minpers:
    case ChargesModel::Maxpers:
    case ChargesModel::Ziuaimp:
    case ChargesModel::Perluni:
    case ChargesModel::Penal:
    case ChargesModel::Penaldela:
        return true;
    default:
        return false;
    }
}

} // namespace

void ChargesModel::setRows(std::vector<ChargeRow> rows) {
    // The reset pair must enclose the change, so that views drop their old indexes and read the
    // counts again. Pointers obtained from rowAt before this call no longer hold.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const ChargeRow* ChargesModel::rowAt(int row) const {
    // Also catches the row -1 of an invalid QModelIndex, which data passes on unchecked.
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return nullptr;
    return &m_rows[static_cast<std::size_t>(row)];
}

int ChargesModel::rowOf(const std::string& idcon) const {
    // A linear search; with duplicate ids the first row wins.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].idcon == idcon)
            return static_cast<int>(i);
    return -1;
}

int ChargesModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ChargesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString ChargesModel::CellText(const ChargeRow& r, int column) {
    switch (column) {
    case Abonament:
        // Marks a charge that recurs: perluni 1 or 3 gives X, 0 leaves the cell blank.
        return r.perluni >= 1 ? QStringLiteral("X") : QString();
    case Oprit:
        return r.stoppedPeriodic() ? QStringLiteral("X") : QString();
    case Denum:
        return Q(r.denum);
    case Rata:
        return Q(r.rata.fixed2());
    case Pepers:
        return Q(r.pepers);
    case Minpers:
        return QString::number(r.minpers);
    case Maxpers:
        return QString::number(r.maxpers);
    case Pretfix:
        return Q(r.pretfix);
    case Ziuaimp:
        return QString::number(r.ziuaimp);
    case Perluni:
        return QString::number(r.perluni);
    case Penal:
        return Q(r.penal.text());
    case Penalpe:
        return Q(r.penalpe);
    case Penaldelap:
        return Q(r.penaldelap);
    case Penaldela:
        return QString::number(r.penaldela);
    case Maxsold:
        return Q(r.maxsold);
    case Datastarts:
        return Q(r.startText());
    case Datastops:
        return Q(r.stopText());
    default:
        return {};
    }
}

QVariant ChargesModel::data(const QModelIndex& index, int role) const {
    const ChargeRow* row = rowAt(index.row());
    if (row == nullptr)
        return {};
    if (role == Qt::DisplayRole)
        return CellText(*row, index.column());
    if (role == Qt::TextAlignmentRole) {
        if (IsNumeric(index.column()))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == Denum)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignCenter);
    }
    return {};
}

QVariant ChargesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and other roles keep Qt's defaults, which number the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The order must follow the Column enum: titles[3], "Suma (lei)", is the header of Rata. A
    // surplus title does not compile, but a missing one leaves a null pointer at the end.
    static const char* const titles[ColumnCount] = {
        "Lunar",       "Oprit",    "Denumire cont",      "Suma (lei)",    "Nr. pers.",   "Minim",
        "Maxim",       "Pret fix", "Ziua impunerii",     "Perioada luni", "%",           "Pe",
        "Incepand cu", "Numarul",  "In limita soldului", "De la data",    "Pana la data"};
    if (section < 0 || section >= ColumnCount)
        return {};
    return QString::fromLatin1(titles[section]);
}

} // namespace brendok
