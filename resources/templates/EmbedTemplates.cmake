# cmake -DWORKBOOKS=<folder> [-DLETTERS=<folder>] -DOUT=<file.cpp> -P EmbedTemplates.cmake
# Writes the definition of CarriedTemplate (store/carried_templates.h) holding every .xlsx of
# WORKBOOKS and every .rtf of LETTERS as a byte array, found by its file name without the
# extension. The bytes are copied as they are: the letters keep their CR LF lines.
file(GLOB books ${WORKBOOKS}/*.xlsx)
if(LETTERS)
  file(GLOB letters ${LETTERS}/*.rtf)
  list(APPEND books ${letters})
endif()
list(SORT books)
if(NOT books)
  message(FATAL_ERROR "no templates in ${WORKBOOKS}")
endif()

set(arrays "")
set(entries "")
foreach(book IN LISTS books)
  get_filename_component(name ${book} NAME_WE)
  file(READ ${book} hex HEX)
  # 16 bytes a line, each as 0xNN (CMake's expressions have no {n}: the line is spelled out).
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(REPEAT "0x..," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " hex "${hex}")
  string(STRIP "${hex}" hex)
  string(APPEND arrays "constexpr unsigned char k${name}[] = {\n    ${hex}\n};\n\n")
  string(APPEND entries "    {\"${name}\", k${name}, sizeof k${name}},\n")
endforeach()

file(WRITE ${OUT}.new "// Written by the build (resources/templates/EmbedTemplates.cmake); do not edit.
#include \"store/carried_templates.h\"

#include <cstddef>

namespace brendok {
namespace {

${arrays}struct Embedded {
    std::string_view name;
    const unsigned char* bytes;
    std::size_t size;
};

constexpr Embedded kTemplates[] = {
${entries}};

} // namespace

std::string_view CarriedTemplate(std::string_view name) {
    for (const Embedded& t : kTemplates)
        if (t.name == name)
            return {reinterpret_cast<const char*>(t.bytes), t.size};
    return {};
}

} // namespace brendok
")
file(RENAME ${OUT}.new ${OUT})
