// The progress pop-up of a save or a restore: the text of each stage, and a bar that moves
// with the bytes done.
#pragma once

#include "backup/data_folder_backup.h"
#include "ui/progress_scope.h"

#include <QString>

namespace brendok {

// `notices`, when given, collects what the save or restore left out or set aside, for the
// message that ends it.
BackupProgress ShowingBackupProgress(ProgressScope& scope, QStringList* notices = nullptr);

} // namespace brendok
