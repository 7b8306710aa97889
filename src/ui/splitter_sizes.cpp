/*
 * Writes splitter sizes as text and reads them back, matching splitters by position, so both
 * functions need the same splitters in the same order. Restoring first parses and checks the whole
 * text and only then touches a splitter.
 */
#include "ui/splitter_sizes.h"

#include <QSplitter>
#include <QStringList>
#include <vector>

namespace brendok {

QString SplitterSizesText(std::initializer_list<const QSplitter*> splitters) {
    QStringList parts;
    for (const QSplitter* splitter : splitters) {
        QStringList sizes;
        for (int size : splitter->sizes())
            sizes << QString::number(size);
        parts << sizes.join(u',');
    }
    return parts.join(u';');
}

bool RestoreSplitterSizes(const QString& text, std::initializer_list<QSplitter*> splitters) {
    const QStringList parts = text.split(u';');
    if (parts.size() != static_cast<qsizetype>(splitters.size()))
        return false;
    std::vector<QList<int>> all;
    auto part = parts.begin();
    for (const QSplitter* splitter : splitters) {
        const QStringList fields = (part++)->split(u',');
        if (fields.size() != splitter->count())
            return false;
        QList<int> sizes;
        for (const QString& field : fields) {
            bool ok = false;
            const int size = field.toInt(&ok);
            // A hidden or collapsed panel is written as 0, so text holding one is refused whole.
            if (!ok || size <= 0)
                return false;
            sizes << size;
        }
        all.push_back(sizes);
    }
    // Reached only when every part was valid, so no splitter changes while another is refused.
    auto sizes = all.begin();
    for (QSplitter* splitter : splitters)
        splitter->setSizes(*sizes++);
    return true;
}

} // namespace brendok
