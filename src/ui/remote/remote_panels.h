// The building blocks of the remote backup window: framed panels of fields and buttons shown or
// hidden as a whole, the grid of stored backups, and the progress line of a request.
#pragma once

#include "remote/stored_backups.h"

#include <QString>
#include <vector>

class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;

namespace brendok {

// A framed panel with an optional heading; its children stack one under the other.
QFrame* NewPanel(QWidget* parent, const char* name, const char* heading);
QLineEdit* AddPanelField(QFrame* panel, const char* name, const char* caption, int maxLength);
QPushButton* AddPanelButton(QFrame* panel, const char* name, const char* caption);
QLabel* AddPanelLabel(QFrame* panel, const char* name, const char* text);

// Typed in capitals and never shown.
void MakePasswordField(QLineEdit* field);
// Digits only.
void MakeDigitsField(QLineEdit* field);

// The read-only grid "Data", "Ora", "Observatii".
QTableWidget* NewBackupGrid(QWidget* parent);
// Fills the grid and makes `currentRow` current (a negative row: the last one).
void FillBackupGrid(QTableWidget* grid, const std::vector<remote::StoredBackup>& backups,
                    int currentRow);

// The window takes the height of its visible panels plus 30 pixels, centred on its screen.
void FitPanels(QDialog* window, const std::vector<QFrame*>& panels, QFrame* progress);

// The progress line: a text and a bar over `range` (byte counts may pass what a bar holds).
void SetProgressStage(QLabel* text, QProgressBar* bar, const QString& stage, qint64 range);
void SetProgressAt(QProgressBar* bar, qint64 position);

} // namespace brendok
