/*
 * Checks the two helpers that fill and position a drop-down list. The fixture loads a small Abonat
 * table whose localities include repeats and blanks, and FillComboDistinct is run over it with
 * several conditions and starting lists. Items turns the resulting list into strings, so order and
 * repeats are compared in one step. SelectComboText needs no database and is tried on a fixed
 * list.
 */
#include "store/schema.h"
#include "support/test_workspace.h"
#include "ui/combo_helpers.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace brendok {
namespace {

QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

class ComboHelpersTest : public ::testing::Test {
protected:
    ComboHelpersTest() {
        CreateTables(t.ws());
        // ARAD and SIRIA each appear under both kinds, and two rows have a blank locality, one of
        // them made of spaces.
        const std::pair<const char*, const char*> rows[] = {
            {"F", "SIRIA"}, {"J", "ARAD"},    {"F", "ARAD"},  {"F", "   "},
            {"F", ""},      {"F", "PANCOTA"}, {"J", "SIRIA"},
        };
        int id = 0;
        for (const auto& [kind, locality] : rows)
            t.ws().db().exec("INSERT INTO Abonat (IDAB, TIPPF, LOC) VALUES (?, ?, ?)",
                             {++id, kind, locality});
    }
    test::TestWorkspace t;
};

struct FillCase {
    const char* condition;
    QStringList before;
    QStringList after;
};

TEST_F(ComboHelpersTest, FillAddsDistinctNonBlankValuesSortedAndSelectsTheFirst) {
    // A condition of blanks filters nothing. In the 'J' case ARAD ends up twice, because repeats
    // are removed among the values read and not against entries already in the list.
    const FillCase cases[] = {
        {"", {}, {"ARAD", "PANCOTA", "SIRIA"}},
        {"  ", {"TOATE"}, {"TOATE", "ARAD", "PANCOTA", "SIRIA"}},
        {"TIPPF = 'J'", {"TOATE", "ARAD"}, {"TOATE", "ARAD", "ARAD", "SIRIA"}},
        {"TIPPF = 'X'", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        QComboBox combo;
        combo.addItems(c.before);
        // Starts from the last entry, so that ending at index 0 proves the selection was moved.
        combo.setCurrentIndex(combo.count() - 1);
        FillComboDistinct(&combo, t.ws().db(), "Abonat", c.condition, "LOC");
        EXPECT_EQ(Items(combo), c.after);
        EXPECT_EQ(combo.currentIndex(), c.after.isEmpty() ? -1 : 0);
    }
}

TEST(ComboHelpers, SelectFindsTheEqualEntryOrNone) {
    QComboBox combo;
    combo.addItems({"ARAD", "SIRIA", "Siria "});
    const std::pair<QString, int> cases[] = {
        {"SIRIA", 1}, {"Siria ", 2}, {"ARAD", 0}, {"siria", -1}, {"SIR", -1}, {"", -1},
    };
    for (const auto& [text, index] : cases) {
        SCOPED_TRACE(text.toStdString());
        // Going back to entry 0 first shows that a text not found clears the selection instead of
        // leaving it alone.
        combo.setCurrentIndex(0);
        SelectComboText(&combo, text);
        EXPECT_EQ(combo.currentIndex(), index);
    }
}

} // namespace
} // namespace brendok
