// A workbook being written, addressed the way people read a sheet: rows counted from 1, columns
// by letter. Wraps libxlsxwriter, whose workbook is written to disk only when closed, and
// throws std::runtime_error on any of its failures so a bad template stops the build.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <xlsxwriter.h>

namespace brendok::templates {

// How a cell looks; the defaults are a plain cell.
struct Look {
    bool bold = false;
    bool border = false; // thin, on all four sides
    std::uint8_t align = LXW_ALIGN_NONE;
    bool wrap = false;
    double fontSize = 0; // points; 0 keeps the workbook's
    const char* numFormat = nullptr;
};

// The printed page: A4 (portrait unless asked), the sheet scaled to fit `pagesWide` by `pagesTall`
// pages (0 tall: as many as the rows need; 0 wide and tall: printed at its size, which a sheet
// with manual page breaks needs, since fitting ignores them), no gridlines.
struct Page {
    int pagesWide = 1;
    int pagesTall = 0;
    double margin = 0.4; // inches, on every side
    bool landscape = false;
};

class Sheet {
public:
    Sheet(lxw_workbook* book, lxw_worksheet* sheet) : m_book(book), m_sheet(sheet) {}

    void text(int row, char col, const std::string& text, const Look& look = {});
    void number(int row, char col, double value, const Look& look = {});
    void formula(int row, char col, const std::string& formula, const Look& look = {});
    // A cell with no value, there for its look (a border of the table).
    void blank(int row, char col, const Look& look);
    void merge(int firstRow, char firstCol, int lastRow, char lastCol, const std::string& text,
               const Look& look = {});
    void width(char firstCol, char lastCol, double characters);
    void height(int row, double points);
    void page(const Page& page);
    // Rows printed again at the top of every page (a table's heading).
    void repeatRows(int firstRow, int lastRow);

private:
    lxw_format* format(const Look& look);

    lxw_workbook* m_book;
    lxw_worksheet* m_sheet;
};

class Book {
public:
    explicit Book(const std::filesystem::path& file);
    ~Book();
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    Sheet addSheet(const std::string& name);
    // Writes the file. A book destroyed without close() is still freed, its file unfinished.
    void close();

private:
    lxw_workbook* m_book;
};

} // namespace brendok::templates
