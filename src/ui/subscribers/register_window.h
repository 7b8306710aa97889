// The subscriber register: the clerk's working screen. Subscribers with a filter, and for the
// selected one its subscriptions, open debits, collection documents and what is left to collect.
#pragma once

#include "subscribers/register_lists.h"
#include "ui/app_context.h"
#include "ui/list_model.h"
#include "ui/subscribers/register_columns.h"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;

namespace brendok {

class SubscriberDialog;
class CollectionDialog;
class ChargesWindow;
class AmountDialog;
class EnforcementWindow;

// The entry of the filter's drop-down lists that leaves their criterion out.
inline constexpr const char* kAnyItem = "* indiferent *";

class RegisterWindow : public QDialog {
    Q_OBJECT
public:
    // `charges` gives the one-off charges of a manual debit.
    RegisterWindow(AppContext& ctx, ChargesWindow& charges, QWidget* parent = nullptr);
    ~RegisterWindow() override;

    // Prepares the filter, opens the lists and shows the window; modal unless
    // setModalShowing(false) (window tests), the lists then staying open until closeLists().
    // With no subscriber at all it first offers the import from the agricultural register.
    void ShowRegister();
    void setModalShowing(bool modal) { m_modalShowing = modal; }
    void closeLists();

    const Subscriber* currentSubscriber() const;
    const RegisterSubscription* currentSubscription() const;
    const RegisterDebit* currentDebit() const;
    const RegisterDocument* currentDocument() const;
    // Moves to the subscriber shown with that IDAB; false when it is not shown.
    bool selectSubscriber(RecordId idab);
    int shownCount() const;

    QTableView* subscribersGrid() const { return m_subscribersGrid; }
    QTableView* subscriptionsGrid() const { return m_subscriptionsGrid; }
    QTableView* debitsGrid() const { return m_debitsGrid; }
    QTableView* documentsGrid() const { return m_documentsGrid; }
    EnforcementWindow& enforcementWindow() { return *m_enforcement; }

    // Orders the subscribers by the field of grid column `column`, keeping the selection.
    void sortByColumn(int column);
    // The filter, as a change of any of its fields runs it.
    void applyFilter();

    // The buttons and menu items of this window.
    void addSubscriber();
    void editSubscriber();
    void deleteSubscriber();
    void openEnforcement();
    void addDebit();
    void deleteDebit();
    void changeSubscriptionAmount();
    void changeDebitAmount();
    void changeDebitAmountsDown();
    void addCollection();
    void cancelCollection();
    // "Listeaza Document": the receipt of the current document.
    void printReceipt();
    // A `duplicate` is printed again later, not at the collection: the paper says so.
    void printDocument(RecordId idchit, bool duplicate = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter or Down in the name filter: the list of the subscribers it found, on its first row
    // when none was current.
    void enterSubscribersList();
    // Asks whether to import, which backup and from what day, then imports it
    // (register_import.cpp).
    void ImportAgriculturalRegister();
    void buildControls();
    // The sizes of the four panels, as the clerk left them on this workstation.
    void restorePanelSizes();
    void savePanelSizes();
    void createDialogs();
    QWidget* buildSubscribersPanel();
    QWidget* buildSubscriptionsPanel();
    QWidget* buildDebitsPanel();
    QWidget* buildDocumentsPanel();
    QTableView* makeGrid(ListModelBase* model, const char* name,
                         std::vector<HeaderBand> bands = {});
    void prepareFilterFields();
    void fillLocalityList(const QString& keep);
    void readSubscribers();
    // Moves to `keepIdab` when shown, else to the first row; RecordId(0) keeps nobody.
    void showFiltered(RecordId keepIdab);
    // Moves to `idab` (just added or changed), clearing the filter when it would hide them.
    void showEvenIfFilteredOut(RecordId idab);
    void clearFilter();
    void subscriberChanged();
    // Each list moves to the row given (blank: none) or else to its first row.
    void refreshSubscriptions(RecordId selectIdserv = {});
    void refreshDebits(RecordId selectIddeb = {}, bool last = false);
    void refreshDocuments(RecordId selectIdchit = {});
    void updateDocumentButtons();
    void computeTotals();
    void updateDebitButtons();
    SubscriberFilter currentFilter() const;
    // The current subscriber's IDAB; -1 when there is none.
    RecordId currentIdab() const;
    using DebitChange = std::function<void(Workspace&, RecordId iddeb,
                                           const std::string& subscriberName, Money amount)>;
    // Asks the new amount of the selected debit under `caption` and makes the change; an
    // error is shown as `failed` (what the clerk reads did not happen).
    void askNewDebitAmount(const QString& caption, const QString& failed,
                           const DebitChange& change);
    // Offers a new locality in the filter's list, leaving the selection and the filter alone.
    void addLocality(const QString& locality);

    AppContext& m_ctx;
    ChargesWindow& m_charges;
    bool m_modalShowing = true;

    // The filter runs once more when asked again while it runs; held while lists are filled.
    int m_filterRuns = 0;
    bool m_filterAgain = false;
    int m_filterHeld = 0;

    std::vector<Subscriber> m_subscribers;
    ListModel<SubscriberRef>* m_subscribersModel = nullptr;
    ListModel<RegisterSubscription>* m_subscriptionsModel = nullptr;
    ListModel<RegisterDebit>* m_debitsModel = nullptr;
    ListModel<RegisterDocument>* m_documentsModel = nullptr;

    QLineEdit* m_nameFilter = nullptr;
    QCheckBox* m_activeOnly = nullptr;
    QComboBox* m_localities = nullptr;
    QComboBox* m_streets = nullptr;
    QLineEdit* m_numberFilter = nullptr;
    QComboBox* m_personType = nullptr;
    QLabel* m_shownCount = nullptr;
    QLabel* m_notes = nullptr;
    QLabel* m_restL = nullptr;
    QLabel* m_penalL = nullptr;
    QLabel* m_avansL = nullptr;
    QLabel* m_totalL = nullptr;
    QSplitter* m_panels = nullptr;
    QSplitter* m_bottomPanels = nullptr;
    QTableView* m_subscribersGrid = nullptr;
    QTableView* m_subscriptionsGrid = nullptr;
    QTableView* m_debitsGrid = nullptr;
    QTableView* m_documentsGrid = nullptr;
    QPushButton* m_addAbon = nullptr;
    QPushButton* m_editAbon = nullptr;
    QPushButton* m_delAbon = nullptr;
    QPushButton* m_executare = nullptr;
    QPushButton* m_addDeb = nullptr;
    QPushButton* m_delDeb = nullptr;
    QPushButton* m_addChit = nullptr;
    QPushButton* m_anulChit = nullptr;
    QPushButton* m_listChit = nullptr;
    QMenu* m_popB = nullptr;
    QMenu* m_popC = nullptr;
    SubscriberDialog* m_subscriberDialog = nullptr;
    AmountDialog* m_amountDialog = nullptr;
    CollectionDialog* m_collectionDialog = nullptr;
    EnforcementWindow* m_enforcement = nullptr;
};

} // namespace brendok
