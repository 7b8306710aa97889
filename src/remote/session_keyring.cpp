// The Secret Service through libsecret's synchronous calls, each bounded by a deadline.
#include "remote/session_keyring.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <libsecret/secret.h>
#include <mutex>
#include <stop_token>
#include <thread>

namespace brendok {

namespace {

// Each store, lookup or remove gets this time for itself.
constexpr auto kAnswerTime = std::chrono::seconds(5);

// Folder and key together identify an entry. The calls below must use these same attribute names,
// and since the flags leave name matching on, another schema name would no longer find secrets
// stored under this one.
const SecretSchema* Schema() {
    static const SecretSchema schema = [] {
        // Zeroed first, so the attribute after the last one has a null name, which ends the list.
        SecretSchema s{};
        s.name = "ro.ordanix.brendok.remote";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// A cancellable that cancels itself when the time is up: a service that was activated but never
// answers would otherwise hold the call for D-Bus's own 25 seconds, or longer.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds limit)
        : m_cancellable(g_cancellable_new()), m_watch([this, limit](const std::stop_token& stop) {
              std::mutex mutex;
              std::condition_variable_any wake;
              std::unique_lock lock(mutex);
              // The predicate never holds, so the wait ends only when the time is up or a stop is
              // requested; the test after it tells the two apart.
              wake.wait_for(lock, stop, limit, [] { return false; });
              if (!stop.stop_requested())
                  g_cancellable_cancel(m_cancellable);
          }) {}
    // The stop request wakes the thread, so a quick answer does not cost the full limit. The join
    // must come before the unref, or the thread could cancel an object already freed.
    ~Deadline() {
        m_watch.request_stop();
        m_watch.join();
        g_object_unref(m_cancellable);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    GCancellable* get() const { return m_cancellable; }

private:
    // Declared before m_watch because members are initialised in this order and the thread uses
    // it.
    GCancellable* m_cancellable;
    std::jthread m_watch;
};

// Each call blocks until the service answers or its Deadline cancels it. Error details are freed
// without a report.
class SecretServiceKeyring final : public Keyring {
public:
    bool store(const KeyringEntry& entry, std::string_view secret) override {
        // A string_view need not end in a zero byte, which the C call needs.
        const std::string text(secret);
        const std::string label = "Ordanix remote backup login (" + entry.key + ")";
        const Deadline deadline(kAnswerTime);
        GError* error = nullptr;
        const gboolean stored = secret_password_store_sync(
            Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(), deadline.get(),
            &error, "folder", entry.folder.c_str(), "key", entry.key.c_str(), nullptr);
        g_clear_error(&error);
        return stored != FALSE;
    }

    std::optional<std::string> lookup(const KeyringEntry& entry) override {
        const Deadline deadline(kAnswerTime);
        GError* error = nullptr;
        gchar* found =
            secret_password_lookup_sync(Schema(), deadline.get(), &error, "folder",
                                        entry.folder.c_str(), "key", entry.key.c_str(), nullptr);
        g_clear_error(&error);
        // Null stands both for no such entry and for a failed or cancelled call.
        if (found == nullptr)
            return std::nullopt;
        std::string secret(found);
        // Memory from libsecret goes back through its own function; the caller keeps a separate
        // copy.
        secret_password_free(found);
        return secret;
    }

    void remove(const KeyringEntry& entry) override {
        const Deadline deadline(kAnswerTime);
        GError* error = nullptr;
        secret_password_clear_sync(Schema(), deadline.get(), &error, "folder", entry.folder.c_str(),
                                   "key", entry.key.c_str(), nullptr);
        g_clear_error(&error);
    }
};

} // namespace

std::unique_ptr<Keyring> OpenSessionKeyring() {
    const char* choice = std::getenv(kKeyringSwitch);
    // Only this exact spelling counts: "OFF" or "0" leaves the keyring in use.
    if (choice != nullptr && std::string_view(choice) == "off")
        return nullptr;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A variable that is set but empty is treated as unset.
    if (bus == nullptr || *bus == '\0')
        return nullptr;
    return std::make_unique<SecretServiceKeyring>();
}

} // namespace brendok
