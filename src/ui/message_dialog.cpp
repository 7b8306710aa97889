// The message dialog, laid out by hand: its geometry is fixed by design, not by a layout.
#include "ui/message_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace brendok {
namespace {

// One row per button. The text must have a capital letter right after its "&", since keyPressEvent
// works out the shortcut key from that character.
struct ButtonDef {
    MessageButton button;
    const char* text;
    const char* name;
    MessageAnswer answer;
};

// Display order, left to right.
constexpr ButtonDef kButtonDefs[4] = {
    {MessageButton::Yes, "&Da", "DaBut", MessageAnswer::Yes},
    {MessageButton::No, "&Nu", "NuBut", MessageAnswer::No},
    {MessageButton::Cancel, "&Renunt", "RenuntBut", MessageAnswer::Cancel},
    {MessageButton::Ok, "&OK", "OkBut", MessageAnswer::Ok},
};

// QDialog keeps its result as an int: the answer's own value.
int ResultOf(MessageAnswer answer) {
    return static_cast<int>(answer);
}

constexpr int kTextMargin = 10;
constexpr int kTextGap = 12; // above and below the text

// Word wrap never breaks inside a word; a word wider than the line (a long path, say) gets
// zero-width spaces between its letters so it wraps instead of being cut at the edge.
QString BreakLongWords(const QString& text, const QFontMetrics& fm, int width) {
    // Walks the text as a word followed by a run of white space, over and over. White space is
    // copied unchanged, so the line breaks between message lines survive.
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QString word = text.mid(start, end - start);
        if (fm.horizontalAdvance(word) > width) {
            for (qsizetype i = 0; i < word.size(); ++i) {
                out += word[i];
                // A character outside the basic plane takes two QChars; a space between its halves
                // would destroy it.
                const bool splitsPair = word[i].isHighSurrogate();
                if (i + 1 < word.size() && !splitsPair)
                    out += QChar(0x200B);
            }
        } else {
            out += word;
        }
        while (end < text.size() && text[end].isSpace())
            out += text[end++];
        start = end;
    }
    return out;
}

} // namespace

// Error leaves the switch and shares the final return with any value outside the enum, so a style
// always comes back. Of the four kinds it alone beeps.
MessageStyle MessageStyleFor(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return {"Atentie !", QStyle::SP_MessageBoxWarning, QColor(0xF2, 0xB1, 0x3C),
                QColor(0xB8, 0x6E, 0x00), false};
    case MessageKind::Information:
        return {"Informatie", QStyle::SP_MessageBoxInformation, QColor(0x5B, 0x9B, 0xE0),
                QColor(0x1F, 0x4E, 0x8C), false};
    case MessageKind::Confirmation:
        return {"Confirmare", QStyle::SP_MessageBoxQuestion, QColor(0x5C, 0xB8, 0x76),
                QColor(0x1E, 0x6B, 0x34), false};
    case MessageKind::Error:
        break;
    }
    return {"Eroare", QStyle::SP_MessageBoxCritical, QColor(0xE0, 0x5A, 0x5A),
            QColor(0x9B, 0x1C, 0x1C), true};
}

// Spreads n buttons so that the gaps before, between and after them are about equal; the remainder
// of the division ends up on the right. For two buttons: step 73, gap (342 - 146) / 3 = 65, so the
// left edges are 65 and 203. For four: gap 10, edges 10, 93, 176 and 259. No buttons gives an
// empty list.
std::vector<int> ButtonPositions(MessageButtons buttons) {
    int n = 0;
    for (const ButtonDef& def : kButtonDefs)
        n += buttons.testFlag(def.button) ? 1 : 0;
    std::vector<int> xs;
    if (n == 0)
        return xs;
    const int step = MessageDialog::kButtonWidth + 1;
    const int gap = (MessageDialog::kClientWidth - step * n) / (n + 1);
    for (int k = 1; k <= n; ++k)
        xs.push_back(k * (gap + step) - step);
    return xs;
}

