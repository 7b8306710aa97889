// The frame shared by the period, date and year dialogs.
#include "ui/choice_dialog.h"

#include "ui/key_navigation.h"
#include "ui/screen_fit.h"
#include "ui/widget_text.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>

namespace brendok {

ChoiceButtons MakeChoiceButtons(QDialog* dialog) {
    ChoiceButtons buttons{};
    buttons.memo = NamedButton(dialog, "MemoBut", "&Am ales");
    buttons.close = NamedButton(dialog, "CloseBut", "&Renunt");
    QObject::connect(buttons.close, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons.row = new QHBoxLayout;
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.memo);
    buttons.row->addWidget(buttons.close);
    return buttons;
}

void SettleChoiceDialog(QDialog* dialog, QLayout* layout) {
    dialog->setLayout(layout);
    // The user picks a value, nothing more: there is nothing to gain from resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FitOnShow(dialog);
    InstallEnterEscNavigation(dialog);
}

} // namespace brendok
