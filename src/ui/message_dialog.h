// The program's message dialog: a caption and icon by kind, two coloured bands, the lines in
// between (with the engine's detail folded under "Detalii" when there is one) and up to four
// buttons (Da, Nu, Renunt, OK) spread evenly over the bottom band.
#pragma once

#include "ui/prompter.h"

#include <QColor>
#include <QDialog>
#include <QStyle>
#include <functional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace brendok {

// How a message kind looks: window caption, icon, band colours and whether it beeps.
struct MessageStyle {
    QString caption;
    QStyle::StandardPixmap icon;
    QColor light; // top of the title band, bottom of the button band
    QColor dark;
    bool beeps;
};

MessageStyle MessageStyleFor(MessageKind kind);

// Left edges of the buttons shown, in the order Da, Nu, Renunt, OK.
std::vector<int> ButtonPositions(MessageButtons buttons);

class MessageDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 342;
    static constexpr int kTitleBandHeight = 49;
    static constexpr int kButtonBandHeight = 42;
    static constexpr int kButtonWidth = 72;
    static constexpr int kButtonHeight = 25;
    static constexpr int kDetailsHeight = 96;

    // `beeper` sounds for error messages; empty means QApplication::beep.
    explicit MessageDialog(QWidget* parent = nullptr, std::function<void()> beeper = {});

    // Builds the dialog for one message; show() or exec() it afterwards.
    void prepare(const Message& message);
    // The button pressed; Cancel until one is, and when the dialog is closed.
    MessageAnswer answer() const;

    // The updater shows its text as rich text (centred, with the same line breaks); the
    // program shows plain text.
    void setRichText(bool rich) { m_richText = rich; }

    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The letter a shown button underlines answers with it, Alt or not: "D" for Da, "N" for Nu.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void centreOnScreen();
    void placeText(const QStringList& lines);
    void placeDetails(const QString& details, int top);
    void placeButtons(MessageButtons buttons, int height);
    void showDetails(bool shown);

    std::function<void()> m_beeper;
    bool m_richText = false;
    MessageStyle m_style;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_text;
    QPushButton* m_detailsButton;
    QPlainTextEdit* m_details;
    MessageButtons m_shownButtons;
    int m_foldedHeight = 0;
    QPushButton* m_buttons[4]; // Da, Nu, Renunt, OK
};

} // namespace brendok
