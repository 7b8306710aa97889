// The templates the program carries, each written by one function of its own file.
#pragma once

#include "template_book.h"

#include <vector>

namespace brendok::templates {

struct TemplateWriter {
    const char* name; // the file is <name>.xlsx; the program asks for it by this name
    void (*write)(Book& book);
};

const std::vector<TemplateWriter>& TemplateWriters();

} // namespace brendok::templates
