/*
 * Checks that the scripted prompter gives queued answers first and then falls back to a default
 * that depends on the buttons offered.
 */
#include "scripted_prompter.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

TEST(ScriptedPrompter, AnswersInOrderAndRecords) {
    test::ScriptedPrompter p;
    p.answer(kResultYes);
    EXPECT_EQ(p.Mesaj("t", "x", kYesNo, kConfirmation), kResultYes);
    EXPECT_EQ(p.Mesaj("t", "y", kYesNo, kConfirmation), kResultCancel);
    // With the queue empty, a lone Ok button yields Ok, not Cancel.
    EXPECT_EQ(p.Mesaj("t", "z", kOk, kError), kResultOk);
    EXPECT_EQ(p.Mesaj("t", "z", 0, kError), kResultCancel);
    EXPECT_EQ(p.messages.size(), 4u);
}

} // namespace
} // namespace brendok
