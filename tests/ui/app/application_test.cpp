#include "engine/store_error.h"
#include "ui/app/application.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

TEST(DefaultErrorReport, AnUnhandledErrorIsShownWithItsTextAndTheProgramGoesOn) {
    std::vector<QString> shown;
    const auto report = [&](const QString& text) { shown.push_back(text); };
    EXPECT_TRUE(RunReportingErrors([] { return true; }, report));
    EXPECT_FALSE(RunReportingErrors(
        []() -> bool { throw StoreError("/date/Debite.dbf: the file is gone"); }, report));
    EXPECT_FALSE(RunReportingErrors([]() -> bool { throw 42; }, report));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Operatia nu a fost terminata!\r\r/date/Debite.dbf: the file is gone");
    EXPECT_EQ(shown[1], "Eroare necunoscuta.");
}

} // namespace
} // namespace brendok
