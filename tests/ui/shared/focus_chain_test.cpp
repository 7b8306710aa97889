// Tab, and Enter which follows it, walk every dialog of the program as it reads: top to bottom,
// and left to right along a row. A field reached out of that order is typed into blind.
#include "store/clock.h"
#include "ui/app/admin_window.h"
#include "ui/app/password_prompt.h"
#include "ui/backup/backup_window.h"
#include "ui/billing/amount_dialog.h"
#include "ui/billing/charge_dialog.h"
#include "ui/billing/charges_window.h"
#include "ui/billing/stop_date_dialog.h"
#include "ui/cash/cash_entry_dialog.h"
#include "ui/cash/cash_register_window.h"
#include "ui/collections/collection_dialog.h"
#include "ui/date_dialog.h"
#include "ui/enforcement/act_dialog.h"
#include "ui/enforcement/campaign_window.h"
#include "ui/enforcement/delivery_dialog.h"
#include "ui/enforcement/enforcement_window.h"
#include "ui/message_dialog.h"
#include "ui/period_dialog.h"
#include "ui/prompter.h"
#include "ui/remote/remote_backup_window.h"
#include "ui/subscribers/register_window.h"
#include "ui/subscribers/subscriber_dialog.h"
#include "ui/updater/update_dialog.h"
#include "ui/utilities/history_window.h"
#include "ui/utilities/password_dialog.h"
#include "ui/utilities/suggestions_window.h"
#include "ui/year_dialog.h"
#include "window_test_fixture.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace brendok {
namespace {

// Controls whose tops differ by less than this share a row: a check box beside a date field
// sits a few pixels lower than the field.
constexpr int kRowTolerance = 6;

// The control a Tab stop belongs to: the inner line edit of a date or a drop-down list is
// the control itself to the user.
QWidget* ControlOf(QWidget* stop, QWidget* window) {
    QWidget* control = stop;
    for (QWidget* p = stop->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p))
            control = p;
    }
    return control;
}

// What Tab stops at, as QWidget::focusNextPrevChild chooses.
bool IsTabStop(QWidget* w, QWidget* window) {
    return w->window() == window && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           w->focusProxy() == nullptr && w->isVisibleTo(window) && w->isEnabled();
}

std::string NameOf(QWidget* control) {
    const QString name = control->objectName();
    return (name.isEmpty() ? QString(control->metaObject()->className()) : name).toStdString();
}

QRect Place(QWidget* control, QWidget* window) {
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// The controls Tab visits, once each, starting with the one nearest the top left corner.
std::vector<QWidget*> TabWalk(QWidget* window) {
    std::vector<QWidget*> controls;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (!IsTabStop(w, window))
            continue;
        QWidget* control = ControlOf(w, window);
        if (std::find(controls.begin(), controls.end(), control) == controls.end())
            controls.push_back(control);
    }
    const auto first = std::min_element(controls.begin(), controls.end(), [&](auto* a, auto* b) {
        const QRect pa = Place(a, window), pb = Place(b, window);
        if (std::abs(pa.top() - pb.top()) > kRowTolerance)
            return pa.top() < pb.top();
        return pa.left() < pb.left();
    });
    std::rotate(controls.begin(), first, controls.end());
    return controls;
}

// The steps of the walk that go up, or left along a row.
std::vector<std::string> StepsAgainstTheScreen(QWidget* window) {
    const std::vector<QWidget*> walk = TabWalk(window);
    std::vector<std::string> wrong;
    for (std::size_t i = 1; i < walk.size(); ++i) {
        const QRect from = Place(walk[i - 1], window), to = Place(walk[i], window);
        // Side by side when either one's middle is within the other's height: a button in a
        // framed group and one beside the frame, or two lists under headings of their own.
        const bool sameRow = std::abs(to.top() - from.top()) <= kRowTolerance ||
                             (to.center().y() >= from.top() && to.center().y() <= from.bottom()) ||
                             (from.center().y() >= to.top() && from.center().y() <= to.bottom());
        const bool below = !sameRow && to.top() > from.top();
        if (!below && !(sameRow && to.left() > from.left()))
            wrong.push_back(NameOf(walk[i - 1]) + " -> " + NameOf(walk[i]));
    }
    return wrong;
}

