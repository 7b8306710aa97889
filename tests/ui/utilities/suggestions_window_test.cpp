// The suggestions window against a real HTTP server on 127.0.0.1: what it fills in, the checks
// that stop a send before any request, what the service receives, and the two ways a send ends.
#include "store/settings.h"
#include "support/http_test_server.h"
#include "support/temp_folder.h"
#include "ui/utilities/suggestions_window.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::Type;

const QString kSent = "Mesajul a fost transmis!\nRaspunsul il veti primi in curand in emailul "
                      "dvs. sau la telefon.\nVa multumim!";
const QString kNotSent = "Mesajul nu poate fi transmis!\nVerificati daca aveti internet sau daca "
                         "nu ati restrictionat accesul la internet al programului!";

class SuggestionsWindowTest : public test::WindowTest {
protected:
    // The base context, the server and the window exist before this body runs, so the unit's
    // locality and the service address must be picked up when the window is shown or sends, not
    // when it is constructed.
    SuggestionsWindowTest() {
        const auto& counties = Counties();
        // The county is kept as its position in Counties(), not as a name. A name not in the list
        // would give the list's size, one past the last valid position.
        admin.locality = "AGAPIA";
        admin.county = static_cast<int>(std::find(counties.begin(), counties.end(), "NEAMT") -
                                        counties.begin());
        useService(server.base());
        // With modal showing off, ShowSuggestions returns while the window is still open, so the
        // tests can act on it line by line without WhenModal.
        window.setModalShowing(false);
    }
    // The suggestions service as the settings beside the program name it.
    void useService(const std::string& base) {
        test::WriteFile(t.paths().programFolder / "Servicii.set",
                        "[SERVICII]\r\nSUGESTII=" + base + "\r\n");
    }
    QString field(const char* name) { return Find<QLineEdit>(&window, name)->text(); }
    QPlainTextEdit* text() { return Find<QPlainTextEdit>(&window, "produs"); }
    // Leaves "comuna" as ShowSuggestions filled it, so a send carries the unit's locality. The
    // suggestion is set directly because Type handles only line edits and editable drop-down
    // lists.
    void fill(const QString& name, const QString& suggestion) {
        Type(&window, "nume", name);
        Type(&window, "telefon_fax", "0722222777");
        Type(&window, "mail", "ion.pop@mail.ro");
        text()->setPlainText(suggestion);
    }
    // The server counts requests from its construction, so this fits a test that has sent exactly
    // once.
    void expectNoProblemsAndOneRequest() {
        EXPECT_TRUE(prompter.problems.empty());
        EXPECT_EQ(server.requests().size(), 1u);
    }

    // Declared before the window, so the server outlives it, and its address is ready when the
    // constructor body writes the settings.
    test::HttpTestServer server;
    SuggestionsWindow window{ctx};
};

// With nothing stored, the place comes from the administration values and the name stays empty;
// once a contact is stored, its four details are shown instead.
TEST_F(SuggestionsWindowTest, OpensWithTheStoredDetailsOrTheUnitsLocality) {
    window.ShowSuggestions();
    EXPECT_EQ(window.windowTitle(), "Trimitere sugestie");
    EXPECT_EQ(field("comuna"), "AGAPIA / NEAMT");
    EXPECT_EQ(field("nume"), "");
    EXPECT_EQ(Find<QLineEdit>(&window, "telefon_fax")->maxLength(), 10);
    EXPECT_EQ(Find<QLineEdit>(&window, "telefon_fax")->toolTip(), "exemplu. 0722222777");
    EXPECT_EQ(Find<QLineEdit>(&window, "nume")->maxLength(), 60);
    EXPECT_EQ(Find<QLineEdit>(&window, "comuna")->maxLength(), 60);
    EXPECT_EQ(Find<QLineEdit>(&window, "mail")->maxLength(), 60);
    Type(&window, "comuna", "roman / neamt");
    EXPECT_EQ(field("comuna"), "ROMAN / NEAMT") << "typed in capitals";
    Click(&window, "CloseBut");
    EXPECT_FALSE(window.isVisible());

    // Stored while the window is hidden: the same window object must fill its fields again at the
    // next showing, or the name would still be empty.
    StoreSuggestionContact(t.ws(), {"Ana Pop", "ROMAN / NEAMT", "0233111222", "ana@mail.ro"});
    window.ShowSuggestions();
    EXPECT_EQ(field("nume"), "Ana Pop");
    EXPECT_EQ(field("comuna"), "ROMAN / NEAMT");
    EXPECT_EQ(field("telefon_fax"), "0233111222");
    EXPECT_EQ(field("mail"), "ana@mail.ro");
    EXPECT_TRUE(prompter.messages.empty()) << "nothing is told when nothing was sent";
}

