// The password prompt.
#include "ui/app/password_prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok {

namespace {

// The field shows '*' for every character typed, whatever the desktop style would use.
class AsteriskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

PasswordPrompt::PasswordPrompt(QWidget* parent) : QDialog(parent) {
    setObjectName("TForm5");
    setWindowTitle("Autentificare");

    auto* label = new QLabel("Introduceti parola", this);
    label->setObjectName("Label1");
    m_edit = new QLineEdit(this);
    m_edit->setObjectName("Edit1");
    m_edit->setEchoMode(QLineEdit::Password);
    // Created after the field, so it is deleted after it too.
    auto* style = new AsteriskStyle;
    style->setParent(this);
    m_edit->setStyle(style);

    m_check = new QPushButton("&Verifica", this);
    m_check->setObjectName("CheckBut");
    m_check->setDefault(true); // Enter in the field presses it
    m_close = new QPushButton("&Inchide", this);
    m_close->setObjectName("CloseBut");
    m_close->setAutoDefault(false);
    connect(m_check, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_check);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

std::optional<QString> PasswordPrompt::Ask() {
    exec();
    return answer();
}

std::optional<QString> PasswordPrompt::answer() const {
    if (result() != QDialog::Accepted)
        return std::nullopt;
    return m_edit->text();
}

void PasswordPrompt::showEvent(QShowEvent* event) {
    // A password typed for an earlier press must not be offered again.
    m_edit->clear();
    m_edit->setFocus();
    setResult(QDialog::Rejected);
    QDialog::showEvent(event);
}

} // namespace brendok