std::string Joined(const std::vector<std::string>& steps) {
    std::string s;
    for (const std::string& step : steps)
        s += step + "; ";
    return s;
}

class FocusChainTest : public test::WindowTest {};

TEST_F(FocusChainTest, EveryDialogIsWalkedTopToBottomAndLeftToRight) {
    auto charges = std::make_unique<ChargesWindow>(ctx);
    const FixedClock clock(LocalTime{test::kToday, 0});
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
    };
    const Case cases[] = {
        {"TAddAbon", [&] { return std::make_unique<SubscriberDialog>(ctx); }},
        {"TEvidenta", [&] { return std::make_unique<RegisterWindow>(ctx, *charges); }},
        {"TAddCont", [&] { return std::make_unique<ChargeDialog>(ctx); }},
        {"TContListF", [&] { return std::make_unique<ChargesWindow>(ctx); }},
        {"TSetDebit", [&] { return std::make_unique<AmountDialog>(ctx); }},
        {"TSelData", [&] { return std::make_unique<StopDateDialog>(test::kToday); }},
        {"TAddChit", [&] { return std::make_unique<CollectionDialog>(ctx); }},
        {"TRegCasaF", [&] { return std::make_unique<CashRegisterWindow>(ctx); }},
        {"TRegCasaChitPlataF", [&] { return std::make_unique<CashEntryDialog>(ctx); }},
        {"TUrmarireF", [&] { return std::make_unique<EnforcementWindow>(ctx); }},
        {"TAddExecF", [&] { return std::make_unique<ActDialog>(ctx); }},
        {"CampaniiF", [&] { return std::make_unique<CampaignWindow>(ctx); }},
        {"CampaniiF-Somatii",
         [&] {
             auto w = std::make_unique<CampaignWindow>(ctx);
             w->tabs()->setCurrentIndex(1);
             return w;
         }},
        {"CampaniiF-Situatie",
         [&] {
             auto w = std::make_unique<CampaignWindow>(ctx);
             w->tabs()->setCurrentIndex(2);
             return w;
         }},
        {"TDataPrimF", [&] { return std::make_unique<DeliveryDialog>(clock); }},
        {"TSugestii", [&] { return std::make_unique<SuggestionsWindow>(ctx); }},
        {"TLogView", [&] { return std::make_unique<HistoryWindow>(ctx); }},
        {"TEditPassF", [&] { return std::make_unique<PasswordDialog>(ctx); }},
        {"TForm4", [&] { return std::make_unique<AdminWindow>(ctx, AdminWindowHooks{}); }},
        {"TForm5", [] { return std::make_unique<PasswordPrompt>(); }},
        {"TForm6", [&] { return std::make_unique<BackupWindow>(ctx); }},
        {"TNetF",
         [&] {
             return std::make_unique<RemoteBackupWindow>(ctx,
                                                         RemoteBackupWindow::SettingsFor(t.ws()));
         }},
        {"TSelDataS", [&] { return std::make_unique<DateDialog>(clock); }},
        {"TSelAn", [&] { return std::make_unique<YearDialog>(prompter); }},
        {"TPerSelect", [&] { return std::make_unique<PeriodDialog>(prompter, clock); }},
        {"TDownload", [] { return std::make_unique<updater::UpdateDialog>(3'600'000); }},
        {"TMesaj",
         [] {
             auto m = std::make_unique<MessageDialog>(nullptr, [] {});
             m->prepare({"Intrebare",
                         {"Continuam?"},
                         MessageButton::Yes | MessageButton::No | MessageButton::Cancel,
                         MessageKind::Confirmation,
                         {}});
             return m;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_GE(TabWalk(dialog.get()).size(), 2u);
        EXPECT_EQ(Joined(StepsAgainstTheScreen(dialog.get())), "");
        dialog->hide();
    }
}

} // namespace
} // namespace brendok
