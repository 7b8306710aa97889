// The profile's settings go through pugixml so that what LibreOffice itself wrote into the file
// stays; the lock is a mutex per folder and a QLockFile inside it.
#include "documents/office_profile.h"

#include "engine/replace_file.h"
#include "engine/store_error.h"

#include <QLockFile>
#include <QString>
#include <QUrl>
#include <map>
#include <mutex>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>

namespace brendok {
namespace {

// One wanted setting: path and name identify the item, value is what it must hold. Only pointers
// are kept, so the strings must outlive the table, as literals do.
struct OfficeSetting {
    const char* path;
    const char* name;
    const char* value;
};

// Recalculation modes: 0 always, 1 never (LibreOffice's default), 2 ask. The last version seen
// is compared as major * 10 + minor with the running one; any release stays below 99.9.
constexpr OfficeSetting kSettings[] = {
    {"/org.openoffice.Office.Calc/Formula/Load", "OOXMLRecalcMode", "0"},
    {"/org.openoffice.Office.Calc/Formula/Load", "ODFRecalcMode", "0"},
    {"/org.openoffice.Setup/Product", "ooSetupLastVersion", "99.9"},
};

// The start for a profile without a usable file: a root with no items, declaring the oor prefix
// that the attributes added by PutSettings carry.
const char kEmptyItems[] = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                           R"(<oor:items xmlns:oor="http://openoffice.org/2001/registry" )"
                           R"(xmlns:xs="http://www.w3.org/2001/XMLSchema" )"
                           R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"></oor:items>)";

// Looks at the item's first prop only. An absent node or attribute reads as empty text in pugixml,
// so incomplete items simply do not match.
bool IsItemOf(const pugi::xml_node& item, const OfficeSetting& setting) {
    return std::string_view(item.attribute("oor:path").value()) == setting.path &&
           std::string_view(item.child("prop").attribute("oor:name").value()) == setting.name;
}

// LibreOffice keeps one item per setting; ours replace any it holds for the same ones.
bool SettingsAlreadyThere(const pugi::xml_node& items) {
    for (const OfficeSetting& setting : kSettings) {
        bool found = false;
        // One item with the right value is enough, even beside another for the same setting; an
        // item holding "1" where "0" is wanted does not count, and the file is rewritten.
        for (pugi::xml_node item : items.children("item"))
            found = found ||
                    (IsItemOf(item, setting) &&
                     std::string_view(item.child("prop").child_value("value")) == setting.value);
        if (!found)
            return false;
    }
    return true;
}

void PutSettings(pugi::xml_node items) {
    for (const OfficeSetting& setting : kSettings) {
        for (pugi::xml_node item = items.child("item"); item;) {
            // Taken before the removal, since a removed node can no longer lead to its sibling.
            pugi::xml_node next = item.next_sibling("item");
            if (IsItemOf(item, setting))
                items.remove_child(item);
            item = next;
        }
        // Added after all matching items are gone, so exactly one per setting remains.
        pugi::xml_node item = items.append_child("item");
        item.append_attribute("oor:path") = setting.path;
        pugi::xml_node prop = item.append_child("prop");
        prop.append_attribute("oor:name") = setting.name;
        prop.append_attribute("oor:op") = "fuse";
        prop.append_child("value").text() = setting.value;
    }
}

std::string Describe(const std::filesystem::path& file, const std::error_code& error) {
    return file.string() + ": " + error.message();
}

std::timed_mutex& MutexOf(const std::filesystem::path& profileFolder) {
    // Protects the map only and is released on return; the caller locks the folder's mutex itself.
    // The returned reference stays good because map elements do not move and none is erased.
    static std::mutex guard;
    static std::map<std::string, std::timed_mutex> mutexes;
    std::error_code ignored;
    // Different spellings of one folder, such as "p" and "x/../p", must share a mutex. Symbolic
    // links are not resolved.
    std::filesystem::path key =
        std::filesystem::absolute(profileFolder, ignored).lexically_normal();
    std::lock_guard lock(guard);
    return mutexes[key.string()];
}

} // namespace

// Reads, changes and writes back one file, so the caller should hold the OfficeProfileLock. Throws
// StoreError when the folder cannot be made.
void PrepareOfficeProfile(const std::filesystem::path& profileFolder) {
    const std::filesystem::path file = profileFolder / "user" / "registrymodifications.xcu";
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        throw StoreError(Describe(file.parent_path(), error), StoreErrorKindOfErrno(error.value()));

    pugi::xml_document doc;
    // A file LibreOffice left damaged is started over: it holds nothing we need.
    if (!std::filesystem::exists(file) || !doc.load_file(file.c_str()) || !doc.child("oor:items"))
        doc.load_string(kEmptyItems);
    pugi::xml_node items = doc.child("oor:items");
    // A profile already prepared is left untouched, so repeated conversions do not rewrite it.
    if (SettingsAlreadyThere(items))
        return;
    PutSettings(items);
    std::ostringstream bytes;
    doc.save(bytes, "", pugi::format_raw);
    ReplaceFileContents(file, bytes.str());
}

std::string OfficeProfileUrl(const std::filesystem::path& profileFolder) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(profileFolder, ignored);
    const QString local = QString::fromStdU16String(absolute.lexically_normal().u16string());
    return QUrl::fromLocalFile(local).toString(QUrl::FullyEncoded).toStdString();
}

// Members are destroyed in reverse order: the lock file is released before the mutex lets the next
// thread in.
struct OfficeProfileLock::Held {
    std::unique_lock<std::timed_mutex> thread;
    std::unique_ptr<QLockFile> file;
};

OfficeProfileLock::OfficeProfileLock(const std::filesystem::path& profileFolder,
                                     std::chrono::milliseconds wait)
    : m_held(std::make_unique<Held>()) {
    // One deadline for both locks: if 50 of 120 seconds go on the mutex, 70 are left for the file.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    m_held->thread = std::unique_lock(MutexOf(profileFolder), std::defer_lock);
    if (!m_held->thread.try_lock_for(wait))
        return;
    std::error_code error;
    // The lock file lies inside the profile folder, which may not exist before the first run.
    std::filesystem::create_directories(profileFolder, error);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    const std::filesystem::path lockPath = profileFolder / "conversion.lock";
    auto file = std::make_unique<QLockFile>(QString::fromStdU16String(lockPath.u16string()));
    // A conversion may rightly take minutes: only a dead holder makes the lock stale.
    file->setStaleLockTime(0);
    // Clamped at 0 because QLockFile takes a negative time as waiting forever. On failure the
    // mutex is given back at once, so a lock that is not held blocks no other thread.
    if (file->tryLock(static_cast<int>(std::max<std::int64_t>(left.count(), 0))))
        m_held->file = std::move(file);
    else
        m_held->thread.unlock();
}

// Defined here because unique_ptr needs the complete Held to destroy it.
OfficeProfileLock::~OfficeProfileLock() = default;

// The file is set only once both locks were obtained, so it alone answers for the pair.
bool OfficeProfileLock::held() const {
    return m_held->file != nullptr;
}

} // namespace brendok
