// The application object: any error an operation did not handle reaches the user as an
// error message with its text, and the program goes on.
#pragma once

#include <QApplication>

namespace brendok {

class Prompter;

class BrendokApplication : public QApplication {
public:
    BrendokApplication(int& argc, char** argv);

    // Where unhandled errors are shown; without one they go to standard error.
    void setErrorReporter(Prompter* prompter) { m_reporter = prompter; }
    void reportError(const QString& text);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    Prompter* m_reporter = nullptr;
};

} // namespace brendok
