// A suggestion for the program's makers: the contact details and the text a user sends, the
// checks they must pass, and the one GET request that carries them to the suggestions service.
// The contact details are remembered in the machine settings for the next suggestion.
#pragma once

#include <string>

namespace brendok {

class Workspace;

struct SuggestionContact {
    std::string name;     // SugestieNume
    std::string locality; // SugestieComuna: "<locality> / <county>" as a rule
    std::string phone;    // Telefon_fax
    std::string email;    // Mail
};

struct Suggestion {
    SuggestionContact contact;
    std::string text; // what the user wrote, line breaks included
};

// The field a check refused, for the window to point at.
enum class SuggestionField { None, Name, Phone, Email, Text };

struct SuggestionProblem {
    SuggestionField field = SuggestionField::None; // None: every check passed
    std::string text;                              // "Nume incorect!" and the like
};

// Cleans the name and the phone in place (CleanText) and checks, in this order: a name of more
// than 2 characters, a valid phone, a valid e-mail, a text of at least 2 characters once cleaned.
// The first refusal is returned.
SuggestionProblem CheckSuggestion(Suggestion& suggestion);

// The query of the request: nume, comuna, telefon_fax, mail and produs ("Ordanix: " + the
// cleaned text + "%0D%0A"), cleaned as a whole, blanks turned into "+", and only "@" "/" '"'
// "{" "}" percent-encoded. Everything else goes as it is; what a URL cannot carry raw is for
// the HTTP client to encode.
std::string SuggestionQuery(const Suggestion& suggestion);

// serviceBase + "/sugestii.php?" + the query.
std::string SuggestionUrl(const std::string& serviceBase, const Suggestion& suggestion);

// The contact details remembered on this machine; empty where none were stored.
SuggestionContact ReadSuggestionContact(const Workspace& ws);
void StoreSuggestionContact(const Workspace& ws, const SuggestionContact& contact);

} // namespace brendok
