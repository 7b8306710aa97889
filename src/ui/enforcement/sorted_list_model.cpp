/*
 * Compares two sort keys: -1, 0 or 1 for two non-text keys, read as whole numbers, otherwise the
 * locale's text order.
 */
#include "ui/enforcement/sorted_list_model.h"

namespace brendok {

int CompareSortKeys(const QVariant& a, const QVariant& b) {
    const bool numbers = a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString;
    if (numbers) {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return QString::localeAwareCompare(a.toString(), b.toString());
}

} // namespace brendok
