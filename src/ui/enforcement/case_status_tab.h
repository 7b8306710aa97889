// The status page of the campaign window: where every act stands, filtered by campaign,
// locality, step and day; the delivery days of the acts recorded from their confirmations,
// and a campaign's letters printed again.
#pragma once

#include "enforcement/case_status.h"
#include "ui/app_context.h"
#include "ui/enforcement/sorted_list_model.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTableView;

namespace brendok {

class DeliveryDialog;

class CaseStatusTab : public QWidget {
    Q_OBJECT
public:
    explicit CaseStatusTab(AppContext& ctx, QWidget* parent = nullptr);

    // Reads the campaigns and localities again, then the list.
    void reload();
    // Reads the list again with the filters shown.
    void refresh();

    // The buttons.
    void markDelivered();
    void printLetters();
    void exportList();

    QTableView* grid() const { return m_grid; }
    SortedListModel<CaseStatus>& model() { return *m_model; }
    DeliveryDialog& deliveryDialog() { return *m_delivery; }

private:
    void fillCampaigns();
    void fillLocalities();
    // The campaign chosen in the filter; nothing for "(toate)" and "(acte individuale)".
    std::optional<int> chosenCampaign() const;
    CaseFilter filter() const;
    int asOf() const;
    std::vector<RecordId> selectedActs() const;
    // The acts the typed numbers name; nothing (and a message shown) when they name none or
    // cannot be read.
    std::optional<std::vector<RecordId>> actsByNumber(const QString& numbers, const QString& kind);
    void reportDelivery(const std::vector<RecordId>& marked,
                        const std::vector<std::string>& unknown);

    AppContext& m_ctx;
    QComboBox* m_campaign = nullptr;
    QComboBox* m_locality = nullptr;
    QComboBox* m_step = nullptr;
    QDateEdit* m_asOf = nullptr;
    SortedListModel<CaseStatus>* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QPushButton* m_deliveredButton = nullptr;
    QPushButton* m_lettersButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    DeliveryDialog* m_delivery = nullptr;
};

} // namespace brendok
