// The progress pop-up of a save or a restore: the text of each stage, and a bar that moves
// with the bytes done.
#pragma once

#include "backup/data_folder_backup.h"
#include "ui/progress_scope.h"

namespace brendok {

BackupProgress ShowingBackupProgress(ProgressScope& scope);

} // namespace brendok
