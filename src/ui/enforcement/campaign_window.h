// The campaign window ("Campanii de executare silita"): a page that issues payment notices, one
// that issues summonses, and the status of every case, reached from the main window's
// "Executare silita".
#pragma once

#include "ui/app_context.h"

#include <QDialog>

class QTabWidget;

namespace brendok {

class CampaignTab;
class CaseStatusTab;

class CampaignWindow : public QDialog {
    Q_OBJECT
public:
    explicit CampaignWindow(AppContext& ctx, QWidget* parent = nullptr);

    // Reads the lists and shows the window; modal unless setModalShowing(false) (window
    // tests).
    void ShowCampaigns();
    void setModalShowing(bool modal) { m_modalShowing = modal; }

    QTabWidget* tabs() const { return m_tabs; }
    CampaignTab& notices() { return *m_notices; }
    CampaignTab& summonses() { return *m_summonses; }
    CaseStatusTab& statuses() { return *m_statuses; }

private:
    AppContext& m_ctx;
    bool m_modalShowing = true;
    QTabWidget* m_tabs = nullptr;
    CampaignTab* m_notices = nullptr;
    CampaignTab* m_summonses = nullptr;
    CaseStatusTab* m_statuses = nullptr;
};

} // namespace brendok
