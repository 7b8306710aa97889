// The private LibreOffice profile: the settings it is given whatever state it is found in, the
// URL LibreOffice takes for it, and the lock that keeps a second conversion out of it.
#include "documents/libreoffice.h"
#include "documents/office_profile.h"
#include "support/temp_folder.h"

#include <QLockFile>
#include <QString>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <pugixml.hpp>
#include <string>

namespace brendok {
namespace {

using namespace std::chrono_literals;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

using Settings = std::map<std::string, std::string>; // "path/name" -> value

// Every setting the file holds; a setting held twice shows as "(twice)".
Settings SettingsIn(const std::filesystem::path& profile) {
    // An unreadable file is reported here, but the function carries on and returns an empty map,
    // so the caller's comparison fails as well.
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((profile / "user" / "registrymodifications.xcu").c_str()));
    Settings settings;
    for (pugi::xml_node item : doc.child("oor:items").children("item")) {
        const std::string key = std::string(item.attribute("oor:path").value()) + "/" +
                                item.child("prop").attribute("oor:name").value();
        // The right side is evaluated before the left since C++17, so count sees the map before
        // operator[] adds the key. Splitting or reordering this could mark a first occurrence as a
        // repeat.
        settings[key] = settings.count(key) ? "(twice)" : item.child("prop").child_value("value");
    }
    return settings;
}

// Maps are compared whole, so an extra setting fails a test just as a wrong or absent one does.
const Settings kOurs = {
    {"/org.openoffice.Office.Calc/Formula/Load/OOXMLRecalcMode", "0"},
    {"/org.openoffice.Office.Calc/Formula/Load/ODFRecalcMode", "0"},
    {"/org.openoffice.Setup/Product/ooSetupLastVersion", "99.9"},
};

// The root element is left open: a test adds its items and the closing tag, or breaks off to make
// a damaged file.
const char kItemsHead[] = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                          R"(<oor:items xmlns:oor="http://openoffice.org/2001/registry" )"
                          R"(xmlns:xs="http://www.w3.org/2001/XMLSchema" )"
                          R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)";

TEST(OfficeProfile, AFreshProfileGetsOurSettings) {
    TempFolder folder;
    PrepareOfficeProfile(folder / "profil");
    EXPECT_EQ(SettingsIn(folder / "profil"), kOurs);
}

TEST(OfficeProfile, KeepsWhatLibreOfficeStoredAndPutsOursRight) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "profil" / "user");
    // One setting is unrelated and must survive; the other is ours with the wrong value, 1. Adding
    // a second entry instead of correcting it would show as "(twice)".
    WriteFile(
        folder / "profil" / "user" / "registrymodifications.xcu",
        std::string(kItemsHead) +
            R"(<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>)"
            R"(<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>1</value></prop></item>)"
            "</oor:items>");

    PrepareOfficeProfile(folder / "profil");

    Settings expected = kOurs;
    expected["/org.openoffice.Office.Common/Misc/FirstRun"] = "false";
    EXPECT_EQ(SettingsIn(folder / "profil"), expected);
}

TEST(OfficeProfile, ADamagedSettingsFileIsStartedOver) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "profil" / "user");
    // The text stops in the middle of an attribute, so it cannot be parsed as XML.
    WriteFile(folder / "profil" / "user" / "registrymodifications.xcu",
              std::string(kItemsHead) + "<item oor:path=");

    PrepareOfficeProfile(folder / "profil");

    EXPECT_EQ(SettingsIn(folder / "profil"), kOurs);
}

TEST(OfficeProfile, TheUrlIsPercentEncoded) {
    // Slashes stay, a blank becomes %20, and ş is encoded as its two UTF-8 bytes, C5 and 9F.
    EXPECT_EQ(OfficeProfileUrl("/tmp/Temp lucru/Profil ş"),
              "file:///tmp/Temp%20lucru/Profil%20%C5%9F");
}

TEST(OfficeProfile, AProfileHeldByAnotherProcessStaysBusy) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "profil");
    // Separate QLockFile objects exclude one another even within one process, so this one can play
    // the other process. The file name must be the one OfficeProfileLock uses, and the folder has
    // to exist before the lock is taken.
    QLockFile other(QString::fromStdString((folder / "profil" / "conversion.lock").string()));
    ASSERT_TRUE(other.tryLock(0));

    EXPECT_FALSE(OfficeProfileLock(folder / "profil", 100ms).held());
    WriteFile(folder / "lista.xlsx", "x");
    EXPECT_EQ(
        ConvertWithLibreOffice(folder / "lista.xlsx", "pdf", folder.path(), folder / "profil", 1s)
            .failure,
        "LibreOffice este ocupat cu o alta conversie; incercati din nou.");

    other.unlock();
    // The same call now succeeds, which shows that the held lock caused the refusals above.
    EXPECT_TRUE(OfficeProfileLock(folder / "profil", 100ms).held());
}

} // namespace
} // namespace brendok
