// Writes every carried template as <name>.xlsx into the folder given, which it empties of
// workbooks first, so the build embeds exactly the templates of the list.
#include "template_list.h"

#include <exception>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;
using brendok::templates::Book;
using brendok::templates::TemplateWriter;
using brendok::templates::TemplateWriters;

namespace {

void RemoveOldWorkbooks(const fs::path& folder) {
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".xlsx")
            fs::remove(entry.path());
}

void WriteTemplate(const TemplateWriter& writer, const fs::path& folder) {
    Book book(folder / (std::string(writer.name) + ".xlsx"));
    writer.write(book);
    book.close();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <output folder>\n";
        return 2;
    }
    const fs::path folder = argv[1];
    try {
        RemoveOldWorkbooks(folder);
        for (const TemplateWriter& writer : TemplateWriters())
            WriteTemplate(writer, folder);
    } catch (const std::exception& e) {
        std::cerr << "writing the templates: " << e.what() << "\n";
        RemoveOldWorkbooks(folder);
        return 1;
    }
    return 0;
}
