/*
 * Checks that the computer name is the host name cut to 16 bytes, and that HistoryUser joins it to
 * the user name with " - ".
 */
#include "platform/machine_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace brendok {
namespace {

TEST(MachineNames, HistoryUserNamesComputerAndUser) {
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const std::string computer = ComputerName();
    EXPECT_LE(computer.size(), 16u);
    EXPECT_EQ(std::string(host).substr(0, 16), computer);

    EXPECT_FALSE(UserName().empty());
    EXPECT_EQ(HistoryUser(), computer + " - " + UserName());
}

} // namespace
} // namespace brendok
