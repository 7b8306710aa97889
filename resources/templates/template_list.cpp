// Adding a template: a <Name>.cpp holding its Write<Name> function, declared and listed here.
#include "template_list.h"

namespace brendok::templates {

void WriteModelChitanta(Book& book);
void WriteRegCasa(Book& book);

const std::vector<TemplateWriter>& TemplateWriters() {
    static const std::vector<TemplateWriter> writers = {
        {"ModelChitanta", WriteModelChitanta},
        {"RegCasa", WriteRegCasa},
    };
    return writers;
}

} // namespace brendok::templates
