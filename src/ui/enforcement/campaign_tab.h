// One issuing page of the campaign window: the criteria of a notice or a summons campaign, the
// preview the clerk thins out by unticking, its list as a workbook, and the issue itself with
// the letters and the dispatch register it prints.
#pragma once

#include "enforcement/campaigns.h"
#include "ui/app_context.h"
#include "ui/enforcement/sorted_list_model.h"

#include <QWidget>
#include <filesystem>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace brendok {

class NumericEdit;

class CampaignTab : public QWidget {
    Q_OBJECT
public:
    CampaignTab(AppContext& ctx, CampaignKind kind, QWidget* parent = nullptr);

    // The page's title, which also heads its messages.
    QString title() const;
    // Fills the locality list again and puts the day back to today.
    void reset();

    // The buttons.
    void preview();
    void exportList();
    void issue();

    QTableView* grid() const { return m_grid; }
    SortedListModel<CampaignCandidate>& model() { return *m_model; }

signals:
    // A campaign was issued: the status page has new acts to show.
    void issued();

private:
    // The criteria in rows of two; the last row keeps its right-hand place free.
    QGridLayout* buildCriteria();
    void showPreview(CampaignPreview preview);
    void showSummary();
    std::vector<RecordId> chosen() const;
    Money chosenTotal() const;
    // The letters and the dispatch register of what was issued, opened for printing.
    void printIssued(const CampaignOutcome& outcome);
    void reportIssued(const CampaignOutcome& outcome);

    AppContext& m_ctx;
    CampaignKind m_kind;
    CampaignPreview m_preview;

    QDateEdit* m_asOf = nullptr;
    NumericEdit* m_minDebt = nullptr;
    QSpinBox* m_olderThan = nullptr;
    QComboBox* m_locality = nullptr;
    QSpinBox* m_skipNoticed = nullptr;
    QSpinBox* m_delay = nullptr;
    SortedListModel<CampaignCandidate>* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_issue = nullptr;
    QCheckBox* m_pdf = nullptr;
};

} // namespace brendok
