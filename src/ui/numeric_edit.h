// Right-aligned edit for amounts and counts. Every key is checked against the digit masks, so
// the text always reads as a number the callers can store with "." as decimal separator.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>

namespace brendok {

class NumericEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int MaskInt READ maskInt WRITE setMaskInt)
    Q_PROPERTY(int MaskZec READ maskZec WRITE setMaskZec)
public:
    // Always ".", whatever the locale: amounts travel to the tables with it.
    static constexpr QChar kSeparator = u'.';

    using Beeper = std::function<void()>;

    // Text after one key: what the field holds afterwards and whether the key was refused.
    // A refused key may still have removed the selection.
    struct KeyResult {
        QString text;
        int cursor = 0;
        bool refused = false;
    };

    explicit NumericEdit(QWidget* parent = nullptr);

    // Largest number of digits before the separator; negative allows a leading "-" and
    // |maskInt| digits. 0 with maskZec 0 means no limit.
    int maskInt() const { return m_maskInt; }
    void setMaskInt(int digits) { m_maskInt = digits; }
    // Largest number of digits after the separator; 0 allows no separator.
    int maskZec() const { return m_maskZec; }
    void setMaskZec(int digits) { m_maskZec = digits; }

    // Sounds for every refused key; empty means QApplication::beep.
    void setBeeper(Beeper beeper);

    // The text read as a number: a leading separator reads as "0.", empty or unreadable as 0.
    double value() const;
    // The value in hundredths, exact. Digits past the hundredths are cut; a text too long for
    // 64 bits reads as 0 like any unreadable text. Meant for maskZec <= 2.
    std::int64_t value100() const;

    // Inserts `pasted` as if its characters were typed one after the other at the caret.
    // When any of them would be refused nothing changes, the selection stays and it beeps.
    bool pasteText(const QString& pasted);

    // Whether `text` fits the masks: no "00" at the start of the digits, at most |maskInt|
    // digits before the separator and maskZec after it.
    static bool FitsMasks(QStringView text, int maskInt, int maskZec);

    // Applies one typed character (digit, "-" or separator) or Backspace (u'\b') to `text`
    // with the caret at `cursor` and `selectionLength` characters selected from
    // `selectionStart`. maxLength <= 0 means no length limit.
    static KeyResult ApplyKey(const QString& text, int cursor, int selectionStart,
                              int selectionLength, QChar key, int maskInt, int maskZec,
                              int maxLength);

    // Reads a text as the control does.
    static double ValueOf(QStringView text);
    static std::int64_t Value100Of(QStringView text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void typeKey(QChar key);
    void cutSelection();
    void showEdit(const QString& text, int cursor);
    void beep() const;

    int m_maskInt = 0;
    int m_maskZec = 0;
    Beeper m_beeper;
    bool m_selectAllOnRelease = false;
};

} // namespace brendok
