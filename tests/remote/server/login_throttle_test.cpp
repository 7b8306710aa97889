// The login throttle on its own, with the time given: delays that double up to their cap,
// the lock, and failures that age out of the window.
#include "remote/server/login_throttle.h"

#include <gtest/gtest.h>

namespace brendok::server {
namespace {

using namespace std::chrono_literals;
using Time = LoginThrottle::Clock::time_point;

ThrottleSettings Small() {
    ThrottleSettings s;
    s.slowAfter = 2;
    s.firstDelayMs = 100;
    s.maxDelayMs = 500;
    s.lockAfter = 6;
    s.windowSeconds = 60;
    s.lockSeconds = 300;
    return s;
}

TEST(LoginThrottle, DelaysDoubleFromTheFailurePastTheAllowanceUpToTheCap) {
    LoginThrottle throttle(Small());
    const Time t0{};
    const int expected[] = {0, 0, 0, 100, 200, 400, 500, 500};
    for (int failures = 0; failures < 8; ++failures) {
        EXPECT_EQ(throttle.delayMs(QStringLiteral("ana@test.ro"), QStringLiteral("10.0.0.1"), t0),
                  expected[failures])
            << failures;
        throttle.fail(QStringLiteral("ana@test.ro"), QStringLiteral("10.0.0.1"), t0);
    }
}

TEST(LoginThrottle, AnAccountIsLockedForAWhileAndItsAddressStaysSlowed) {
    LoginThrottle throttle(Small());
    const Time t0{};
    for (int i = 0; i < 6; ++i)
        throttle.fail(QStringLiteral("Ana@Test.ro"), QStringLiteral("10.0.0.1"), t0);
    EXPECT_TRUE(throttle.locked(QStringLiteral("ana@test.ro"), t0 + 299s));
    EXPECT_FALSE(throttle.locked(QStringLiteral("ana@test.ro"), t0 + 301s));
    EXPECT_FALSE(throttle.locked(QStringLiteral("ion@test.ro"), t0));
    // Another account from the same address waits as long as the address has earned.
    EXPECT_EQ(throttle.delayMs(QStringLiteral("ion@test.ro"), QStringLiteral("10.0.0.1"), t0), 500);
    EXPECT_EQ(throttle.delayMs(QStringLiteral("ion@test.ro"), QStringLiteral("10.0.0.2"), t0), 0);
}

TEST(LoginThrottle, FailuresAgeOutOfTheWindowAndARightPasswordClearsTheAccount) {
    LoginThrottle throttle(Small());
    const Time t0{};
    for (int i = 0; i < 4; ++i)
        throttle.fail(QStringLiteral("ana@test.ro"), QStringLiteral("10.0.0.1"), t0);
    EXPECT_EQ(throttle.delayMs(QStringLiteral("ana@test.ro"), QStringLiteral("10.0.0.9"), t0), 200);
    EXPECT_EQ(throttle.delayMs(QStringLiteral("ana@test.ro"), QStringLiteral("10.0.0.9"), t0 + 61s),
              0);
    for (int i = 0; i < 4; ++i)
        throttle.fail(QStringLiteral("ana@test.ro"), QStringLiteral("10.0.0.1"), t0 + 100s);
    throttle.succeed(QStringLiteral("ana@test.ro"));
    EXPECT_EQ(
        throttle.delayMs(QStringLiteral("ana@test.ro"), QStringLiteral("10.0.0.9"), t0 + 100s), 0);
}

} // namespace
} // namespace brendok::server
