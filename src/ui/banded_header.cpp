/*
 * Draws a horizontal header whose columns may be grouped under shared titles. Once bands are set,
 * the size methods make room for two lines of text, and paintSection splits each banded section
 * into a band half and a title half. A section is painted on its own, so a band's title is drawn
 * once per section, each time clipped to that section's part.
 */
#include "ui/banded_header.h"

#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>

namespace brendok {

BandedHeader::BandedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void BandedHeader::setBands(std::vector<HeaderBand> bands) {
    m_bands = std::move(bands);
    // Setting bands can change the height needed, so the geometry is worked out again before the
    // repaint.
    updateGeometries();
    viewport()->update();
}

// Both ends belong to the band, and where bands overlap the first in the list wins.
const HeaderBand* BandedHeader::bandOf(int logicalIndex) const {
    for (const HeaderBand& band : m_bands)
        if (logicalIndex >= band.first && logicalIndex <= band.last)
            return &band;
    return nullptr;
}

QSize BandedHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    if (!m_bands.empty())
        size.setHeight(std::max(size.height(), 2 * fontMetrics().height() + 12));
    return size;
}

QSize BandedHeader::sectionSizeFromContents(int logicalIndex) const {
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Two lines of text plus 12 pixels: a font 16 pixels high gives 44.
    if (!m_bands.empty())
        size.setHeight(2 * fontMetrics().height() + 12);
    return size;
}

// The upper half of the whole band, in viewport coordinates. With sections at 100 and 180, 80 and
// 60 wide, it runs from 100 for 140 pixels. This relies on the band's columns standing side by
// side in logical order.
QRect BandedHeader::bandRect(const HeaderBand& band, const QRect& sectionRect) const {
    const int left = sectionViewportPosition(band.first);
    const int right = sectionViewportPosition(band.last) + sectionSize(band.last);
    return QRect(left, sectionRect.top(), right - left, sectionRect.height() / 2);
}

void BandedHeader::paintCell(QPainter* painter, const QRect& cell, const QRect& clip,
                             const QString& text, int logicalIndex) const {
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = cell;
    opt.section = logicalIndex;
    opt.text = text;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    painter->save();
    painter->setClipRect(clip);
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

void BandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const QString title =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const HeaderBand* band = bandOf(logicalIndex);
    if (band == nullptr) {
        paintCell(painter, rect, rect, title, logicalIndex);
        return;
    }
    // Each section paints its share of the band cell; the clip keeps the band's title whole
    // across the sections it spans.
    const QRect top(rect.left(), rect.top(), rect.width(), rect.height() / 2);
    // Takes what the halving left over, so an odd height loses no pixel: 45 splits into 22 and 23.
    const QRect bottom(rect.left(), top.bottom() + 1, rect.width(), rect.height() - top.height());
    paintCell(painter, bandRect(*band, rect), top, band->title, logicalIndex);
    paintCell(painter, bottom, bottom, title, logicalIndex);
}

} // namespace brendok
