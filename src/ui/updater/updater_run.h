// One run of the updater: wait, ask the service, show what it offers, download when the user
// agrees, and end by removing its own file. Everything runs on the windows' thread.
#pragma once

#include "updater/block_download.h"
#include "updater/update_request.h"
#include "utilities/http_download.h"

#include <QObject>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace brendok {
class Prompter;
struct UpdateOffer;
} // namespace brendok

namespace brendok::updater {

class UpdateDialog;
class UpdaterTray;
class UpdatePopup;

struct UpdaterSetup {
    std::filesystem::path executable;   // the updater's own file, deleted at the end
    std::vector<std::string> arguments; // the command line without the program name
    std::string host;                   // the update service
    DownloadOptions options;            // its extra CA
    std::string publisherKey;           // what the new version's signature is checked against
    std::function<void()> quit;         // ends the program
};

struct UpdaterWindows {
    UpdaterTray& tray;
    UpdatePopup& popup;
    UpdateDialog& dialog;
    Prompter& prompter;
};

class UpdaterRun : public QObject {
    Q_OBJECT
public:
    UpdaterRun(UpdaterSetup setup, UpdaterWindows windows);

    // The last outcome (kUpdateOffered .. kStoppedByUser), for whoever watches the run.
    int status() const { return m_status; }

private:
    BlockDownloadHooks progressHooks();
    void afterStartDelay();
    void check();
    void showOffer(const UpdateOffer& offer);
    bool downloadOffer(const UpdateOffer& offer);
    void closeFromMenu();
    void end();

    UpdaterSetup m_setup;
    UpdaterWindows m_windows;
    UpdateParameters m_parameters;
    bool m_checkStarted = false;
    bool m_stop = false;
    bool m_closing = false;
    int m_status = -1;
};

} // namespace brendok::updater
