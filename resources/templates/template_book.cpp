/*
 * Turns the row and letter calls of the template writers into libxlsxwriter calls. A Book owns the
 * workbook; the Sheets it hands out only hold raw pointers into it, so none may be used once
 * close() has freed it. A cell write builds a format from its Look, converts the position and
 * passes the library's result to Check, which throws with the cell's name.
 */
#include "template_book.h"

#include <stdexcept>

namespace brendok::templates {
namespace {

void Check(lxw_error error, const std::string& what) {
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(what + ": " + lxw_strerror(error));
}

// Row 1 becomes index 0. Row 0 would wrap to the largest unsigned index, which the library
// refuses, so Check throws.
lxw_row_t Row(int row) {
    return static_cast<lxw_row_t>(row - 1);
}
// Holds for the capitals 'A' to 'Z' only: 'G' gives 6, while 'a' would give 32 and land in column
// AG without an error.
lxw_col_t Col(char col) {
    return static_cast<lxw_col_t>(col - 'A');
}

std::string Cell(int row, char col) {
    return col + std::to_string(row);
}

// Every build writes the same bytes for the same template: libxlsxwriter stamps the workbook
// with its creation time unless it is given one (2024-01-01 00:00 UTC).
constexpr time_t kFixedCreationTime = 1704067200;

} // namespace

lxw_format* Sheet::format(const Look& look) {
    // libxlsxwriter keeps the formats and merges identical ones when it writes the styles.
    lxw_format* f = workbook_add_format(m_book);
    if (look.bold)
        format_set_bold(f);
    if (look.border)
        format_set_border(f, LXW_BORDER_THIN);
    if (look.align != LXW_ALIGN_NONE)
        format_set_align(f, look.align);
    // The library keeps horizontal and vertical alignment apart, so this call leaves the one above
    // in force.
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    if (look.wrap)
        format_set_text_wrap(f);
    if (look.fontSize > 0)
        format_set_font_size(f, look.fontSize);
    if (look.numFormat)
        format_set_num_format(f, look.numFormat);
    return f;
}

void Sheet::text(int row, char col, const std::string& text, const Look& look) {
    Check(worksheet_write_string(m_sheet, Row(row), Col(col), text.c_str(), format(look)),
          Cell(row, col));
}

void Sheet::number(int row, char col, double value, const Look& look) {
    Check(worksheet_write_number(m_sheet, Row(row), Col(col), value, format(look)), Cell(row, col));
}

// The library calculates nothing: it stores 0 as the result, and the spreadsheet program works out
// the value on opening.
void Sheet::formula(int row, char col, const std::string& formula, const Look& look) {
    Check(worksheet_write_formula(m_sheet, Row(row), Col(col), formula.c_str(), format(look)),
          Cell(row, col));
}

void Sheet::blank(int row, char col, const Look& look) {
    Check(worksheet_write_blank(m_sheet, Row(row), Col(col), format(look)), Cell(row, col));
}

// The look goes to every cell of the range, so its borders are complete. The library refuses a
// range of one cell.
void Sheet::merge(int firstRow, char firstCol, int lastRow, char lastCol, const std::string& text,
                  const Look& look) {
    Check(worksheet_merge_range(m_sheet, Row(firstRow), Col(firstCol), Row(lastRow), Col(lastCol),
                                text.c_str(), format(look)),
          Cell(firstRow, firstCol) + ":" + Cell(lastRow, lastCol));
}

void Sheet::width(char firstCol, char lastCol, double characters) {
    Check(worksheet_set_column(m_sheet, Col(firstCol), Col(lastCol), characters, nullptr),
          std::string("column ") + firstCol);
}

void Sheet::height(int row, double points) {
    Check(worksheet_set_row(m_sheet, Row(row), points, nullptr), "row " + std::to_string(row));
}

void Sheet::page(const Page& page) {
    constexpr std::uint8_t kA4 = 9;
    worksheet_set_paper(m_sheet, kA4);
    if (page.landscape)
        worksheet_set_landscape(m_sheet);
    else
        worksheet_set_portrait(m_sheet);
    worksheet_set_margins(m_sheet, page.margin, page.margin, page.margin, page.margin);
    if (page.pagesWide > 0 || page.pagesTall > 0)
        worksheet_fit_to_pages(m_sheet, static_cast<std::uint16_t>(page.pagesWide),
                               static_cast<std::uint16_t>(page.pagesTall));
    worksheet_center_horizontally(m_sheet);
    // Gridlines help while editing the template and never belong on the paper.
    worksheet_gridlines(m_sheet, LXW_SHOW_SCREEN_GRIDLINES);
}

void Sheet::repeatRows(int firstRow, int lastRow) {
    Check(worksheet_repeat_rows(m_sheet, Row(firstRow), Row(lastRow)),
          "rows " + std::to_string(firstRow) + "-" + std::to_string(lastRow));
}

Book::Book(const std::filesystem::path& file) : m_book(workbook_new(file.c_str())) {
    if (!m_book)
        throw std::runtime_error("cannot create " + file.string());
    lxw_doc_properties properties{};
    properties.created = kFixedCreationTime;
    Check(workbook_set_properties(m_book, &properties), file.string());
}

// Still holds a workbook when a writer threw before close(). The result is dropped because a
// destructor must not throw.
Book::~Book() {
    if (m_book)
        workbook_close(m_book);
}

// The library returns null for a name it refuses, such as a duplicate or one over 31 characters.
Sheet Book::addSheet(const std::string& name) {
    lxw_worksheet* sheet = workbook_add_worksheet(m_book, name.c_str());
    if (!sheet)
        throw std::runtime_error("cannot add the sheet " + name);
    return Sheet(m_book, sheet);
}

// The pointer is cleared first because workbook_close frees the workbook even when writing fails:
// if Check then throws, the destructor must not free it again.
void Book::close() {
    lxw_workbook* book = m_book;
    m_book = nullptr;
    Check(workbook_close(book), "writing the workbook");
}

} // namespace brendok::templates