// Creates the child widgets once, with the buttons and details hidden; prepare() then fills and
// places them for each message, so one dialog can serve several. The Error style is just a
// starting value that prepare() replaces.
MessageDialog::MessageDialog(QWidget* parent, std::function<void()> beeper)
    : QDialog(parent), m_beeper(std::move(beeper)), m_style(MessageStyleFor(MessageKind::Error)),
      m_icon(new QLabel(this)), m_title(new QLabel(this)), m_text(new QLabel(this)),
      m_detailsButton(new QPushButton(QStringLiteral("Detalii >>"), this)),
      m_details(new QPlainTextEdit(this)) {
    if (!m_beeper)
        m_beeper = [] { QApplication::beep(); };
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // QDialog's own starting result is 0; this makes answer() rest on Cancel's number instead.
    setResult(ResultOf(MessageAnswer::Cancel));

    m_icon->setObjectName("Icon");
    m_title->setObjectName("Titlu");
    m_text->setObjectName("Text");
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    QPalette white = m_title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(white);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true); // a long title takes two lines of the band
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_text->setWordWrap(true);

    m_detailsButton->setObjectName("DetaliiBut");
    m_detailsButton->setFlat(true);
    // Keeps Enter for the answer buttons: a button with autoDefault on becomes the default one
    // when it gets the focus.
    m_detailsButton->setAutoDefault(false);
    m_detailsButton->setCheckable(true);
    m_detailsButton->hide();
    // toggled fires only when the state changes, so prepare() also calls showDetails() itself.
    connect(m_detailsButton, &QPushButton::toggled, this, &MessageDialog::showDetails);
    m_details->setObjectName("Detalii");
    m_details->setReadOnly(true);
    m_details->hide();

    // m_buttons[i] always matches kButtonDefs[i]. keyPressEvent and placeButtons index both arrays
    // together, and placeButtons takes 0 for Da and 3 for OK, so reordering the table means
    // changing those too.
    for (int i = 0; i < 4; ++i) {
        const ButtonDef& def = kButtonDefs[i];
        auto* button = new QPushButton(QString::fromUtf8(def.text), this);
        button->setObjectName(def.name);
        button->setAutoDefault(true);
        button->hide();
        // The lambda captures the number by value; done() stores it as the dialog's result and
        // closes the dialog.
        const int result = ResultOf(def.answer);
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        m_buttons[i] = button;
    }
}

