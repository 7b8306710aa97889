/*
 * Loads a spreadsheet package into editable sheets, applies row and column changes across the
 * workbook, and writes it back. Open reads the relationships first, then the shared strings, then
 * the listed worksheets, because sheets are found through the first and take their texts from the
 * second. An insertion or deletion runs in a fixed order: formulas of the whole workbook and the
 * defined names, then the ranges of the changed sheet, then the rows or columns themselves. Edits
 * stay in memory until SaveAs puts the changed parts back into the package and writes it.
 */
#include "documents/workbook.h"

#include "documents/formula_shift.h"
#include "engine/store_error.h"
#include "store/user_message.h"
#include "text/ascii_case.h"

#include <map>
#include <string_view>

namespace brendok {

namespace {

constexpr std::string_view kWorkbookPart = "xl/workbook.xml";
constexpr std::string_view kWorkbookRels = "xl/_rels/workbook.xml.rels";

bool EndsWith(std::string_view text, std::string_view tail) {
    // The size is compared first: the subtraction is unsigned and would wrap for a text shorter
    // than the tail, making substr throw.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A relationship target is relative to the folder of the part that holds it ("xl/"), or
// absolute from the package's root when it starts with "/".
std::string PartOfTarget(std::string_view target) {
    if (!target.empty() && target.front() == '/')
        return std::string(target.substr(1));
    std::string part = "xl/";
    // A "../" leaves "xl/", so "../customXml/item1.xml" becomes "customXml/item1.xml", while
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml". Further "../" steps have no
    // folder left to leave and are simply dropped.
    while (target.substr(0, 3) == "../") {
        target.remove_prefix(3);
        part.clear();
    }
    return part + std::string(target);
}

// The id attribute of a <sheet>, whatever prefix the relationships namespace was given.
std::string RelationshipId(pugi::xml_node sheet) {
    for (pugi::xml_attribute a : sheet.attributes())
        if (EndsWith(a.name(), ":id"))
            return a.value();
    return {};
}

// The shared strings, refused past the bounds before their texts are copied out.
SharedStrings ReadSharedStrings(const XlsxPackage& package, const std::string& part,
                                const std::string& file) {
    const std::string& bytes = package.part(part);
    // Checked on the raw bytes, before parsing, so an oversized part never costs a parsed tree.
    // The bound is 16 << 20 = 16777216 bytes, which the message shifts back to 16 MiB; a part of
    // exactly that size passes.
    if (bytes.size() > kMaxSharedStringsBytes)
        throw UserMessage(
            file + ": textele comune ale sablonului (\"" + part + "\") au " +
                std::to_string(bytes.size()) + " de octeti; un sablon poate avea cel mult " +
                std::to_string(kMaxSharedStringsBytes >> 20) + " MiB de texte comune.",
            StoreErrorKind::Damaged);
    const pugi::xml_document sst = LoadXml(bytes, part);
    std::size_t count = 0;
    // The byte bound alone does not limit the number of items: an empty <si/> takes 5 bytes, so 16
    // MiB could hold over three million. Counting stops at the first element past the bound.
    for (pugi::xml_node item : sst.document_element().children()) {
        if (item.type() == pugi::node_element && ++count > kMaxSharedStrings)
            throw UserMessage(file + ": sablonul are mai mult de " +
                                  std::to_string(kMaxSharedStrings) +
                                  " de texte comune; un sablon poate avea cel mult " +
                                  std::to_string(kMaxSharedStrings) + ".",
                              StoreErrorKind::Damaged);
    }
    return SharedStrings(sst);
}

} // namespace

Workbook Workbook::Open(const std::filesystem::path& path) {
    const std::string file = path.string();
    Workbook book;
    book.m_package = XlsxPackage::Open(path);
    book.m_workbookXml = LoadXml(book.m_package.part(std::string(kWorkbookPart)), "workbook");

    std::map<std::string, std::string> relations; // id -> part; the first of an id counts
    std::string sharedStringsPart;
    // A package without relationships is not refused at this point: no sheet can then be resolved,
    // and the test for an empty sheet list below refuses it.
    if (book.m_package.has(std::string(kWorkbookRels))) {
        const pugi::xml_document rels =
            LoadXml(book.m_package.part(std::string(kWorkbookRels)), std::string(kWorkbookRels));
        for (pugi::xml_node r : rels.child("Relationships").children("Relationship")) {
            const std::string part = PartOfTarget(r.attribute("Target").value());
            // Only the tail of the type is compared, because the transitional and strict forms of
            // the format use different namespace addresses before it.
            if (EndsWith(r.attribute("Type").value(), "/sharedStrings"))
                sharedStringsPart = part;
            relations.emplace(r.attribute("Id").value(), part);
        }
    }
    // Allocated on the heap before any sheet is made: each Worksheet keeps the table's address,
    // which must stay the same when the Workbook is moved. A workbook without shared strings still
    // gets an empty table, so the sheets have one to point at.
    book.m_strings = std::make_unique<SharedStrings>();
    if (!sharedStringsPart.empty() && book.m_package.has(sharedStringsPart))
        *book.m_strings = ReadSharedStrings(book.m_package, sharedStringsPart, file);

    // Each part is parsed once: a listing that names a part already read (another sheet's,
    // the workbook's own, the shared strings) is refused, so that a small file cannot make
    // the engine hold one large sheet many times over.
    std::map<std::string, std::string> listedBy = {{std::string(kWorkbookPart), "workbook"},
                                                   {sharedStringsPart, "sharedStrings"}};
    // The order of loading gives the sheet index used by the other methods. A skipped entry takes
    // no index: with a chart sheet between two worksheets, the second worksheet has index 1.
    for (pugi::xml_node s :
         book.m_workbookXml.child("workbook").child("sheets").children("sheet")) {
        const std::string name = s.attribute("name").value();
        const auto relation = relations.find(RelationshipId(s));
        // Chart sheets and dialog sheets are relations too; only worksheets have cells.
        if (relation == relations.end() || !book.m_package.has(relation->second))
            continue;
        const std::string& part = relation->second;
        // When the part is already there, emplace leaves the entry as it was and returns it, so
        // the message can name the earlier listing.
        if (const auto [earlier, first] = listedBy.emplace(part, name); !first)
            throw UserMessage(file + ": foaia \"" + name + "\" trimite la partea \"" + part +
                                  "\", citita deja pentru \"" + earlier->second +
                                  "\"; un sablon nu poate lista o parte de doua ori.",
                              StoreErrorKind::Damaged);
        pugi::xml_document doc = LoadXml(book.m_package.part(part), part);
        // A part with another root is dropped after parsing but stays in listedBy, so a second
        // listing of it is refused as well.
        if (doc.child("worksheet"))
            book.m_sheets.emplace_back(name, part, std::move(doc), *book.m_strings);
    }
    if (book.m_sheets.empty())
        throw StoreError(file + ": the workbook has no worksheet", StoreErrorKind::Damaged);
    return book;
}

void Workbook::shiftFormulas(int index,
                             std::string (*shift)(std::string_view, int, int, SheetNames), int at,
                             int count) {
    // An index out of range throws here, before any formula has been changed.
    const std::string& changed = sheet(index).name();
    for (Worksheet& s : m_sheets) {
        // Both names are needed because a reference without a sheet name, such as A5, means the
        // sheet its formula stands on. It is touched by the change only when that is the changed
        // sheet.
        const SheetNames names{changed, s.name()};
        s.transformFormulas([&](std::string_view f) { return shift(f, at, count, names); });
    }
    // Defined names (print areas, titles, the user's names) always name their sheet.
    pugi::xml_node names = m_workbookXml.child("workbook").child("definedNames");
    for (pugi::xml_node name : names.children("definedName")) {
        // A name with a localSheetId passes on that sheet's name, a workbook-wide one an empty
        // name. An id at or past sheetCount() falls back to the changed sheet, since sheet() would
        // throw for it.
        const std::string local = name.attribute("localSheetId")
                                      ? sheet(name.attribute("localSheetId").as_int() < sheetCount()
                                                  ? name.attribute("localSheetId").as_int()
                                                  : index)
                                            .name()
                                      : std::string();
        name.text().set(shift(name.text().get(), at, count, SheetNames{changed, local}).c_str());
    }
}

// With atRow 5 and count 2, old row 5 ends up as row 7 and row 4 stays. A count of zero or less
// returns before the index is even looked at.
void Workbook::InsertRows(int index, int atRow, int count) {
    if (count <= 0)
        return;
    shiftFormulas(index, ShiftForInsertedRows, atRow, count);
    Worksheet& s = sheet(index);
    s.transformRanges(
        [&](std::string_view r) { return ShiftRangeForInsertedRows(r, atRow, count); });
    s.moveRows(atRow, count);
}

void Workbook::ExpandRow(int index, int row, int count) {
    if (count <= 0)
        return;
    shiftFormulas(index, ShiftForExpandedRow, row, count);
    Worksheet& s = sheet(index);
    // Merges and other ranges follow plain insertion under the row: those of the row itself
    // are copied with it, not stretched.
    s.transformRanges(
        [&](std::string_view r) { return ShiftRangeForInsertedRows(r, row + 1, count); });
    s.moveRows(row + 1, count);
    // Copying comes last, when the rows below are free and the formulas of the source row are
    // already shifted; copies made earlier would be shifted a second time. With row 5 and count 2,
    // old row 6 has moved to 8, and rows 6 and 7 receive the copies.
    for (int k = 1; k <= count; ++k)
        s.copyRows(row, row, row + k);
}

void Workbook::DeleteRows(int index, int firstRow, int count) {
    if (count <= 0)
        return;
    shiftFormulas(index, ShiftForDeletedRows, firstRow, count);
    Worksheet& s = sheet(index);
    // A merge, link or validation whose range comes back empty from the shift is dropped by
    // transformRanges, so none is left pointing at deleted rows.
    s.transformRanges(
        [&](std::string_view r) { return ShiftRangeForDeletedRows(r, firstRow, count); });
    s.removeRows(firstRow, count);
}

void Workbook::CopyRows(int index, int firstRow, int lastRow, int toRow) {
    // No other formula is rewritten: a copy moves no existing cell, so references to the source
    // rows still hold.
    sheet(index).copyRows(firstRow, lastRow, toRow);
}

void Workbook::InsertColumns(int index, int atColumn, int count) {
    if (count <= 0)
        return;
    shiftFormulas(index, ShiftForInsertedColumns, atColumn, count);
    Worksheet& s = sheet(index);
    s.transformRanges(
        [&](std::string_view r) { return ShiftRangeForInsertedColumns(r, atColumn, count); });
    s.moveColumns(atColumn, count);
}

void Workbook::DeleteColumns(int index, int firstColumn, int count) {
    if (count <= 0)
        return;
    shiftFormulas(index, ShiftForDeletedColumns, firstColumn, count);
    Worksheet& s = sheet(index);
    s.transformRanges(
        [&](std::string_view r) { return ShiftRangeForDeletedColumns(r, firstColumn, count); });
    s.removeColumns(firstColumn, count);
}

void Workbook::CopyColumns(int index, int firstColumn, int lastColumn, int toColumn) {
    sheet(index).copyColumns(firstColumn, lastColumn, toColumn);
}

void Workbook::FitWrappedRows(int index) {
    constexpr const char* kStyles = "xl/styles.xml";
    if (!m_package.has(kStyles))
        return;
    const pugi::xml_document styles = LoadXml(m_package.part(kStyles), kStyles);
    // The position in this list is the style number a cell carries in its `s` attribute. Every xf
    // therefore adds an entry, and one without an alignment adds false.
    std::vector<bool> wrapping;
    for (pugi::xml_node xf : styles.child("styleSheet").child("cellXfs").children("xf"))
        wrapping.push_back(xf.child("alignment").attribute("wrapText").as_bool());
    sheet(index).fitWrappedRows(wrapping);
}

void Workbook::SaveAs(const std::filesystem::path& path) {
    // The sheets are serialized into the package before it is written. The shared strings part
    // needs no update, because new texts are stored in the cells. Worksheet::save drops the stored
    // formula results, hence the request for a full recalculation.
    for (Worksheet& s : m_sheets)
        m_package.setPart(s.partName(), s.save());
    m_package.setPart(std::string(kWorkbookPart), SaveXml(m_workbookXml));
    m_package.RequestFullRecalculation();
    m_package.SaveAs(path);
}

} // namespace brendok
