// The new-password dialog (PasswordDialog): one password typed in capitals, handed back to the
// caller, which changes the password of the remote-backup account with it.
#pragma once

#include "ui/app_context.h"

#include <QDialog>
#include <QString>

class QLineEdit;

namespace brendok {

class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordDialog(AppContext& ctx, QWidget* parent = nullptr);

    // Empties the field and shows the dialog modally; true when a password was accepted:
    // newPassword().
    bool AskNewPassword();
    // The dialog as AskNewPassword opens it: the field empty and focused, nothing accepted.
    void prepare();

    // The accepted password: the field's text, cleaned (at most 40 characters, capitals).
    QString newPassword() const;

    // MemoBut "&Memoreaza": cleans the field, then accepts unless nothing is left of it.
    void confirmPassword();

private:
    AppContext& m_ctx;
    QLineEdit* m_passN = nullptr;
    bool m_accepted = false;
};

} // namespace brendok
