#include "ui/updater/update_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok::updater {
namespace {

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
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint), m_verOld(BoldLabel(this, "VerOld")),
      m_verNou(BoldLabel(this, "VerNou")), m_modiList(new QPlainTextEdit(this)),
      m_memoBut(new QPushButton(QStringLiteral("&Actualizeaza programul"), this)),
      m_closeBut(new QPushButton(QStringLiteral("&Data viitoare"), this)) {
    setObjectName("Download");
    setWindowTitle(QStringLiteral("Actualizare"));
    setModal(true);
    auto* versions = new QGridLayout;
    versions->addWidget(new QLabel(QStringLiteral("Versiunea dumneavoastra :"), this), 0, 0);
    versions->addWidget(m_verOld, 0, 1);
    versions->addWidget(new QLabel(QStringLiteral("A aparut versiunea"), this), 1, 0);
    versions->addWidget(m_verNou, 1, 1);
    versions->setColumnStretch(2, 1);
    m_modiList->setObjectName("ModiList");
    m_modiList->setReadOnly(true);
    m_modiList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memoBut->setObjectName("MemoBut");
    m_closeBut->setObjectName("CloseBut");
    m_memoBut->setDefault(true);
    connect(m_memoBut, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_closeBut, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_memoBut);
    buttons->addWidget(m_closeBut);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(versions);
    layout->addWidget(new QLabel(QStringLiteral("Modificari aduse programului:"), this));
    layout->addWidget(m_modiList, 1);
    layout->addLayout(buttons);
    resize(440, 320);
    m_checkUp.setSingleShot(true);
    m_checkUp.setInterval(checkDelayMs);
}

void UpdateDialog::setNotes(const std::vector<std::string>& notes) {
    m_modiList->clear();
    for (const std::string& note : notes)
        m_modiList->appendPlainText(QString::fromStdString(note));
}

} // namespace brendok::updater
