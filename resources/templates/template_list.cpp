// Adding a template: a <Name>.cpp holding its Write<Name> function, declared and listed here.
#include "template_list.h"

namespace brendok::templates {

void WriteBilant(Book& book);
void WriteBordInc(Book& book);
void WriteCenIns(Book& book);
void WriteChitAn(Book& book);
void WriteModelChitanta(Book& book);
void WriteRap1(Book& book);
void WriteRegCasa(Book& book);

const std::vector<TemplateWriter>& TemplateWriters() {
    static const std::vector<TemplateWriter> writers = {
        {"Bilant", WriteBilant},
        {"BordInc", WriteBordInc},
        {"CenIns", WriteCenIns},
        {"ChitAn", WriteChitAn},
        {"ModelChitanta", WriteModelChitanta},
        {"Rap1", WriteRap1},
        {"RegCasa", WriteRegCasa},
    };
    return writers;
}

} // namespace brendok::templates
