// The application object: any error an operation did not handle reaches the user as an
// error message with its text, and the program goes on.
#pragma once

#include "ui/prompter.h"

#include <QApplication>
#include <QString>
#include <functional>

namespace brendok {

class Prompter;

// Runs `body` and returns its result. An exception it lets through is handed to `report` as
// the message the user reads (and false returned): that the operation did not finish, what to do
// about the error's kind, the error's own text. So an unhandled error of the table engine or
// the file system is shown to the user and the program goes on.
bool RunReportingErrors(const std::function<bool()>& body,
                        const std::function<void(const Message&)>& report);

class BrendokApplication : public QApplication {
public:
    BrendokApplication(int& argc, char** argv);

    // Where unhandled errors are shown; without one they go to standard error.
    void setErrorReporter(Prompter* prompter) { m_reporter = prompter; }
    void reportError(const Message& message);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    Prompter* m_reporter = nullptr;
};

} // namespace brendok
