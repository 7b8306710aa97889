/*
 * Keeps a line edit's text a number within a limit of integer digits and decimals. Typed keys,
 * pasted text, cuts and composed input are fed one character at a time to ApplyKey, which works
 * out the next text and caret from its arguments without touching the widget. showEdit then puts
 * the result in the field, and a refusal beeps. Reading the value is separate: ValueOf gives a
 * double and Value100Of whole hundredths, both answering 0 for text that is not a number.
 */
#include "ui/numeric_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

namespace brendok {

namespace {

// ASCII digits only. QChar::isDigit would also let in digits of other scripts, which the parsing
// below cannot read.
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

QStringView WithoutMinus(QStringView text) {
    return text.startsWith(u'-') ? text.mid(1) : text;
}

} // namespace

NumericEdit::NumericEdit(QWidget* parent) : QLineEdit(QStringLiteral("0"), parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Dropped text would skip the key checks.
    setAcceptDrops(false);
}

void NumericEdit::setBeeper(Beeper beeper) {
    m_beeper = std::move(beeper);
}

void NumericEdit::beep() const {
    if (m_beeper)
        m_beeper();
    else
        QApplication::beep();
}

// The sign does not count towards the limits, and a negative maskInt limits by its magnitude. With
// maskInt -3 and maskZec 2, "-123.45" fits, while "1234" and "1.234" do not.
bool NumericEdit::FitsMasks(QStringView text, int maskInt, int maskZec) {
    if (text.isEmpty())
        return true;
    text = WithoutMinus(text);
    // Tested before the masks, so doubled leading zeros are refused even when there is no limit.
    if (text.startsWith(u"00"))
        return false;
    // Two zero masks mean any length; ApplyKey still refuses the separator then, because maskZec
    // is 0.
    if (maskInt == 0 && maskZec == 0)
        return true;
    const qsizetype limit = std::abs(maskInt);
    const qsizetype separator = text.indexOf(kSeparator);
    if (separator >= 0)
        return separator <= limit && text.size() - separator - 1 <= maskZec;
    return text.size() <= limit;
}

// Gives the text and caret after one key, or the text unchanged but for the removed selection,
// with refused set. A pasted string is run through it by passing each result in as the next
// starting point.
NumericEdit::KeyResult NumericEdit::ApplyKey(const QString& text, int cursor, int selectionStart,
                                             int selectionLength, QChar key, int maskInt,
                                             int maskZec, int maxLength) {
    QString t = text;
    int pos = cursor;
    // The selection goes first, even when the key itself is then refused.
    if (selectionLength > 0) {
        t.remove(selectionStart, selectionLength);
        pos = selectionStart;
        // Removing the selection was all Backspace had to do; going on would delete one more
        // character.
        if (key == u'\b')
            return {t, pos, false};
    }
    const auto refuse = [&] { return KeyResult{t, pos, true}; };
    const auto take = [&](const QString& next, int nextPos) {
        // A maxLength of 0 or less means no limit on the whole text, sign and separator included.
        if (maxLength > 0 && next.size() > maxLength)
            return refuse();
        return KeyResult{next, nextPos, false};
    };
    const bool negative = t.startsWith(u'-');

    if (key == u'\b') {
        // Nothing stands before the caret: a quiet no-op, but a refusal in front of a minus.
        if (pos <= 0)
            return negative ? refuse() : KeyResult{t, pos, false};
        // Deleting the last character leaves "0" rather than an empty field.
        if (t.size() == 1 && pos == 1)
            return take(QStringLiteral("0"), 1);
        QString next = t;
        next.remove(pos - 1, 1);
        // Deleting can break the limits too: with maskInt 3, taking the separator out of "12.34"
        // would leave "1234", and taking the 1 out of "100" would leave "00".
        if (!FitsMasks(next, maskInt, maskZec))
            return refuse();
        return take(next, pos - 1);
    }

    if (key == u'-') {
        // A positive maskInt means no negative numbers; zero or a negative one allows a single
        // minus.
        if (maskInt > 0 || negative)
            return refuse();
        // On the starting "0" the minus replaces the zero, so typing - then 5 gives "-5" and not
        // "-05". A bare "-" reads as 0 until a digit follows.
        if (t == u"0" || (pos == 1 && t.startsWith(u'0')))
            return take(QStringLiteral("-"), 1);
        if (pos != 0)
            return refuse();
        return take(u'-' + t, 1);
    }

    if (key == kSeparator) {
        if (maskZec == 0 || t.contains(kSeparator))
            return refuse();
        if (pos == 0 && negative)
            return refuse();
        QString next = t;
        next.insert(pos, key);
        // A separator put in the middle turns the digits after it into decimals: "1234" split
        // after the 2 needs maskZec of at least 2.
        if (!FitsMasks(next, maskInt, maskZec))
            return refuse();
        return take(next, pos + 1);
    }

    if (!IsDigit(key))
        return refuse();
    // The first digit takes the place of a lone zero: 5 typed on "0" gives "5".
    if (t == u"0") {
        const QString next(key);
        if (!FitsMasks(next, maskInt, maskZec))
            return refuse();
        return take(next, 1);
    }
    if (pos == 0 && negative)
        return refuse();
    // No "05": a zero may not go in front of the first significant digit.
    const int integerStart = negative ? 1 : 0;
    if (key == u'0' && pos == integerStart && pos < t.size() && t[pos] >= u'1' && t[pos] <= u'9')
        return refuse();
    QString next = t;
    next.insert(pos, key);
    if (!FitsMasks(next, maskInt, maskZec))
        return refuse();
    return take(next, pos + 1);
}

// from_chars ignores the locale, so the result does not depend on the system's decimal sign. The
// fixed format takes no exponent: "1e5" leaves "e5" over and gives 0, as does a number too large
// for a double.
double NumericEdit::ValueOf(QStringView text) {
    const bool negative = text.startsWith(u'-');
    QString digits = WithoutMinus(text).toString();
    // ".5" becomes "0.5", since the next test wants a digit in front.
    if (digits.startsWith(kSeparator))
        digits.prepend(u'0');
    if (digits.isEmpty() || !IsDigit(digits.front()))
        return 0;
    const std::string ascii = digits.toStdString();
    double value = 0;
    const auto [end, error] =
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::fixed);
    // "5." stops before the separator, which is fine; anything else left over is not a number.
    const bool rest = end != ascii.data() + ascii.size() &&
                      !(end + 1 == ascii.data() + ascii.size() && *end == '.');
    if (error != std::errc() || rest)
        return 0;
    return negative ? -value : value;
}

