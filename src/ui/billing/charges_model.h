// The rows of the charges window: every column of DefCont the grid shows, with the texts it
// works out (periodic, stopped, start and stop dates).
#pragma once

#include "billing/charges.h"
#include "ui/list_model.h"

namespace brendok {

class ChargesModel : public ListModel<ChargeRow> {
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

    explicit ChargesModel(QObject* parent = nullptr);

    // The row of charge `idcon`, -1 when not listed.
    int rowOf(RecordId idcon) const {
        return find([&](const ChargeRow& r) { return r.charge == idcon; });
    }
};

} // namespace brendok
