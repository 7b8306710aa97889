/*
 * Puts two issuing pages and a status page into one dialog and refills them each time it is shown.
 * Both issuing pages are the same class, told apart by the campaign kind they are given. Their
 * issued signal runs straight to the status page's reload, so the pages need not know of each
 * other.
 */
#include "ui/enforcement/campaign_window.h"

#include "ui/enforcement/campaign_tab.h"
#include "ui/enforcement/case_status_tab.h"
#include "ui/key_navigation.h"
#include "ui/screen_fit.h"
#include "ui/widget_text.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brendok {

CampaignWindow::CampaignWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("CampaniiF");
    setWindowTitle("Campanii de executare silita");
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("Pagini");
    m_notices = new CampaignTab(ctx, CampaignKind::Notices, m_tabs);
    m_summonses = new CampaignTab(ctx, CampaignKind::Summonses, m_tabs);
    m_statuses = new CaseStatusTab(ctx, m_tabs);
    m_tabs->addTab(m_notices, "Instiintari de plata");
    m_tabs->addTab(m_summonses, "Somatii");
    m_tabs->addTab(m_statuses, "Situatie");
    // New acts show in the status list, their campaign in its filter.
    for (CampaignTab* tab : {m_notices, m_summonses})
        connect(tab, &CampaignTab::issued, m_statuses, &CaseStatusTab::reload);

    auto* close = NamedButton(this, "CloseBut", "&Inchide");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(foot);
    InstallEnterEscNavigation(this);
    // Its lists want more than 1024 pixels: on such a screen it takes the whole of it.
    FitOnShow(this, QSize(1100, 680), WhenTooLarge::Maximise);
}

// The pages are filled before the window appears, as the status page's constructor reads no
// campaigns, localities or acts by itself. The status page keeps its filters and its day from the
// last showing where it still can.
void CampaignWindow::ShowCampaigns() {
    m_notices->reset();
    m_summonses->reset();
    m_statuses->reload();
    ShowModally(this, m_modalShowing, [] {});
}

} // namespace brendok
