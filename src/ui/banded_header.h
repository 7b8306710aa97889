// A grid header with two rows: band titles over groups of columns, the column titles below.
// A column outside every band has its title over both rows.
#pragma once

#include <QHeaderView>
#include <QString>
#include <vector>

namespace brendok {

struct HeaderBand {
    QString title;
    int first = 0; // logical columns, both ends included
    int last = 0;
};

class BandedHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit BandedHeader(QWidget* parent = nullptr);

    void setBands(std::vector<HeaderBand> bands);
    const std::vector<HeaderBand>& bands() const { return m_bands; }
    // The band over `logicalIndex`, or nullptr.
    const HeaderBand* bandOf(int logicalIndex) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    void paintCell(QPainter* painter, const QRect& cell, const QRect& clip, const QString& text,
                   int logicalIndex) const;
    QRect bandRect(const HeaderBand& band, const QRect& sectionRect) const;

    std::vector<HeaderBand> m_bands;
};

} // namespace brendok
