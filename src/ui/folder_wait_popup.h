// What the program shows while it waits for the data folder that another workstation holds:
// whom it waits for and for how long, with a button that gives up. It comes up only when the
// wait is noticeable; the window that waits is disabled meanwhile, as under the progress
// pop-up. Giving up makes the waiting operation fail with the holder named (the program's
// error report shows it); the other workstation's lock is never broken.
#pragma once

#include "engine/folder_notice.h"
#include "engine/lock_wait.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace brendok {

class Prompter;

class FolderWaitPopup : public QWidget {
    Q_OBJECT
public:
    // Has no parent on purpose: disabling the waiting window must not disable the pop-up too.
    FolderWaitPopup();

    // One call of the engine's wait handler: shows, updates or hides the pop-up, lets the
    // program's events run, and says whether to go on waiting.
    bool onWait(const LockWait& wait);
    bool gaveUp() const { return m_gaveUp; }

private:
    void showOver(QWidget* owner);
    void finish();

    QLabel* m_text;
    QPushButton* m_giveUp;
    QPointer<QWidget> m_owner;
    bool m_gaveUp = false;
};

// Makes `popup` the handler of every wait for a data folder's lock in this program. The
// handler is taken away again when the returned guard ends.
class FolderWaitsShown {
public:
    explicit FolderWaitsShown(FolderWaitPopup& popup);
    ~FolderWaitsShown();
    FolderWaitsShown(const FolderWaitsShown&) = delete;
    FolderWaitsShown& operator=(const FolderWaitsShown&) = delete;

private:
    LockWaitHandler m_previous;
};

// Shows what the engine set aside on its own (a journal that did not belong to the folder's
// files) in the message dialog, once the program is back in its event loop: never while the
// engine holds the folder's lock.
class FolderNoticesShown {
public:
    explicit FolderNoticesShown(Prompter& prompter);
    ~FolderNoticesShown();
    FolderNoticesShown(const FolderNoticesShown&) = delete;
    FolderNoticesShown& operator=(const FolderNoticesShown&) = delete;

private:
    FolderNoticeSink m_previous;
};

} // namespace brendok
