// What the small dialogs that ask what a report covers have in common: the buttons "&Am ales"
// and "&Renunt" at the foot, a fixed size centred on the screen, Enter and Esc as everywhere.
#pragma once

class QDialog;
class QHBoxLayout;
class QLayout;
class QPushButton;

namespace brendok {

struct ChoiceButtons {
    QPushButton* memo;  // MemoBut "&Am ales"
    QPushButton* close; // CloseBut "&Renunt": closes without confirming
    QHBoxLayout* row;   // both, on the right
};

// The buttons, children of `dialog`; "&Renunt" already closes it as cancelled.
ChoiceButtons MakeChoiceButtons(QDialog* dialog);

// Sets `layout` on `dialog`, which then keeps the size its controls need and opens centred.
void SettleChoiceDialog(QDialog* dialog, QLayout* layout);

} // namespace brendok
