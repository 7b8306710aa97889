// The suggestions window: the user writes a suggestion or a question for the program's makers,
// with a name, a locality, a phone and an e-mail for the answer, and sends it to the
// suggestions service. The contact details are remembered on the machine for the next time.
#pragma once

#include "ui/app_context.h"
#include "utilities/service_hosts.h"
#include "utilities/suggestion.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace brendok {

class SuggestionsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SuggestionsWindow(AppContext& ctx, QWidget* parent = nullptr);

    // Fills the contact details from the machine settings (the locality, when none is stored,
    // from the administration values) and shows the window; once it closes after a send, tells
    // the user how it went. Returns whether a suggestion was sent and accepted. Shown without
    // waiting when setModalShowing(false) (window tests): the outcome is then told when the
    // window closes, and read from suggestionAccepted().
    bool ShowSuggestions();
    void setModalShowing(bool modal) { m_modalShowing = modal; }
    bool suggestionAccepted() const { return m_accepted; }

    // The services to send to; by default read from the service hosts settings at each send.
    void setServiceHosts(const ServiceHosts& hosts) { m_hosts = hosts; }

    // "&Trimite sugestia": checks the fields, sends, and closes the window.
    void send();

private:
    void buildControls();
    Suggestion readFields() const;
    QWidget* control(SuggestionField field) const;
    // After the window closed: what became of a send.
    void tellOutcome();

    AppContext& m_ctx;
    bool m_modalShowing = true;
    std::optional<ServiceHosts> m_hosts;
    bool m_sent = false;
    bool m_accepted = false;

    QLineEdit* m_name = nullptr;
    QLineEdit* m_locality = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_email = nullptr;
    QLabel* m_textLabel = nullptr;
    QPlainTextEdit* m_text = nullptr;
};

} // namespace brendok
