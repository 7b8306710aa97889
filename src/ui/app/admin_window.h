// The administration window: the unit's name, county and locality, document numbering, the
// PDF option of receipts, the network and auto-save folders, the administrator's password and
// the document templates.
#pragma once

#include "app/admin_operations.h"
#include "ui/app_context.h"

#include <QDialog>
#include <filesystem>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace brendok {

struct AdminWindowHooks {
    // Connecting to or disconnecting from the server needs a new start: the main window
    // closes without questions. When null the application quits.
    std::function<void()> endProgram;
    // "Definire Conturi" opens the charges window; null leaves the button disabled.
    std::function<void()> openCharges;
    // The extra beep after a mistyped password; null: QApplication::beep().
    std::function<void()> beep;
};

class AdminWindow : public QDialog {
    Q_OBJECT
public:
    AdminWindow(AppContext& ctx, AdminWindowHooks hooks, QWidget* parent = nullptr);

    // Once at start-up: reads the settings into ctx.admin (looking for an auto-save folder
    // among `autoSaveCandidates` when none is set) and shows them.
    void LoadSettings(const std::vector<std::filesystem::path>& autoSaveCandidates);
    void LoadSettings();

    // Opens the window with the numbering as the data settings hold it now; modal unless
    // setModalShowing(false) (window tests).
    void ShowAdministration();
    void setModalShowing(bool modal) { m_modalShowing = modal; }

    // Offers to open the window when the unit's name is not filled in.
    void CheckUnitName();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildTemplatesMenu();
    void showSettings();
    void save();
    void changePassword();
    void connectToServer();
    void disconnectFromServer();
    void chooseAutoSaveFolder();
    void switchOffAutoSave();
    void editTemplate(const AdminTemplate& t);
    void restoreTemplate(const AdminTemplate& t);
    void closeAndEndProgram();

    AppContext& m_ctx;
    AdminWindowHooks m_hooks;
    bool m_modalShowing = true;
    DocumentNumbering m_shown;

    QLineEdit* m_unitName = nullptr;
    QComboBox* m_county = nullptr;
    QLineEdit* m_locality = nullptr;
    QLineEdit* m_series = nullptr;
    QLineEdit* m_receiptNumber = nullptr;
    QLineEdit* m_noteNumber = nullptr;
    QCheckBox* m_receiptsAsPdf = nullptr;
    QLabel* m_serverFolder = nullptr;
    QLabel* m_autoSaveFolder = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_passwordAgain = nullptr;
    QPushButton* m_changePassword = nullptr;
    QPushButton* m_templates = nullptr;
    QMenu* m_templatesMenu = nullptr;
};

} // namespace brendok
