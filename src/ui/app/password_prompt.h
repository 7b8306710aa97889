// The administrator's password prompt (PasswordPrompt): one hidden-text field, "Verifica" and
// "Inchide".
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;
class QPushButton;

namespace brendok {

class PasswordPrompt : public QDialog {
    Q_OBJECT
public:
    explicit PasswordPrompt(QWidget* parent = nullptr);

    // Modal: the typed text after "Verifica" (or Enter), nothing after "Inchide" (or Esc).
    std::optional<QString> Ask();

    // The outcome once the prompt has closed (after open(), for window tests).
    std::optional<QString> answer() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace brendok
