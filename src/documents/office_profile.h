// The private LibreOffice profile our conversions run in: kept apart from the user's own
// LibreOffice (which may be open) and set up so that Calc recomputes every formula when it
// loads a workbook. One conversion at a time may use a profile: LibreOffice hands a second
// start on the same profile to the first instance instead of converting.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace brendok {

// Writes the settings our conversions need into profileFolder/user/registrymodifications.xcu,
// keeping whatever else LibreOffice stored there: recalculate OOXML and ODF formulas always on
// load (the workbooks ask for it, and a PDF must never show stale totals), and mark the
// profile as already seen by this LibreOffice, which otherwise runs its graphics self-tests
// (many seconds) on every headless start. Creates the folders. Throws StoreError.
void PrepareOfficeProfile(const std::filesystem::path& profileFolder);

// The profile as the file URL LibreOffice's -env:UserInstallation takes, percent-encoded.
std::string OfficeProfileUrl(const std::filesystem::path& profileFolder);

// Holds a profile for one conversion: first against other threads of this process, then,
// through a lock file in the profile folder, against other processes. The lock of a process
// that died is taken over.
class OfficeProfileLock {
public:
    OfficeProfileLock(const std::filesystem::path& profileFolder, std::chrono::milliseconds wait);
    ~OfficeProfileLock();
    OfficeProfileLock(const OfficeProfileLock&) = delete;
    OfficeProfileLock& operator=(const OfficeProfileLock&) = delete;

    // False when the profile stayed busy for the whole wait (or the lock file cannot be made).
    bool held() const;

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

} // namespace brendok
