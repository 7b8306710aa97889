// "Alege abonatul": the subscriber a credit is given to, found by typing the start of a word of
// the name, as in the register.
#pragma once

#include "bank/subscriber_lookup.h"
#include "ui/list_model.h"

#include <QDialog>
#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableView;

namespace brendok {

class SubscriberPicker : public QDialog {
    Q_OBJECT
public:
    explicit SubscriberPicker(QWidget* parent = nullptr);

    // Shows `all`, the filter empty, and returns the one the clerk chose; nothing when
    // cancelled.
    std::optional<SubscriberChoice> Choose(std::vector<SubscriberChoice> all);

    void filterChanged();
    QTableView* grid() const { return m_grid; }

private:
    std::vector<SubscriberChoice> m_all;
    ListModel<SubscriberChoice>* m_model = nullptr;
    QLineEdit* m_filter = nullptr;
    QTableView* m_grid = nullptr;
    QPushButton* m_choose = nullptr;
};

} // namespace brendok
