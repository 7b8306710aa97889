// Manual page breaks of a sheet (<rowBreaks>), which the papers set so that a block of rows that
// belongs together is printed on one page.
#include "documents/worksheet.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace brendok {
namespace {

// What may follow <rowBreaks> in a worksheet, in the order the format fixes: the list goes
// before the first of these the sheet has.
constexpr std::string_view kAfterRowBreaks[] = {
    "colBreaks",  "customProperties", "cellWatches",     "ignoredErrors", "smartTags",
    "drawing",    "legacyDrawing",    "legacyDrawingHF", "drawingHF",     "picture",
    "oleObjects", "controls",         "webPublishItems", "tableParts",    "extLst"};

pugi::xml_node RowBreakList(pugi::xml_node sheet) {
    if (pugi::xml_node list = sheet.child("rowBreaks"))
        return list;
    for (std::string_view name : kAfterRowBreaks)
        if (pugi::xml_node next = sheet.child(std::string(name).c_str()))
            return sheet.insert_child_before("rowBreaks", next);
    return sheet.append_child("rowBreaks");
}

void SetCount(pugi::xml_node list, const char* attribute, int count) {
    if (!list.attribute(attribute))
        list.append_attribute(attribute);
    list.attribute(attribute).set_value(count);
}

} // namespace

void Worksheet::addRowBreak(int afterRow) {
    pugi::xml_node list = RowBreakList(m_doc.child("worksheet"));
    pugi::xml_node before;
    for (pugi::xml_node brk : list.children("brk")) {
        const int id = brk.attribute("id").as_int();
        if (id == afterRow)
            return;
        if (id > afterRow && !before)
            before = brk;
    }
    pugi::xml_node brk =
        before ? list.insert_child_before("brk", before) : list.append_child("brk");
    brk.append_attribute("id").set_value(afterRow);
    brk.append_attribute("max").set_value(16383); // across every column
    brk.append_attribute("man").set_value(1);
    const int count =
        static_cast<int>(std::distance(list.children("brk").begin(), list.children("brk").end()));
    SetCount(list, "count", count);
    SetCount(list, "manualBreakCount", count);
}

std::vector<int> Worksheet::rowBreaks() const {
    std::vector<int> rows;
    for (pugi::xml_node brk : m_doc.child("worksheet").child("rowBreaks").children("brk"))
        rows.push_back(brk.attribute("id").as_int());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace brendok
