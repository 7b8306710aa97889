// Adding a template: a <Name>.cpp holding its Write<Name> function, declared and listed here.
#include "template_list.h"

namespace brendok::templates {

void WriteBilant(Book& book);
void WriteBordInc(Book& book);
void WriteCenIns(Book& book);
void WriteChitAn(Book& book);
void WriteExtrNep(Book& book);
void WriteListCamp(Book& book);
void WriteModelChitanta(Book& book);
void WriteRap1(Book& book);
void WriteRegCasa(Book& book);
void WriteRegExp(Book& book);
void WriteSitAct(Book& book);

const std::vector<TemplateWriter>& TemplateWriters() {
    static const std::vector<TemplateWriter> writers = {
        {"Bilant", WriteBilant},
        {"BordInc", WriteBordInc},
        {"CenIns", WriteCenIns},
        {"ChitAn", WriteChitAn},
        {"ExtrNep", WriteExtrNep},   // the credits of a bank statement left without a subscriber
        {"ListCamp", WriteListCamp}, // the list of a campaign's preview
        {"ModelChitanta", WriteModelChitanta},
        {"Rap1", WriteRap1},
        {"RegCasa", WriteRegCasa},
        {"RegExp", WriteRegExp},
        {"SitAct", WriteSitAct},
    };
    return writers;
}

} // namespace brendok::templates
