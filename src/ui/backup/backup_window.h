// The backup window (BackupWindow): save a copy of the data folder into an archive, put an earlier
// archive's data in place of the current data, or go on to the remote backup service.
#pragma once

#include "ui/app_context.h"

#include <QDialog>
#include <functional>

class QPushButton;

namespace brendok {

// The file name a copy is saved under: ".bdk" added whenever the name does not end in it.
QString WithArchiveSuffix(const QString& file);

class BackupWindow : public QDialog {
    Q_OBJECT
public:
    explicit BackupWindow(AppContext& ctx, QWidget* parent = nullptr);

    // Opens the remote backup window, with an archive to send or with none (empty); true when
    // data were restored from the service. Until it is set, "Copie / Recupereaza date la
    // Distanta" stays hidden and a save asks nothing about the server.
    void setRemoteHandler(std::function<bool(const QString& archive)> open);
    // While the program works on an opened archive, an earlier copy cannot be loaded.
    void setWorkingOnArchive(bool working);

    // Shows the window modally; true when a restore was completed (the program must end).
    bool ShowBackupWindow();

    void saveCopy();
    void restoreCopy();
    void openRemoteBackup();

    QPushButton* saveButton() const { return m_save; }
    QPushButton* loadButton() const { return m_load; }
    QPushButton* remoteButton() const { return m_remote; }

private:
    QString lastFolder() const;
    bool refusedFolder(const QString& file);
    void saveTo(const QString& file);
    void afterSave(const QString& file);

    AppContext& m_ctx;
    std::function<bool(const QString&)> m_openRemote;
    bool m_restored = false;
    QStringList m_notices; // what the last save left out, for its closing message
    QPushButton* m_save;
    QPushButton* m_load;
    QPushButton* m_remote;
};

} // namespace brendok
