// One run of the updater in a test: its windows over short timers, the event loop turned until
// the run ends (or, for a run that stays in the notification area, until `settleMs` pass), and
// what the windows showed at the end.
#pragma once

#include "scripted_prompter.h"
#include "ui/updater/update_dialog.h"
#include "ui/updater/update_popup.h"
#include "ui/updater/update_tray.h"
#include "ui/updater/updater_run.h"

#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace brendok::updater::test {

// What to do when the update dialog shows; by default, agree.
using DialogAnswer = std::function<void(UpdateDialog&, UpdaterTray&)>;
inline void Agree(UpdateDialog& dialog, UpdaterTray&) {
    dialog.updateButton()->click();
}

struct RunOutcome {
    bool ended = false;
    int status = -1;
    QString popupText, verOld, verNou, notes, tip;
    bool popupShown = false;     // at the end
    bool popupEverShown = false; // at any time of the run
};

inline RunOutcome RunUpdater(UpdaterSetup setup, Prompter& prompter,
                             const DialogAnswer& answer = Agree, int settleMs = 20000) {
    UpdaterTray tray(0);
    UpdatePopup popup(10, 1);
    UpdateDialog dialog(0);
    RunOutcome outcome;
    QEventLoop loop;
    setup.quit = [&] {
        outcome.ended = true;
        loop.quit();
    };
    UpdaterRun updater(std::move(setup), {tray, popup, dialog, prompter});
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        outcome.popupEverShown = outcome.popupEverShown || popup.isVisible();
        if (dialog.isVisible())
            answer(dialog, tray);
    });
    watch.start(5);
    QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
    loop.exec();
    outcome.status = updater.status();
    outcome.popupText = popup.statusLine()->text();
    outcome.popupShown = popup.isVisible();
    outcome.verOld = dialog.installedVersion()->text();
    outcome.verNou = dialog.offeredVersion()->text();
    outcome.notes = dialog.changeNotes()->toPlainText();
    outcome.tip = tray.tip();
    return outcome;
}

} // namespace brendok::updater::test