// Lets a bare letter answer, which a button's own mnemonic does only with Alt. Shift or Ctrl held
// down leaves the key to QDialog.
void MessageDialog::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::AltModifier);
    if (mods == Qt::NoModifier) {
        for (int i = 0; i < 4; ++i) {
            const ButtonDef& def = kButtonDefs[i];
            // For "&Da", text[1] is 'D', so Key_A + 3 is Key_D. Hidden buttons are passed over, so
            // a letter cannot give an answer the message does not offer.
            if (m_buttons[i]->isVisible() && event->key() == Qt::Key_A + (def.text[1] - 'A')) {
                m_buttons[i]->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

// The order matters: the text is placed first, the details button goes below it, the folded height
// comes from whichever is lower, and showDetails() then needs that height and the button set to
// size the window.
void MessageDialog::prepare(const Message& message) {
    m_style = MessageStyleFor(message.kind);
    setWindowTitle(m_style.caption);
    const int iconSize = 32;
    m_icon->setPixmap(style()->standardIcon(m_style.icon, nullptr, this).pixmap(iconSize));
    m_icon->setGeometry(8, (kTitleBandHeight - iconSize) / 2, iconSize, iconSize);
    m_title->setText(message.title);
    m_title->setGeometry(48, 0, kClientWidth - 48 - 8, kTitleBandHeight);

    placeText(message.lines);
    placeDetails(message.details, m_text->geometry().bottom() + 1 + kTextGap / 2);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a 16-pixel text
    // and no details: the text starts at 61, its bottom is 76, below is 89 and the folded height
    // 131.
    const int below = message.details.isEmpty() ? m_text->geometry().bottom() + 1 + kTextGap
                                                : m_detailsButton->geometry().bottom() + 1;
    m_foldedHeight = below + kButtonBandHeight;
    m_shownButtons = message.buttons;
    showDetails(false);

    // Comes after showDetails(), which sets the size being centred.
    centreOnScreen();
    // Forgets the answer to an earlier message when the dialog is used again.
    setResult(ResultOf(MessageAnswer::Cancel));
    update();
    if (m_style.beeps)
        m_beeper();
}

// Turns QDialog's int back into an answer by looking it up in the button table; a number found
// there under no button counts as Cancel.
MessageAnswer MessageDialog::answer() const {
    for (const ButtonDef& def : kButtonDefs)
        if (result() == ResultOf(def.answer))
            return def.answer;
    return MessageAnswer::Cancel;
}

void MessageDialog::placeText(const QStringList& lines) {
    const int textWidth = kClientWidth - 2 * kTextMargin;
    // Long words are split before any markup is added, so the widths measured are those of the
    // text alone.
    const QString broken = BreakLongWords(lines.join('\n'), m_text->fontMetrics(), textWidth);
    m_text->setTextFormat(m_richText ? Qt::RichText : Qt::PlainText);
    // Escaping comes before the line breaks are replaced; the other way round the "<br>" tags
    // would be escaped too and show as text.
    m_text->setText(m_richText ? QStringLiteral("<div align=\"center\">") +
                                     broken.toHtmlEscaped().replace('\n', "<br>") +
                                     QStringLiteral("</div>")
                               : broken);
    // The height can be asked for only after setText(). The lower bound keeps one line of room for
    // an empty message.
    const int textHeight =
        std::max(m_text->fontMetrics().height(), m_text->heightForWidth(textWidth));
    m_text->setGeometry(kTextMargin, kTitleBandHeight + kTextGap, textWidth, textHeight);
}

// The engine's text stays folded until asked for: it is there for whoever mends the fault.
void MessageDialog::placeDetails(const QString& details, int top) {
    m_details->setPlainText(details);
    // Folds the box if an earlier message left it open. That fires showDetails() with the earlier
    // message's height and buttons, which prepare() then overwrites by calling it again.
    m_detailsButton->setChecked(false);
    m_detailsButton->setVisible(!details.isEmpty());
    const int buttonWidth = m_detailsButton->sizeHint().width();
    m_detailsButton->setGeometry(kTextMargin, top, buttonWidth, kButtonHeight);
    // For a button at top, the box runs from top + 27 to top + 123. Unfolding adds 96 + 6 pixels,
    // so the button band starts at top + 127, just clear of it.
    m_details->setGeometry(kTextMargin, top + kButtonHeight + 2, kClientWidth - 2 * kTextMargin,
                           kDetailsHeight);
}

// Sets the window's height for both states, from prepare() and from the toggle alike. The answer
// buttons sit on the bottom band, so they have to be placed again whenever the height changes.
void MessageDialog::showDetails(bool shown) {
    m_detailsButton->setText(shown ? QStringLiteral("Detalii <<") : QStringLiteral("Detalii >>"));
    m_details->setVisible(shown && m_detailsButton->isVisible());
    // isVisibleTo(this) asks about the box itself and does not depend on the dialog being on
    // screen yet.
    const int extra = m_details->isVisibleTo(this) ? kDetailsHeight + kTextGap / 2 : 0;
    const int height = m_foldedHeight + extra;
    setFixedSize(kClientWidth, height);
    placeButtons(m_shownButtons, height);
    update();
}

void MessageDialog::placeButtons(MessageButtons buttons, int height) {
    const std::vector<int> xs = ButtonPositions(buttons);
    // Centres the buttons in the band: for a height of 131 the band starts at 89 and the buttons
    // at 89 + (42 - 25) / 2 = 97.
    const int buttonTop = height - kButtonBandHeight + (kButtonBandHeight - kButtonHeight) / 2;
    QPushButton* first = nullptr;
    size_t k = 0;
    for (int i = 0; i < 4; ++i) {
        QPushButton* button = m_buttons[i];
        // Clears the default left by the previous message, which may have been on another button.
        button->setDefault(false);
        if (!buttons.testFlag(kButtonDefs[i].button)) {
            button->hide();
            continue;
        }
        // xs holds one entry per shown button in table order, so k moves on only here and stays
        // within it.
        button->setGeometry(xs[k++], buttonTop, kButtonWidth, kButtonHeight);
        button->show();
        if (!first)
            first = button;
    }
    // Da takes the focus when present, otherwise OK, otherwise the first button shown.
    QPushButton* focus = buttons.testFlag(MessageButton::Yes)  ? m_buttons[0]
                         : buttons.testFlag(MessageButton::Ok) ? m_buttons[3]
                                                               : first;
    // Null when the message asks for no buttons at all.
    if (focus) {
        focus->setDefault(true);
        focus->setFocus();
    }
}

// The frame's size is known only once the window exists, so this runs again when shown.
void MessageDialog::centreOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame includes the title bar and borders, so the whole window is centred rather than its
    // client area.
    QRect frame(QPoint(0, 0), frameGeometry().size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void MessageDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen();
}

// Esc and the window's close button end up here in QDialog. The base version would store
// QDialog::Rejected, a number that need not be Cancel's.
void MessageDialog::reject() {
    done(ResultOf(MessageAnswer::Cancel));
}

// The two gradients mirror each other: light at the window's outer edges, dark towards the text.
void MessageDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect top(0, 0, width(), kTitleBandHeight);
    QLinearGradient topFill(top.topLeft(), top.bottomLeft());
    topFill.setColorAt(0, m_style.light);
    topFill.setColorAt(1, m_style.dark);
    painter.fillRect(top, topFill);

    // Measured from the current height, so the band moves down when the details unfold;
    // showDetails() asks for the repaint.
    const QRect bottom(0, height() - kButtonBandHeight, width(), kButtonBandHeight);
    QLinearGradient bottomFill(bottom.topLeft(), bottom.bottomLeft());
    bottomFill.setColorAt(0, m_style.dark);
    bottomFill.setColorAt(1, m_style.light);
    painter.fillRect(bottom, bottomFill);
}

} // namespace brendok
