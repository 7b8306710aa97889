// The service's records in SQLite (accounts.db in the data folder): accounts keyed by e-mail
// address without regard to case, and the backups each has stored. Every value is bound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace brendok::server {

// A temporary password asked for by e-mail, hashed, with the time it stops working.
struct TemporaryPassword {
    std::string hash;
    std::int64_t expires = 0; // seconds since the epoch
};

struct Account {
    std::int64_t id = 0;
    std::string email;
    std::string passwordHash;
    std::string code; // the confirmation code mailed at creation
    bool confirmed = false;
    std::vector<TemporaryPassword> temporary; // newest last; expired ones included
};

struct StoredBackup {
    std::int64_t id = 0;  // IDSTOC, one sequence for every account
    double dayNumber = 0; // local date and time, days since 30.12.1899
    std::string note;
    std::int64_t size = 0;
};

class AccountStore {
public:
    // Opens or creates the database; throws std::runtime_error when it cannot.
    explicit AccountStore(const std::filesystem::path& file);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    std::optional<Account> find(const std::string& email);
    Account create(const std::string& email, const std::string& passwordHash,
                   const std::string& locality, const std::string& code);
    void confirm(std::int64_t account);
    void setPassword(std::int64_t account, const std::string& hash); // ends the temporary ones
    // Adds a temporary password and keeps the newest `keep` that are still good at `now`: a
    // flood of requests for new ones cannot void the one the owner is about to type.
    void addTemporary(std::int64_t account, const TemporaryPassword& temporary, std::int64_t now,
                      int keep);

    // Oldest first.
    std::vector<StoredBackup> backups(std::int64_t account);
    std::optional<StoredBackup> backup(std::int64_t account, std::int64_t id);
    // Records a backup inside a transaction; `place` puts its file where it belongs once the
    // id is known, and the row is kept only when it succeeds.
    template <typename Place>
    std::optional<std::int64_t> addBackup(std::int64_t account, const StoredBackup& backup,
                                          Place&& place) {
        begin();
        try {
            const std::int64_t id = insertBackup(account, backup);
            if (id > 0 && place(id)) {
                commit();
                return id;
            }
        } catch (...) {
            rollback();
            throw;
        }
        rollback();
        return std::nullopt;
    }
    bool removeBackup(std::int64_t account, std::int64_t id);

private:
    void exec(const char* sql);
    void begin() { exec("BEGIN IMMEDIATE"); }
    void commit() { exec("COMMIT"); }
    void rollback() { exec("ROLLBACK"); }
    std::int64_t insertBackup(std::int64_t account, const StoredBackup& backup);

    sqlite3* m_db = nullptr;
};

} // namespace brendok::server