// Counts in integers, so no binary rounding creeps in: "12.5" gives 1250 and "-0.07" gives -7.
// Decimals past the second are cut, not rounded: "1.239" gives 123.
std::int64_t NumericEdit::Value100Of(QStringView text) {
    const bool negative = text.startsWith(u'-');
    const QStringView rest = WithoutMinus(text);
    const qsizetype separator = rest.indexOf(kSeparator);
    const QStringView whole = separator >= 0 ? rest.left(separator) : rest;
    const QStringView fraction = separator >= 0 ? rest.mid(separator + 1) : QStringView();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t units = 0;
    for (QChar c : whole) {
        if (!IsDigit(c))
            return 0;
        const int digit = c.unicode() - u'0';
        // Tested before multiplying, because signed overflow is undefined and could not be
        // detected afterwards.
        if (units > (kMax - digit) / 10)
            return 0;
        units = units * 10 + digit;
    }
    if (units > kMax / 100)
        return 0;
    std::int64_t hundredths = 0;
    for (qsizetype i = 0; i < fraction.size(); ++i) {
        if (!IsDigit(fraction[i]))
            return 0;
        // Later decimals are dropped but must still be digits.
        if (i < 2)
            hundredths = hundredths * 10 + (fraction[i].unicode() - u'0');
    }
    // A single decimal is tenths: the 5 of "12.5" stands for 50 hundredths.
    if (fraction.size() == 1)
        hundredths *= 10;
    const std::int64_t result = units * 100 + hundredths;
    return negative ? -result : result;
}

double NumericEdit::value() const {
    return ValueOf(text());
}

std::int64_t NumericEdit::value100() const {
    return Value100Of(text());
}

void NumericEdit::showEdit(const QString& next, int cursor) {
    // setText does not emit textEdited, so listeners waiting for user edits are told by hand, and
    // only when the text really differs. The comparison has to come before setText, and the caret
    // after it, as setText moves the caret to the end.
    const bool changed = next != text();
    setText(next);
    setCursorPosition(cursor);
    if (changed)
        emit textEdited(next);
}

void NumericEdit::typeKey(QChar key) {
    // selectionStart() is -1 without a selection, hence the zeros.
    const KeyResult result =
        ApplyKey(text(), cursorPosition(), hasSelectedText() ? selectionStart() : 0,
                 hasSelectedText() ? selectionLength() : 0, key, m_maskInt, m_maskZec, maxLength());
    // Shown even on a refusal, because the selection may already have been removed.
    showEdit(result.text, result.cursor);
    if (result.refused)
        beep();
}