TEST_F(SuggestionsWindowTest, EnterMovesOnInTheFieldsAndEscCloses) {
    window.ShowSuggestions();
    // The focus moves checked below depend on the window being active, and activation can arrive
    // late, so the test waits for it before sending keys.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* name = Find<QLineEdit>(&window, "nume");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(window.focusWidget(), Find<QLineEdit>(&window, "comuna"));
    // The key goes to the second field, so Esc has to work from a field and not just from the
    // window itself.
    QTest::keyClick(window.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(server.requests().empty());
}

// Each click reports one problem and stops there. "Io" is refused and "Ion" passes; "x" is too
// short and "ok" is enough.
TEST_F(SuggestionsWindowTest, ChecksStopTheSendBeforeAnyRequest) {
    server.answer(200, "SUCCES");
    window.ShowSuggestions();
    fill("Io", "Merge");
    Click(&window, "MemoBut");
    fill("Ion", "x");
    Click(&window, "MemoBut");
    // The suggestion is still the "x" refused a moment ago, yet the telephone is what gets
    // reported: its check comes before the one on the suggestion's length.
    Type(&window, "telefon_fax", "0422222777");
    Click(&window, "MemoBut");
    ASSERT_EQ(prompter.problems.size(), 3u);
    EXPECT_EQ(prompter.problems[0].text, "Nume incorect!");
    EXPECT_EQ(prompter.problems[0].controlName, "nume");
    EXPECT_EQ(prompter.problems[1].text, "Sugestia dvs este prea scurta!");
    EXPECT_EQ(prompter.problems[1].controlName, "produs");
    EXPECT_EQ(prompter.problems[2].text, "Telefon incorect!");
    EXPECT_EQ(prompter.problems[2].controlName, "telefon_fax");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(window.isVisible());

    // The same window, still open after three refusals, can send once its fields are put right.
    prompter.problems.clear();
    fill("  Ion  ", "ok");
    Click(&window, "MemoBut");
    expectNoProblemsAndOneRequest();
    EXPECT_EQ(field("nume"), "Ion") << "the name is sent and kept cleaned";
}

TEST_F(SuggestionsWindowTest, AnAcceptedSuggestionStoresTheDetailsAndEmptiesTheText) {
    // The word may stand anywhere in the answer, but its capitals count: the next test answers
    // "succes" and is not accepted.
    server.answer(200, "<html>Mesaj primit - SUCCES</html>");
    window.ShowSuggestions();
    fill("Ion  Pop", "Cum listez\nchitanta?");
    Click(&window, "MemoBut");
    expectNoProblemsAndOneRequest();
    // The two blanks in the name are sent as one. Blanks become "+", "/" becomes %2F and "@"
    // becomes %40, while ":" and "?" stay as they are. The suggestion gets "Ordanix: " in front,
    // its line break goes out as %0D%0A, and one more such pair ends it.
    EXPECT_EQ(server.requests().front().line,
              "GET /sugestii.php?nume=Ion+Pop&comuna=AGAPIA+%2F+NEAMT&telefon_fax=0722222777"
              "&mail=ion.pop%40mail.ro&produs=Ordanix:+Cum+listez%0D%0Achitanta?%0D%0A HTTP/1.1");
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.suggestionAccepted());
    expectMessages({{"Transmitere Sugestie", kSent, MessageButton::Ok, MessageKind::Information}});
    EXPECT_EQ(text()->toPlainText(), "");
    // What is stored is the cleaned name, "Ion Pop" with one blank, as it was sent.
    EXPECT_EQ(ReadMachineSetting(t.ws(), "SugestieNume"), "Ion Pop");
    EXPECT_EQ(ReadMachineSetting(t.ws(), "SugestieComuna"), "AGAPIA / NEAMT");
    EXPECT_EQ(ReadMachineSetting(t.ws(), "Telefon_fax"), "0722222777");
    EXPECT_EQ(ReadMachineSetting(t.ws(), "Mail"), "ion.pop@mail.ro");
}

// Both failures end alike for the user: the window closes, the same error is shown, and the text
// survives so that it need not be written again.
TEST_F(SuggestionsWindowTest, ASuggestionNotAcceptedKeepsItsTextAndStoresNothing) {
    struct Case {
        const char* name;
        std::string service; // empty: the test server, answering "succes"
    };
    const Case cases[] = {{"AnswerWithoutSucces", ""}, {"NoConnection", test::RefusingBase()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.messages.clear();
        server.answer(200, "succes");
        // The settings file changes between the rounds while the window object stays the same, so
        // the address has to be read again after the first send.
        useService(c.service.empty() ? server.base() : c.service);
        window.ShowSuggestions();
        fill("Ion Pop", "Merge bine");
        Click(&window, "MemoBut");
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.suggestionAccepted());
        expectMessages({{"Transmitere Sugestie", kNotSent, MessageButton::Ok, MessageKind::Error}});
        EXPECT_EQ(text()->toPlainText(), "Merge bine");
        // A name and an address still empty show that the details are stored only after
        // acceptance, not when the send starts.
        EXPECT_EQ(ReadMachineSetting(t.ws(), "SugestieNume"), "");
        EXPECT_EQ(ReadMachineSetting(t.ws(), "Mail"), "");
    }
    // The one request is the first round's; the second went to an address that refuses
    // connections.
    EXPECT_EQ(server.requests().size(), 1u);
}

// The settings file still names `server`, so a request that reaches `other` shows that the hosts
// set here win over the file.
TEST_F(SuggestionsWindowTest, ATestCanNameTheServiceWithoutTheSettingsFile) {
    test::HttpTestServer other;
    other.answer(200, "SUCCES");
    ServiceHosts hosts;
    hosts.suggestions = other.base();
    window.setServiceHosts(hosts);
    window.ShowSuggestions();
    fill("Ion Pop", "Merge bine");
    Click(&window, "MemoBut");
    EXPECT_TRUE(window.suggestionAccepted());
    EXPECT_EQ(other.requests().size(), 1u);
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
} // namespace brendok
