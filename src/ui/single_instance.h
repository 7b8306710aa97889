// One running program per user: a second launch asks the first to come forward and ends.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace brendok {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the instance (one per user and program folder).
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);

    // True when another instance answered (it was asked to come forward): end this one.
    // Otherwise this instance starts listening and returns false.
    bool anotherIsRunning();

    // Called in the first instance whenever a later launch asks it to come forward.
    void onActivate(std::function<void()> activate) { m_activate = std::move(activate); }

private:
    QString m_key;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_activate;
};

} // namespace brendok