// All or nothing: the characters are tried on a copy of the state, and the field is written only
// once all have been accepted. Pasting "12a" beeps at the "a" and leaves text and selection as
// they were. Blank text counts as success and changes nothing.
bool NumericEdit::pasteText(const QString& pasted) {
    const QString chars = pasted.trimmed();
    if (chars.isEmpty())
        return true;
    KeyResult state{text(), cursorPosition(), false};
    int selStart = hasSelectedText() ? selectionStart() : 0;
    int selLength = hasSelectedText() ? selectionLength() : 0;
    for (QChar c : chars) {
        if (c == u'\b' || (!IsDigit(c) && c != u'-' && c != kSeparator)) {
            beep();
            return false;
        }
        state = ApplyKey(state.text, state.cursor, selStart, selLength, c, m_maskInt, m_maskZec,
                         maxLength());
        // The first character has replaced the selection; the rest are simply inserted.
        selLength = 0;
        if (state.refused) {
            beep();
            return false;
        }
    }
    showEdit(state.text, state.cursor);
    return true;
}

void NumericEdit::cutSelection() {
    if (!hasSelectedText())
        return;
    QApplication::clipboard()->setText(selectedText());
    // With text selected, Backspace removes exactly the selection.
    typeKey(u'\b');
}

void NumericEdit::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // Delete has no effect here, and since this test comes first, Shift+Delete does not reach the
    // Cut branch either.
    if (event->key() == Qt::Key_Delete)
        return;
    if (event == QKeySequence::Paste) {
        pasteText(QApplication::clipboard()->text());
        return;
    }
    if (event == QKeySequence::Cut) {
        cutSelection();
        return;
    }
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // With Ctrl, Alt or Meta held, Backspace goes on to QLineEdit below, and whatever it deletes
    // is put back.
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & commands)) {
        typeKey(u'\b');
        return;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && !(event->modifiers() & commands)) {
        QChar c = typed.front();
        // The keypad's decimal key follows the locale; here it still means the separator.
        if ((event->modifiers() & Qt::KeypadModifier) && c == QLocale().decimalPoint().front())
            c = kSeparator;
        if (IsDigit(c) || c == u'-' || c == kSeparator) {
            typeKey(c);
            return;
        }
        // Other printable characters are refused here; control characters such as Enter's go on to
        // QLineEdit.
        if (c.isPrint()) {
            beep();
            return;
        }
    }
    // Movement, copy, Enter and Esc behave as usual; any other edit of the text is undone.
    const QString before = text();
    const int cursor = cursorPosition();
    QLineEdit::keyPressEvent(event);
    if (text() != before) {
        setText(before);
        setCursorPosition(cursor);
        beep();
    }
}

void NumericEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Focus coming back from a popup, such as the context menu, keeps the caret and selection as
    // they were.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // A click would move the caret right after focusing; select once the button is up.
    if (event->reason() == Qt::MouseFocusReason)
        m_selectAllOnRelease = true;
    selectAll();
}

void NumericEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // A selection dragged with the mouse is kept. The flag is cleared on each release, so a later
    // click in the focused field just places the caret.
    if (m_selectAllOnRelease && !hasSelectedText())
        selectAll();
    m_selectAllOnRelease = false;
}

void NumericEdit::contextMenuEvent(QContextMenuEvent* event) {
    // QLineEdit's own menu pastes and deletes past the checks, so offer only the safe actions.
    QMenu menu(this);
    QAction* cut = menu.addAction(QLineEdit::tr("Cu&t"), this, &NumericEdit::cutSelection);
    cut->setEnabled(hasSelectedText());
    QAction* copyAction = menu.addAction(QLineEdit::tr("&Copy"), this, &QLineEdit::copy);
    copyAction->setEnabled(hasSelectedText());
    QAction* paste = menu.addAction(QLineEdit::tr("&Paste"), this,
                                    [this] { pasteText(QApplication::clipboard()->text()); });
    paste->setEnabled(!QApplication::clipboard()->text().isEmpty());
    menu.addSeparator();
    menu.addAction(QLineEdit::tr("Select All"), this, &QLineEdit::selectAll);
    // exec() returns only when the menu closes, so a menu on the stack lives long enough.
    menu.exec(event->globalPos());
}

void NumericEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Composed input goes through the same checks as typed keys.
    const QString commit = event->commitString();
    event->accept();
    // A single character behaves like a key press, replacing the selection even if refused; a
    // longer string is taken whole or not at all, as a paste is.
    if (commit.size() == 1)
        typeKey(commit.front());
    else if (!commit.isEmpty())
        pasteText(commit);
}

} // namespace brendok
