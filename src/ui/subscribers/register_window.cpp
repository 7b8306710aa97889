// The register window: its panels, lists, filter, sorting and what follows a move to another
// subscriber. The actions of its buttons are in register_actions.cpp.
#include "ui/subscribers/register_window.h"

#include "billing/penalties.h"
#include "store/settings.h"
#include "ui/banded_header.h"
#include "ui/combo_helpers.h"
#include "ui/screen_fit.h"
#include "ui/splitter_sizes.h"
#include "ui/widget_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

namespace brendok {

namespace {

// The panel sizes are read and written under this section and key; changing either one leaves the
// sizes already saved unread.
const char* const kLayoutSection = "Ferestre";
const char* const kLayoutKey = "Evidenta";

bool LeavesTheNameFilter(const QKeyEvent* key) {
    // Enter on the numeric keypad arrives with KeypadModifier set, so that flag is dropped before
    // the test for no modifiers. Shift+Down or Ctrl+Enter still give false and stay with the
    // field.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                      key->key() == Qt::Key_Down);
}

// The register wants this much room; a smaller screen has it maximised.
constexpr QSize kPreferredSize(1280, 900);

// Counts a run of the filter while it lasts.
struct Running {
    // A reference to the window's own counter, which must outlive the guard. Counting lets guards
    // nest: prepareFilterFields raises m_filterHeld to 1, fillLocalityList to 2, and its return
    // leaves 1, so the filter is still held.
    int& count;
    explicit Running(int& c) : count(c) { ++count; }
    ~Running() { --count; }
    // A copy would lower the counter a second time without having raised it.
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

} // namespace

RegisterWindow::RegisterWindow(AppContext& ctx, ChargesWindow& charges, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_charges(charges) {
    setObjectName("TEvidenta");
    setWindowTitle("Evidenta");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The models come before buildControls, which hands them to the grids. The subscribers'
    // columns receive the current day here, once for the life of the model.
    m_subscribersModel =
        new ListModel<SubscriberRef>(SubscriberColumns(m_ctx.ws.clock().today()), this);
    m_subscriptionsModel = new ListModel<RegisterSubscription>(SubscriptionColumns(), this);
    m_debitsModel = new ListModel<RegisterDebit>(DebitColumns(), this);
    m_documentsModel = new ListModel<RegisterDocument>(DocumentColumns(), this);
    buildControls();
    createDialogs();
    FitOnShow(this, kPreferredSize, WhenTooLarge::Maximise);
}

RegisterWindow::~RegisterWindow() = default;

// ---- Opening and closing ----

void RegisterWindow::ShowRegister() {
    restorePanelSizes();
    readSubscribers();
    // Before the filter's lists are filled, so that they offer the imported localities.
    if (m_subscribers.empty()) {
        // The clerk may decline, or another workstation may have filled the register meanwhile, so
        // the list is read again whatever the import did.
        ImportAgriculturalRegister();
        readSubscribers();
    }
    prepareFilterFields();
    // Identifier 0 asks for nobody in particular, so the first row becomes current.
    showFiltered(RecordId(0));
    ShowModally(this, m_modalShowing, [this] { closeLists(); });
}

void RegisterWindow::closeLists() {
    savePanelSizes();
    // The subscribers grid holds pointers into m_subscribers, so its rows must go before that list
    // is cleared.
    m_subscribersModel->setRows({});
    m_subscriptionsModel->setRows({});
    m_debitsModel->setRows({});
    m_documentsModel->setRows({});
    m_subscribers.clear();
}

void RegisterWindow::restorePanelSizes() {
    // The splitters are listed in the same order as in savePanelSizes, since both share one text.
    RestoreSplitterSizes(Q(ReadLocalSetting(m_ctx.ws, kLayoutSection, kLayoutKey)),
                         {m_panels, m_bottomPanels});
}

void RegisterWindow::savePanelSizes() {
    const QString sizes = SplitterSizesText({m_panels, m_bottomPanels});
    try {
        WriteLocalSetting(m_ctx.ws, kLayoutSection, kLayoutKey, sizes.toStdString());
    } catch (const std::exception&) {
        // A program folder that cannot be written only loses the panel sizes.
    }
}

void RegisterWindow::prepareFilterFields() {
    // Each clear and first item below would otherwise start a filter run over half-filled fields.
    // Held changes are dropped and not queued, so ShowRegister calls showFiltered afterwards.
    Running held(m_filterHeld);
    m_nameFilter->clear();
    fillLocalityList({});
    m_streets->clear();
    m_streets->addItem(kAnyItem);
    FillComboDistinct(m_streets, m_ctx.ws.db(), "Abonat", "", "STRADA");
    m_numberFilter->clear();
}

void RegisterWindow::fillLocalityList(const QString& keep) {
    Running held(m_filterHeld);
    m_localities->clear();
    m_localities->addItem(kAnyItem);
    FillComboDistinct(m_localities, m_ctx.ws.db(), "Abonat", "", "LOC");
    // findText gives -1 for a locality that is gone, and 0 would be kAnyItem itself; both end at
    // index 0. A locality found at index 3 is chosen again.
    const int again = keep.isEmpty() ? -1 : m_localities->findText(keep);
    m_localities->setCurrentIndex(again > 0 ? again : 0);
}

void RegisterWindow::addLocality(const QString& locality) {
    // The comparison is exact and case-sensitive, so a spelling that differs only in capitals is
    // added as a separate item. The new item goes at the end and the current choice stays.
    if (locality.isEmpty() || m_localities->findText(locality) >= 0)
        return;
    Running held(m_filterHeld);
    m_localities->addItem(locality);
}

// Leaves the grid empty; the rows come back only when showFiltered runs.
void RegisterWindow::readSubscribers() {
    m_subscribersModel->setRows({}); // it points into the list about to be replaced
    m_subscribers = ReadSubscribersByName(m_ctx.ws);
}

namespace {

// The rows `read` gives for the selected subscriber; none when no subscriber is selected, so
// that no identifier of nobody reaches a query (the cash desk's own entries have IDAB -1).
template <typename Read>
auto OfSelected(const Subscriber* selected, Read read) -> decltype(read(RecordId())) {
    if (selected == nullptr)
        return {};
    return read(selected->idab);
}

} // namespace

// ---- Filter, sorting and moves ----

SubscriberFilter RegisterWindow::currentFilter() const {
    SubscriberFilter f;
    // Trimming serves only to recognise a blank field. Text that is not blank goes to the filter
    // as typed, including a space at its end.
    f.namePrefix = m_nameFilter->text().trimmed().isEmpty() ? std::string()
                                                            : m_nameFilter->text().toStdString();
    f.activeOnly = m_activeOnly->isChecked();
    // Index 0 is kAnyItem and -1 means no current item; neither restricts the list.
    if (m_localities->currentIndex() > 0)
        f.locality = m_localities->currentText().toStdString();
    if (m_streets->currentIndex() > 0)
        f.street = m_streets->currentText().toStdString();
    if (!m_numberFilter->text().trimmed().isEmpty())
        f.number = m_numberFilter->text().toStdString();
    // Beyond index 0 the items are "FIZICA" and "JURIDICA", so there is a first character to take:
    // F or J.
    if (m_personType->currentIndex() > 0)
        f.personType = m_personType->currentText().at(0).toLatin1();
    return f;
}

void RegisterWindow::applyFilter() {
    if (m_filterHeld > 0)
        return;
    // A change that arrives during a run only leaves a note and returns. The outer run then makes
    // another pass with the latest field values, so several such changes cost one more pass and
    // not one each.
    if (m_filterRuns > 0) {
        m_filterAgain = true;
        return;
    }
    Running running(m_filterRuns);
    do {
        // Cleared before the pass and not after it, or a change made during the pass would be
        // forgotten.
        m_filterAgain = false;
        showFiltered(currentIdab());
    } while (m_filterAgain);
}

// Rebuilds the grid from m_subscribers and settles which row is current, which in turn refreshes
// the details. The pointers it collects hold only until m_subscribers is read again or sorted.
void RegisterWindow::showFiltered(RecordId keepIdab) {
    const SubscriberFilter filter = currentFilter();
    const int today = m_ctx.ws.clock().today();
    std::vector<SubscriberRef> shown;
    shown.reserve(m_subscribers.size());
    for (const Subscriber& s : m_subscribers)
        if (PassesFilter(s, filter, today))
            shown.push_back(&s);
    // Names that begin with what was typed come first, then those with a later word that does,
    // each part in the list's order.
    if (!filter.namePrefix.empty())
        std::stable_partition(shown.begin(), shown.end(), [&](SubscriberRef s) {
            // With "ION" typed, ALBU ION, IONESCU ANA, POPA ION become IONESCU ANA, ALBU ION, POPA
            // ION; an unstable partition could also swap ALBU and POPA.
            return MatchName(s->nume, filter.namePrefix.str()) == NameMatch::Start;
        });
    m_subscribersModel->setRows(std::move(shown));
    // Counted from the model, because shown has just been moved away.
    m_shownCount->setText(QString::number(m_subscribersModel->rowCount()));
    // When the wanted subscriber is absent or filtered out, the first row is chosen and its signal
    // refreshes the details. An empty list has no row to choose, so subscriberChanged is called
    // directly to clear them.
    if (keepIdab == RecordId(0) || !selectSubscriber(keepIdab)) {
        if (m_subscribersModel->rowCount() > 0)
            m_subscribersGrid->setCurrentIndex(m_subscribersModel->index(0, 1));
        else
            subscriberChanged();
    }
}

void RegisterWindow::showEvenIfFilteredOut(RecordId idab) {
    // The filter is cleared only if it hides this subscriber. An identifier not in the list leaves
    // the filter alone, and showFiltered falls back to the first row.
    const auto stored = std::find_if(m_subscribers.begin(), m_subscribers.end(),
                                     [idab](const Subscriber& s) { return s.idab == idab; });
    if (stored != m_subscribers.end() &&
        !PassesFilter(*stored, currentFilter(), m_ctx.ws.clock().today()))
        clearFilter();
    showFiltered(idab);
}

void RegisterWindow::clearFilter() {
    // Resets the fields without touching the grid, so the caller has to run showFiltered
    // afterwards.
    Running held(m_filterHeld);
    m_nameFilter->clear();
    m_numberFilter->clear();
    m_activeOnly->setChecked(false);
    for (QComboBox* list : {m_localities, m_streets, m_personType})
        list->setCurrentIndex(0);
}

bool RegisterWindow::selectSubscriber(RecordId idab) {
    const int row = m_subscribersModel->find([idab](SubscriberRef s) { return s->idab == idab; });
    if (row < 0)
        return false;
    const QModelIndex index = m_subscribersModel->index(row, 1);
    // currentRowChanged is emitted only when the row number differs, so staying on the same row
    // needs the direct call.
    if (m_subscribersGrid->currentIndex().row() == row)
        subscriberChanged(); // the same row: the details are read again all the same
    else
        m_subscribersGrid->setCurrentIndex(index);
    m_subscribersGrid->scrollTo(index);
    return true;
}

void RegisterWindow::sortByColumn(int column) {
    if (m_subscribers.size() < 2)
        return;
    // Taken before the rows are emptied, since afterwards there is no current subscriber to ask
    // for.
    const RecordId keep = currentIdab();
    Running held(m_filterHeld);
    // Sorting moves the subscribers about inside the vector, so pointers kept in the grid would
    // then refer to other people.
    m_subscribersModel->setRows({});
    SortSubscribers(m_subscribers, m_subscribersModel->fieldOf(column).toStdString());
    showFiltered(keep);
}

void RegisterWindow::subscriberChanged() {
    const Subscriber* s = currentSubscriber();
    const bool selected = s != nullptr;
    m_editAbon->setEnabled(selected);
    m_delAbon->setEnabled(selected);
    m_addChit->setEnabled(selected);
    m_executare->setEnabled(selected);
    // Any leaving day, even one still to come, rules out new debits. The test on selected comes
    // first and keeps a null s from being read.
    m_addDeb->setEnabled(selected && s->dataout == 0);
    m_notes->setText(selected ? Q(NotesText(*s)) : QString());
    refreshSubscriptions();
    refreshDocuments();
    // Goes last and also recomputes the totals for the new subscriber.
    refreshDebits();
}

void RegisterWindow::refreshSubscriptions(RecordId selectIdserv) {
    m_subscriptionsModel->setRows(OfSelected(
        currentSubscriber(), [&](RecordId idab) { return ReadSubscriptionsOf(m_ctx.ws, idab); }));
    // A blank identifier means the first row. One that is not found gives -1, which std::max turns
    // into row 0 below.
    int row = selectIdserv.isBlank()
                  ? 0
                  : m_subscriptionsModel->find([&](const auto& r) { return r.id == selectIdserv; });
    if (m_subscriptionsModel->rowCount() > 0)
        m_subscriptionsGrid->setCurrentIndex(m_subscriptionsModel->index(std::max(row, 0), 0));
}

void RegisterWindow::refreshDocuments(RecordId selectIdchit) {
    m_documentsModel->setRows(OfSelected(
        currentSubscriber(), [&](RecordId idab) { return ReadDocumentsOf(m_ctx.ws, idab); }));
    const int row = selectIdchit.isBlank() ? 0 : m_documentsModel->find([&](const auto& d) {
        return d.id == selectIdchit;
    });
    if (m_documentsModel->rowCount() > 0)
        m_documentsGrid->setCurrentIndex(m_documentsModel->index(std::max(row, 0), 0));
    // Called directly because an emptied list offers no new current row whose signal could update
    // the buttons.
    updateDocumentButtons();
}

void RegisterWindow::refreshDebits(RecordId selectIddeb, bool last) {
    m_debitsModel->setRows(OfSelected(
        currentSubscriber(), [&](RecordId idab) { return ReadOpenDebitsOf(m_ctx.ws, idab); }));
    const int count = m_debitsModel->rowCount();
    // With five debits, last gives row 4; with none it gives -1, which the test on count keeps
    // from being used. An identifier takes precedence over last, and falls back to row 0 when it
    // is not found.
    int row = last ? count - 1 : 0;
    if (!selectIddeb.isBlank())
        row = std::max(0, m_debitsModel->find([&](const auto& d) { return d.id == selectIddeb; }));
    if (count > 0)
        m_debitsGrid->setCurrentIndex(m_debitsModel->index(row, 0));
    updateDebitButtons();
    computeTotals();
}

void RegisterWindow::updateDebitButtons() {
    m_delDeb->setEnabled(m_debitsModel->rowCount() > 0);
}

void RegisterWindow::computeTotals() {
    // Zeros are written first, so that the early return and the amounts not above zero leave 0.00
    // instead of the previous subscriber's figures.
    for (QLabel* label : {m_restL, m_penalL, m_avansL, m_totalL})
        label->setText(Q(Money().fixed2()));
    if (currentSubscriber() == nullptr)
        return;
    const Totals t = ComputeTotals(m_ctx.ws, currentIdab(), m_ctx.ws.clock().today());
    if (t.debt > Money())
        m_restL->setText(Q(t.debt.fixed2()));
    if (t.advance > Money())
        m_avansL->setText(Q(t.advance.fixed2()));
    // Penalties come as a plain number of lei and are turned into Money to be shown like the
    // others. The total below is written without a test on its sign.
    if (t.penalties > 0)
        m_penalL->setText(Q(Money::FromLei(t.penalties).fixed2()));
    m_totalL->setText(Q(t.total.fixed2()));
}

// ---- Current rows ----

const Subscriber* RegisterWindow::currentSubscriber() const {
    // The row is itself a pointer, so rowAt returns a pointer to a pointer; with no current row it
    // gives null, which is checked before the second step.
    const SubscriberRef* ref = m_subscribersModel->rowAt(m_subscribersGrid->currentIndex().row());
    return ref ? *ref : nullptr;
}

const RegisterSubscription* RegisterWindow::currentSubscription() const {
    return m_subscriptionsModel->rowAt(m_subscriptionsGrid->currentIndex().row());
}

const RegisterDebit* RegisterWindow::currentDebit() const {
    // Points into the model's rows, so it must not be used after refreshDebits has replaced them.
    return m_debitsModel->rowAt(m_debitsGrid->currentIndex().row());
}

const RegisterDocument* RegisterWindow::currentDocument() const {
    return m_documentsModel->rowAt(m_documentsGrid->currentIndex().row());
}

RecordId RegisterWindow::currentIdab() const {
    const Subscriber* s = currentSubscriber();
    // The same 0 that showFiltered takes to mean nobody, so a filter run without a selection ends
    // on the first row.
    return s ? s->idab : RecordId(0);
}

int RegisterWindow::shownCount() const {
    return m_subscribersModel->rowCount();
}

// Someone who typed the first letters of a name goes on to the rows it found, not to the
// other filters.
void RegisterWindow::enterSubscribersList() {
    m_subscribersGrid->setFocus(Qt::TabFocusReason);
    // A row that is already current is kept, so returning to the list does not lose the clerk's
    // place.
    if (!m_subscribersGrid->currentIndex().isValid() && m_subscribersModel->rowCount() > 0)
        m_subscribersGrid->setCurrentIndex(m_subscribersModel->index(0, 0));
}

bool RegisterWindow::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested before the cast to QKeyEvent, which is valid only for key events.
    // Returning true ends the handling here, so Enter does not go on to the dialog's default
    // button.
    if (watched == m_nameFilter && event->type() == QEvent::KeyPress &&
        LeavesTheNameFilter(static_cast<QKeyEvent*>(event))) {
        enterSubscribersList();
        return true;
    }
    // Enter in a grid moves on as Tab does.
    if (event->type() == QEvent::KeyPress && qobject_cast<QTableView*>(watched) != nullptr) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Unlike in the name field, modifiers are not looked at here, so Shift+Enter also
            // moves forward.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace brendok
