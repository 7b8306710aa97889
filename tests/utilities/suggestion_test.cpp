// The suggestion's checks, the exact query the service receives, and the contact details kept
// in the machine settings.
#include "store/settings.h"
#include "support/temp_folder.h"
#include "support/test_workspace.h"
#include "utilities/suggestion.h"

#include <functional>
#include <gtest/gtest.h>

namespace brendok {
namespace {

Suggestion Valid() {
    return {{"Ion Pop", "AGAPIA / NEAMT", "0722222777", "ion.pop@mail.ro"}, "Merge bine"};
}

struct QueryCase {
    const char* name;
    std::function<void(Suggestion&)> change;
    const char* query;
};

TEST(SuggestionQuery, FieldsTravelInTheirOrderWithOnlyAFewCharactersEncoded) {
    const QueryCase cases[] = {
        {"Plain", [](Suggestion&) {},
         "nume=Ion+Pop&comuna=AGAPIA+%2F+NEAMT&telefon_fax=0722222777&mail=ion.pop%40mail.ro"
         "&produs=Ordanix:+Merge+bine%0D%0A"},
        {"RunsOfBlanksAndQuotesBecomeOnePlus",
         [](Suggestion& s) {
             s.contact.name = "\"Ion  Pop";
             s.text = "  Un  \"citat\"  aici  ";
         },
         "nume=+Ion+Pop&comuna=AGAPIA+%2F+NEAMT&telefon_fax=0722222777&mail=ion.pop%40mail.ro"
         "&produs=Ordanix:+Un+citat+aici%0D%0A"},
        {"BracesAndSlashesEncoded", [](Suggestion& s) { s.text = "{a}/b@c"; },
         "nume=Ion+Pop&comuna=AGAPIA+%2F+NEAMT&telefon_fax=0722222777&mail=ion.pop%40mail.ro"
         "&produs=Ordanix:+%7Ba%7D%2Fb%40c%0D%0A"},
        {"EverythingElseAsItIs",
         [](Suggestion& s) {
             s.contact.locality = "";
             s.text = "a&b=c?d+e%f#g\r\nh";
         },
         "nume=Ion+Pop&comuna=&telefon_fax=0722222777&mail=ion.pop%40mail.ro"
         "&produs=Ordanix:+a&b=c?d+e%f#g\r\nh%0D%0A"},
        {"EmptyText", [](Suggestion& s) { s.text = ""; },
         "nume=Ion+Pop&comuna=AGAPIA+%2F+NEAMT&telefon_fax=0722222777&mail=ion.pop%40mail.ro"
         "&produs=Ordanix:+%0D%0A"},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Suggestion s = Valid();
        c.change(s);
        EXPECT_EQ(SuggestionQuery(s), c.query);
    }
}

TEST(SuggestionQuery, TheUrlAddsThePathToTheServiceBase) {
    EXPECT_EQ(SuggestionUrl("http://127.0.0.1:8080", Valid()),
              "http://127.0.0.1:8080/sugestii.php?" + SuggestionQuery(Valid()));
}

struct CheckCase {
    const char* name;
    std::function<void(Suggestion&)> change;
    SuggestionField refused;
    const char* problem;
};

TEST(SuggestionChecks, TheFirstFieldThatFailsIsNamed) {
    const CheckCase cases[] = {
        {"AllGood", [](Suggestion&) {}, SuggestionField::None, ""},
        {"NameOfTwo", [](Suggestion& s) { s.contact.name = "Io"; }, SuggestionField::Name,
         "Nume incorect!"},
        {"NameOfThree", [](Suggestion& s) { s.contact.name = "Ion"; }, SuggestionField::None, ""},
        {"NameOfTwoAmongBlanks", [](Suggestion& s) { s.contact.name = "   Io   "; },
         SuggestionField::Name, "Nume incorect!"},
        {"LettersNotBytes", [](Suggestion& s) { s.contact.name = "Aă"; }, SuggestionField::Name,
         "Nume incorect!"},
        {"ThreeLettersOneOfThemRomanian", [](Suggestion& s) { s.contact.name = "Ană"; },
         SuggestionField::None, ""},
        {"PhoneWithBlanks", [](Suggestion& s) { s.contact.phone = " 0722 222 777 "; },
         SuggestionField::None, ""},
        {"PhoneOf04", [](Suggestion& s) { s.contact.phone = "0422222777"; }, SuggestionField::Phone,
         "Telefon incorect!"},
        {"EmailTooShortBeforeAt", [](Suggestion& s) { s.contact.email = "io@mail.ro"; },
         SuggestionField::Email, "Email incorect!"},
        {"TextOfOne", [](Suggestion& s) { s.text = "  a  "; }, SuggestionField::Text,
         "Sugestia dvs este prea scurta!"},
        {"TextOfTwo", [](Suggestion& s) { s.text = "ab"; }, SuggestionField::None, ""},
        {"NameBeforeTheRest",
         [](Suggestion& s) {
             s.contact = {"X", "", "1", "x"};
             s.text = "";
         },
         SuggestionField::Name, "Nume incorect!"},
        {"PhoneBeforeEmail",
         [](Suggestion& s) {
             s.contact.phone = "1";
             s.contact.email = "x";
         },
         SuggestionField::Phone, "Telefon incorect!"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        Suggestion s = Valid();
        c.change(s);
        const SuggestionProblem problem = CheckSuggestion(s);
        EXPECT_EQ(problem.field, c.refused);
        EXPECT_EQ(problem.text, c.problem);
    }
}

TEST(SuggestionChecks, NameAndPhoneComeBackCleaned) {
    Suggestion s = Valid();
    s.contact.name = "  Ion   \"Pop\" ";
    s.contact.phone = " 0722222777 ";
    EXPECT_EQ(CheckSuggestion(s).field, SuggestionField::None);
    EXPECT_EQ(s.contact.name, "Ion Pop ");
    EXPECT_EQ(s.contact.phone, "0722222777");
}

TEST(SuggestionContact, StoredInTheMachineSettingsAndReadBack) {
    test::TestWorkspace t;
    EXPECT_EQ(ReadSuggestionContact(t.ws()).name, "");
    StoreSuggestionContact(t.ws(), {"Ion Pop", "AGAPIA / NEAMT", "0722222777", "ion@mail.ro"});
    const std::string file = test::ReadFile(t.ws().machineSettings().path());
    for (const char* line : {"SugestieNume=Ion Pop", "SugestieComuna=AGAPIA / NEAMT",
                             "telefon_fax=0722222777", "mail=ion@mail.ro"})
        EXPECT_NE(file.find(line), std::string::npos) << line;
    const SuggestionContact back = ReadSuggestionContact(t.ws());
    EXPECT_EQ(back.name, "Ion Pop");
    EXPECT_EQ(back.locality, "AGAPIA / NEAMT");
    EXPECT_EQ(back.phone, "0722222777");
    EXPECT_EQ(back.email, "ion@mail.ro");

    // Keys written in other letter cases by an earlier version are the same keys.
    WriteMachineSetting(t.ws(), "TELEFON_FAX", "0233111222");
    WriteMachineSetting(t.ws(), "Mail", "ana@mail.ro");
    EXPECT_EQ(ReadSuggestionContact(t.ws()).phone, "0233111222");
    EXPECT_EQ(ReadSuggestionContact(t.ws()).email, "ana@mail.ro");
}

} // namespace
} // namespace brendok
