/*
 * Paints the program's icon from vector shapes instead of loading an image: one pixmap is drawn
 * per size and all are gathered in a single QIcon.
 */
#include "ui/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace brendok {
namespace {

// Drawn on a 64-unit grid and scaled, so every size is sharp.
QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are grid units: at size 16 the factor is 0.25, so the 60-unit tile
    // covers 15 pixels.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x7d, 0x32));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(16, 16, 32, 5), 2, 2); // lid
    p.drawRect(QRectF(27, 12, 10, 4));              // handle
    QPainterPath bin;
    bin.moveTo(19, 23);
    bin.lineTo(45, 23);
    bin.lineTo(42, 52);
    bin.lineTo(22, 52);
    bin.closeSubpath();
    p.drawPath(bin);
    p.setBrush(QColor(0x2e, 0x7d, 0x32));
    // The slits are in the tile's colour and lie over the bin, so they come last.
    for (const qreal x : {26.0, 31.0, 36.0})
        p.drawRoundedRect(QRectF(x, 28, 2.5, 19), 1, 1);
    return pixmap;
}

} // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 22, 32, 48, 64, 128})
        icon.addPixmap(DrawIcon(size));
    return icon;
}

} // namespace brendok
