/*
 * Checks the wrapper that runs an operation and hands a message to the given report function when
 * it throws: a successful operation's result is passed through, and a thrown error of whatever
 * type gives false.
 */
#include "engine/store_error.h"
#include "ui/app/application.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

TEST(DefaultErrorReport, AnUnhandledErrorIsShownWithItsTextAndTheProgramGoesOn) {
    std::vector<Message> shown;
    const auto report = [&](const Message& message) { shown.push_back(message); };
    EXPECT_TRUE(RunReportingErrors([] { return true; }, report));
    EXPECT_FALSE(RunReportingErrors(
        []() -> bool { throw StoreError("/date/Debite.dbf: the file is gone"); }, report));
    EXPECT_FALSE(RunReportingErrors([]() -> bool { throw 42; }, report));
    // Three runs but two messages, since the successful one reports nothing.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Eroare");
    EXPECT_EQ(shown[0].kind, MessageKind::Error);
    EXPECT_EQ(shown[0].lines, QStringList{"Operatia nu a fost terminata!"});
    EXPECT_EQ(shown[0].details, "/date/Debite.dbf: the file is gone");
    EXPECT_EQ(shown[1].lines, QStringList{"Eroare necunoscuta."});
}

} // namespace
} // namespace brendok
