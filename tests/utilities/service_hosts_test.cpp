// The service hosts are read from Servicii.set beside the program, with built-in defaults.
#include "support/temp_folder.h"
#include "utilities/service_hosts.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

TEST(ServiceHosts, WithoutTheFileTheDefaultsHold) {
    test::TempFolder folder;
    const ServiceHosts hosts = ReadServiceHosts(folder.path());
    EXPECT_EQ(hosts.suggestions, "https://servicii.ordanix.ro");
    EXPECT_EQ(hosts.addresses, "https://servicii.ordanix.ro");
    EXPECT_EQ(hosts.updates, "https://servicii.ordanix.ro");
    EXPECT_TRUE(hosts.caFile.empty());
}

TEST(ServiceHosts, KeysOfTheFileReplaceTheDefaultsOneByOne) {
    test::TempFolder folder;
    test::WriteFile(folder / "servicii.SET", "[Servicii]\r\n"
                                             "sugestii= http://127.0.0.1:8080/ \r\n"
                                             "ADRESE=http://intern.primarie.ro/web//\r\n"
                                             "ACTUALIZARI=   \r\n"
                                             "CA=certs/office.pem\r\n");
    const ServiceHosts hosts = ReadServiceHosts(folder.path());
    EXPECT_EQ(hosts.suggestions, "http://127.0.0.1:8080");
    EXPECT_EQ(hosts.addresses, "http://intern.primarie.ro/web");
    EXPECT_EQ(hosts.updates, "https://servicii.ordanix.ro") << "a blank key keeps the default";
    EXPECT_EQ(hosts.caFile, folder.path() / "certs/office.pem");

    test::WriteFile(folder / "servicii.SET", "[SERVICII]\r\nCA=/etc/office/ca.pem\r\n");
    EXPECT_EQ(ReadServiceHosts(folder.path()).caFile, "/etc/office/ca.pem");
}

} // namespace
} // namespace brendok
