// The login throttle on its own, with the time given: delays that double up to their cap for
// the address that fails, the lock of that address only, the owner elsewhere slowed a little,
// and failures that age out of the window.
#include "remote/server/login_throttle.h"

#include <gtest/gtest.h>

namespace brendok::server {
namespace {

using namespace std::chrono_literals;
using Time = LoginThrottle::Clock::time_point;

const QString kAna = QStringLiteral("ana@test.ro");
const QString kGuesser = QStringLiteral("10.0.0.1");
const QString kOwner = QStringLiteral("10.0.0.2");

ThrottleSettings Small() {
    ThrottleSettings s;
    s.slowAfter = 2;
    s.firstDelayMs = 100;
    s.maxDelayMs = 500;
    s.lockAfter = 6;
    s.windowSeconds = 60;
    s.lockSeconds = 300;
    s.maxAccountDelayMs = 150;
    return s;
}

TEST(LoginThrottle, DelaysDoubleFromTheFailurePastTheAllowanceUpToTheCap) {
    LoginThrottle throttle(Small());
    const Time t0{};
    const int expected[] = {0, 0, 0, 100, 200, 400, 500, 500};
    for (int failures = 0; failures < 8; ++failures) {
        EXPECT_EQ(throttle.delayMs(kAna, kGuesser, t0), expected[failures]) << failures;
        throttle.fail(kAna, kGuesser, t0);
    }
}

TEST(LoginThrottle, TheFailingAddressIsLockedOutAndTheOwnerElsewhereIsOnlySlowedALittle) {
    LoginThrottle throttle(Small());
    const Time t0{};
    for (int i = 0; i < 3; ++i)
        throttle.fail(QStringLiteral("Ana@Test.ro"), kGuesser, t0);
    // The owner waits as the account's failures earn, up to a short cap.
    EXPECT_EQ(throttle.delayMs(kAna, kOwner, t0), 100);
    for (int i = 0; i < 3; ++i)
        throttle.fail(QStringLiteral("Ana@Test.ro"), kGuesser, t0);
    EXPECT_TRUE(throttle.locked(kAna, kGuesser, t0 + 299s));
    EXPECT_FALSE(throttle.locked(kAna, kGuesser, t0 + 301s));
    EXPECT_FALSE(throttle.locked(kAna, kOwner, t0));
    EXPECT_EQ(throttle.delayMs(kAna, kGuesser, t0), 500);
    EXPECT_EQ(throttle.delayMs(kAna, kOwner, t0), 150);
    for (int i = 0; i < 20; ++i)
        throttle.fail(kAna, QStringLiteral("10.0.1.%1").arg(i), t0);
    EXPECT_FALSE(throttle.locked(kAna, kOwner, t0));
    EXPECT_EQ(throttle.delayMs(kAna, kOwner, t0), 150);
    // Another account from the guesser's address waits as long as the address has earned.
    EXPECT_FALSE(throttle.locked(QStringLiteral("ion@test.ro"), kGuesser, t0));
    EXPECT_EQ(throttle.delayMs(QStringLiteral("ion@test.ro"), kGuesser, t0), 500);
    EXPECT_EQ(throttle.delayMs(QStringLiteral("ion@test.ro"), kOwner, t0), 0);
}

TEST(LoginThrottle, AnAddressFailingOnManyAccountsIsLockedOutOfEvery) {
    LoginThrottle throttle(Small());
    const Time t0{};
    for (int i = 0; i < 29; ++i)
        throttle.fail(QStringLiteral("cont%1@test.ro").arg(i), kGuesser, t0);
    EXPECT_FALSE(throttle.locked(kAna, kGuesser, t0));
    throttle.fail(QStringLiteral("cont29@test.ro"), kGuesser, t0);
    EXPECT_TRUE(throttle.locked(kAna, kGuesser, t0));
    EXPECT_FALSE(throttle.locked(kAna, kOwner, t0));
}

TEST(LoginThrottle, FailuresAgeOutOfTheWindowAndARightPasswordClearsTheAccount) {
    LoginThrottle throttle(Small());
    const Time t0{};
    for (int i = 0; i < 4; ++i)
        throttle.fail(kAna, kGuesser, t0);
    EXPECT_EQ(throttle.delayMs(kAna, kGuesser, t0), 200);
    EXPECT_EQ(throttle.delayMs(kAna, kOwner, t0), 150);
    EXPECT_EQ(throttle.delayMs(kAna, kGuesser, t0 + 61s), 0);
    EXPECT_EQ(throttle.delayMs(kAna, kOwner, t0 + 61s), 0);
    for (int i = 0; i < 4; ++i)
        throttle.fail(kAna, kGuesser, t0 + 100s);
    throttle.succeed(kAna, kOwner);
    EXPECT_EQ(throttle.delayMs(kAna, kOwner, t0 + 100s), 0);
    // The guesser's address keeps what it earned.
    EXPECT_EQ(throttle.delayMs(kAna, kGuesser, t0 + 100s), 200);
}

} // namespace
} // namespace brendok::server
