#include "ui/backup/backup_progress.h"

namespace brendok {

namespace {
constexpr int kPlaces = 1000;
}

// Turns the callbacks of a save or restore into movements of the scope's pop-up. They hold a
// reference to that pop-up and the pointer to the notices, so both must outlive the returned
// object.
BackupProgress ShowingBackupProgress(ProgressScope& scope, QStringList* notices) {
    BackupProgress progress;
    ProgressPopup& popup = scope.popup();
    progress.stage = [&popup](const std::string& text) {
        popup.setDescription(QString::fromStdString(text));
        popup.SetTotal(kPlaces);
        popup.BeginProgress();
    };
    progress.bytes = [&popup](std::uint64_t done, std::uint64_t total) {
        // Multiplying before dividing keeps the fraction: 1 byte of 4 gives place 250 of 1000. A
        // total of zero counts as finished and fills the bar.
        const int place = total == 0 ? kPlaces : static_cast<int>(done * kPlaces / total);
        while (popup.count() < place)
            popup.StepProgress();
    };
    if (notices != nullptr)
        progress.notice = [notices](const std::string& text) {
            notices->append(QString::fromStdString(text));
        };
    return progress;
}

} // namespace brendok
