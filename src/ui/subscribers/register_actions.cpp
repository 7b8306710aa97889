// The register window's actions: adding, changing and deleting subscribers, manual debits and
// new amounts. Each runs its change as one operation and then shows the changed rows again.
#include "billing/debit_editing.h"
#include "subscribers/subscriber_records.h"
#include "ui/billing/amount_dialog.h"
#include "ui/billing/charges_window.h"
#include "ui/collections/collection_dialog.h"
#include "ui/enforcement/enforcement_window.h"
#include "ui/show_errors.h"
#include "ui/subscribers/register_window.h"
#include "ui/subscribers/subscriber_dialog.h"
#include "ui/widget_text.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>

namespace brendok {

// The actions below use these pointers without a null check, so this must run before any of them
// can be triggered.
void RegisterWindow::createDialogs() {
    m_subscriberDialog = new SubscriberDialog(m_ctx, this);
    m_amountDialog = new AmountDialog(m_ctx, this);
    m_collectionDialog = new CollectionDialog(m_ctx, this);
    m_enforcement = new EnforcementWindow(m_ctx, this);
}

// ---- Subscribers ----

void RegisterWindow::addSubscriber() {
    if (!m_subscriberDialog->ExecuteSubscriberDialog(true))
        return;
    const Subscriber values = m_subscriberDialog->record();
    addLocality(Q(values.loc));
    AddedSubscriber added;
    const bool ok = RunShowingErrors(m_ctx.prompter, "Abonatul nu a fost salvat",
                                     [&] { added = AddSubscriber(m_ctx.ws, values); });
    // The list is read again whether or not the save succeeded. `added` holds real ids only when
    // `ok` is true, so after a failure the current subscriber is shown instead.
    readSubscribers();
    if (ok)
        showEvenIfFilteredOut(added.idab);
    else
        showFiltered(currentIdab());
    if (ok)
        refreshSubscriptions(added.lastIdserv);
}

void RegisterWindow::editSubscriber() {
    const Subscriber* selected = currentSubscriber();
    if (selected == nullptr)
        return;
    // The id is copied because it is needed after readSubscribers(), when `selected` may no longer
    // point at a row.
    const RecordId idab = selected->idab;
    // The dialog is filled from the stored record, read again by its id, and not from the row in
    // the list. A record that is no longer there ends the action quietly.
    const std::optional<Subscriber> stored = ReadSubscriber(m_ctx.ws, idab);
    if (!stored)
        return;
    m_subscriberDialog->ClearSubscriberDialog();
    m_subscriberDialog->fill(*stored);
    if (!m_subscriberDialog->ExecuteSubscriberDialog(false))
        return;
    Subscriber values = m_subscriberDialog->record();
    // Whatever id the dialog's record carries, the change goes to the subscriber that was
    // selected.
    values.idab = idab;
    RunShowingErrors(m_ctx.prompter, "Abonatul nu a fost salvat",
                     [&] { EditSubscriber(m_ctx.ws, values); });
    // The edit may have changed the locality, so that list is filled again too, with the text now
    // chosen in it passed along.
    fillLocalityList(m_localities->currentText());
    readSubscribers();
    showEvenIfFilteredOut(idab);
}

// "Executare silita": the enforcement acts of the selected subscriber, with the amounts this
// window shows it owes for a new act.
void RegisterWindow::openEnforcement() {
    const Subscriber* selected = currentSubscriber();
    if (selected == nullptr)
        return;
    m_enforcement->setSubscriber(*selected, {m_restL->text(), m_penalL->text(), m_totalL->text()});
    m_enforcement->ShowEnforcementActs(selected->idab);
}

void RegisterWindow::deleteSubscriber() {
    const Subscriber* selected = currentSubscriber();
    if (selected == nullptr)
        return;
    const RecordId idab = selected->idab;
    if (m_ctx.prompter.ask(
            "Stergere Abonat",
            {QString(), QStringLiteral("Doriti sa stergeti pe ") + Q(selected->nume) + "?"}, kYesNo,
            MessageKind::Warning) != MessageAnswer::Yes)
        return;
    // The second question comes only when the subscriber has documents, because && stops at a
    // false first operand. A No to either question leaves everything as it was.
    if (SubscriberHasDocuments(m_ctx.ws, idab) &&
        m_ctx.prompter.ask("Stergere Abonat",
                           {"!! ATENTIE !!", "Se vor sterge si chitantele!",
                            "Sunteti sigur ca doriti sa continuati?"},
                           kYesNo, MessageKind::Warning) != MessageAnswer::Yes)
        return;
    // The one before it in the list, or the one after when it is the first.
    const int row = m_subscribersGrid->currentIndex().row();
    // Worked out before the deletion, while the row still has its place: from row 4 it takes row
    // 3, from row 0 it takes row 1. With no neighbour the id is 0.
    const SubscriberRef* neighbour = m_subscribersModel->rowAt(row > 0 ? row - 1 : row + 1);
    const RecordId next = neighbour ? (*neighbour)->idab : RecordId(0);
    RunShowingErrors(m_ctx.prompter, "Abonatul nu a fost sters",
                     [&] { DeleteSubscriber(m_ctx.ws, idab); });
    readSubscribers();
    showFiltered(next);
}

// ---- Debits and amounts ----

void RegisterWindow::addDebit() {
    // A subscriber whose `dataout` is not 0 gets no manual debit.
    const Subscriber* s = currentSubscriber();
    if (s == nullptr || s->dataout != 0)
        return;
    if (m_charges.PickOneOffCharge(s->nrpers).isBlank())
        return;
    // Copied by value, so the charge stays usable whatever happens to the list. The dereference
    // relies on the check above: a blank pick has already returned.
    const ChargeRow charge = *m_charges.currentCharge();
    m_amountDialog->setDate(m_ctx.ws.clock().today());
    // Proposes today and the amount worked out from the charge and `nrpers`; what is stored is
    // what the dialog holds when it is accepted.
    m_amountDialog->setAmount(ManualDebitAmount(charge, s->nrpers));
    if (!m_amountDialog->AskAmount(Q(charge.name), true)) {
        m_charges.closeList();
        return;
    }
    // Stays a default id when the debit could not be added, and the refresh below then has no new
    // row to point to.
    RecordId iddeb;
    RunShowingErrors(m_ctx.prompter, "Debitul nu a fost adaugat", [&] {
        iddeb = AddManualDebit(m_ctx.ws, s->idab, s->nume, charge, m_amountDialog->date(),
                               m_amountDialog->amount());
    });
    refreshDebits(iddeb);
    m_charges.closeList();
}

void RegisterWindow::deleteDebit() {
    const Subscriber* s = currentSubscriber();
    const RegisterDebit* d = currentDebit();
    if (s == nullptr || d == nullptr)
        return;
    // A copy, because the questions below run while `d` still points into the window's list.
    const RegisterDebit debit = *d;
    // Checked before the confirmation, so the clerk is not asked to confirm a deletion that would
    // be refused. A debit already missing ends the action without a message; the other refusals
    // each bring their own text.
    const DebitDeletion check = CheckDebitDeletion(m_ctx.ws, debit.id);
    if (check == DebitDeletion::Missing)
        return;
    if (check != DebitDeletion::Allowed) {
        m_ctx.prompter.ask("Stergere Debit", Q(DebitDeletionRefusal(check)), MessageButton::Ok,
                           MessageKind::Error);
        return;
    }
    if (m_ctx.prompter.ask(
            "Stergere debit",
            {QString(), QStringLiteral("Doriti sa stergeti debitul ") + Q(debit.name) + " ?"},
            kYesNo, MessageKind::Confirmation) != MessageAnswer::Yes)
        return;
    RunShowingErrors(m_ctx.prompter, "Debitul nu a fost sters",
                     [&] { DeleteManualDebit(m_ctx.ws, debit.id, s->nume); });
    // The deleted row is gone, so no id is passed to return to.
    refreshDebits({}, true);
}

void RegisterWindow::changeSubscriptionAmount() {
    const Subscriber* s = currentSubscriber();
    const RegisterSubscription* sub = currentSubscription();
    if (s == nullptr || sub == nullptr)
        return;
    // The id is taken before the dialog opens, and serves both the change and the refresh after
    // it.
    const RecordId idserv = sub->id;
    m_amountDialog->setDate(sub->startDay);
    m_amountDialog->setAmount(sub->amount);
    if (!m_amountDialog->AskAmount("Modificare Abonament", false))
        return;
    RunShowingErrors(m_ctx.prompter, "Suma abonamentului nu a fost modificata", [&] {
        ChangeSubscriptionAmount(m_ctx.ws, idserv, s->nume, m_amountDialog->amount());
    });
    // Both lists are read again, even after a failure, so the window shows what is stored.
    refreshSubscriptions(idserv);
    refreshDebits();
}

void RegisterWindow::changeDebitAmount() {
    askNewDebitAmount("Modificare Debit", "Suma debitului nu a fost modificata", ChangeDebitAmount);
}

// Differs from changeDebitAmount only in its texts and in the operation it passes; the asking,
// error display and refresh are shared in askNewDebitAmount.
void RegisterWindow::changeDebitAmountsDown() {
    askNewDebitAmount("Modificare Debite in jos", "Sumele debitelor nu au fost modificate",
                      [](Workspace& ws, RecordId iddeb, const std::string& name, Money amount) {
                          ChangeDebitAmountsDown(ws, iddeb, name, amount);
                      });
}

// The common path of the debit amount changes: `caption` goes to the dialog, `failed` heads the
// message if `change` throws. It does nothing unless both a subscriber and a debit are current.
void RegisterWindow::askNewDebitAmount(const QString& caption, const QString& failed,
                                       const DebitChange& change) {
    const Subscriber* s = currentSubscriber();
    const RegisterDebit* d = currentDebit();
    if (s == nullptr || d == nullptr)
        return;
    const RecordId iddeb = d->id;
    // The day only tells the clerk which debit this is: `change` receives the amount but no day.
    m_amountDialog->setDate(d->day);
    // The amount it has now: the clerk changes it rather than typing it again from nothing.
    m_amountDialog->setAmount(d->amount);
    if (!m_amountDialog->AskAmount(caption, false))
        return;
    RunShowingErrors(m_ctx.prompter, failed,
                     [&] { change(m_ctx.ws, iddeb, s->nume, m_amountDialog->amount()); });
    refreshDebits(iddeb);
}

} // namespace brendok
