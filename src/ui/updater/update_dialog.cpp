/*
 * Lays out the modal question of the updater and fills in its list of changes. The constructor
 * leaves the version labels empty and only prepares the check timer; UpdaterRun starts that timer,
 * later writes the versions and notes, and then calls exec(). The two buttons end that call as
 * accepted or rejected, and this result is the user's whole answer.
 */
#include "ui/updater/update_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok::updater {
namespace {

// The font is copied, changed and set back because font() gives only a const reference.
QLabel* BoldLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

UpdateDialog::UpdateDialog(int checkDelayMs)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint),
      m_installedVersion(BoldLabel(this, "VerOld")), m_offeredVersion(BoldLabel(this, "VerNou")),
      m_changeNotes(new QPlainTextEdit(this)),
      m_updateButton(new QPushButton(QStringLiteral("&Actualizeaza programul"), this)),
      m_laterButton(new QPushButton(QStringLiteral("&Data viitoare"), this)) {
    setObjectName("Download");
    setWindowTitle(QStringLiteral("Actualizare"));
    setModal(true);
    auto* versions = new QGridLayout;
    versions->addWidget(new QLabel(QStringLiteral("Versiunea dumneavoastra :"), this), 0, 0);
    versions->addWidget(m_installedVersion, 0, 1);
    versions->addWidget(new QLabel(QStringLiteral("A aparut versiunea"), this), 1, 0);
    versions->addWidget(m_offeredVersion, 1, 1);
    // The empty third column takes the spare width, so each version stays next to its caption.
    versions->setColumnStretch(2, 1);
    m_changeNotes->setObjectName("ModiList");
    m_changeNotes->setReadOnly(true);
    m_changeNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_updateButton->setObjectName("MemoBut");
    m_laterButton->setObjectName("CloseBut");
    // Enter agrees to the update unless the other button has the focus.
    m_updateButton->setDefault(true);
    connect(m_updateButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_laterButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_updateButton);
    buttons->addWidget(m_laterButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(versions);
    layout->addWidget(new QLabel(QStringLiteral("Modificari aduse programului:"), this));
    layout->addWidget(m_changeNotes, 1);
    layout->addLayout(buttons);
    resize(440, 320);
    // Fires once per start. UpdaterRun starts it after reading the command line, and its timeout
    // begins the check.
    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(checkDelayMs);
}

// Replaces the former notes; each note starts a new paragraph, and an empty list leaves the field
// empty.
void UpdateDialog::setNotes(const std::vector<std::string>& notes) {
    m_changeNotes->clear();
    for (const std::string& note : notes)
        m_changeNotes->appendPlainText(QString::fromStdString(note));
}

} // namespace brendok::updater
