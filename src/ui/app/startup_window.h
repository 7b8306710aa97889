// The small window shown while the program starts: its version, what it is doing and a
// progress bar.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace brendok {

class StartupWindow : public QWidget {
    Q_OBJECT
public:
    explicit StartupWindow(QWidget* parent = nullptr);

    void setStatus(const QString& text);
    void setMaximum(int maximum);
    void setPosition(int position);
    void step();

private:
    QLabel* m_status;
    QProgressBar* m_bar;
};

// "ver. " and the version with four decimals, at least six characters, padded with "0".
QString VersionCaption();

} // namespace brendok
