/*
 * Checks a suggestion, turns it into the URL of a GET request and keeps the sender's contact
 * details in the machine settings. The check cleans name and phone inside the object it is given,
 * so a caller that runs it first sends and stores the cleaned values.
 */
#include "utilities/suggestion.h"

#include "store/settings.h"
#include "text/clean_text.h"
#include "text/contact_checks.h"
#include "text/utf8_text.h"

namespace brendok {
namespace {

// The service files suggestions under the product they came from.
constexpr const char* kProductTag = "Ordanix";

std::string MessageField(const std::string& text) {
    // The line end is written already encoded, after the cleaning; the query's replacements leave
    // "%" alone, so it arrives as CR LF.
    return std::string(kProductTag) + ": " + CleanText(text) + "%0D%0A";
}

} // namespace

SuggestionProblem CheckSuggestion(Suggestion& suggestion) {
    SuggestionContact& contact = suggestion.contact;
    contact.name = CleanText(contact.name);
    // Characters are counted, not bytes: "Ana" passes, "Io" is refused.
    if (CharacterCount(contact.name) <= 2)
        return {SuggestionField::Name, "Nume incorect!"};
    contact.phone = CleanText(contact.phone);
    if (!IsValidPhone(contact.phone))
        return {SuggestionField::Phone, "Telefon incorect!"};
    if (!IsValidEmail(contact.email))
        return {SuggestionField::Email, "Email incorect!"};
    // Only a cleaned copy is measured; the user's text keeps its line breaks.
    if (CharacterCount(CleanText(suggestion.text)) < 2)
        return {SuggestionField::Text, "Sugestia dvs este prea scurta!"};
    return {};
}

std::string SuggestionQuery(const Suggestion& suggestion) {
    const SuggestionContact& contact = suggestion.contact;
    std::string query = "nume=" + contact.name + "&comuna=" + contact.locality +
                        "&telefon_fax=" + contact.phone + "&mail=" + contact.email +
                        "&produs=" + MessageField(suggestion.text);
    // "a b@c" becomes "a+b%40c". No code put in contains a character replaced later, so nothing is
    // encoded twice.
    query = ReplaceAll(CleanText(query), " ", "+");
    for (const auto& [find, code] :
         {std::pair{"@", "%40"}, std::pair{"/", "%2F"}, std::pair{"\"", "%22"},
          std::pair{"{", "%7B"}, std::pair{"}", "%7D"}})
        query = ReplaceAll(query, find, code);
    return query;
}

std::string SuggestionUrl(const std::string& serviceBase, const Suggestion& suggestion) {
    return serviceBase + "/sugestii.php?" + SuggestionQuery(suggestion);
}

SuggestionContact ReadSuggestionContact(const Workspace& ws) {
    // Filled by position: the reads must follow the member order name, locality, phone, email, and
    // a swap would still compile.
    return {ReadMachineSetting(ws, "SugestieNume"), ReadMachineSetting(ws, "SugestieComuna"),
            ReadMachineSetting(ws, "Telefon_fax"), ReadMachineSetting(ws, "Mail")};
}

void StoreSuggestionContact(const Workspace& ws, const SuggestionContact& contact) {
    WriteMachineSetting(ws, "SugestieNume", contact.name);
    WriteMachineSetting(ws, "telefon_fax", contact.phone);
    WriteMachineSetting(ws, "mail", contact.email);
    WriteMachineSetting(ws, "SugestieComuna", contact.locality);
}

} // namespace brendok
