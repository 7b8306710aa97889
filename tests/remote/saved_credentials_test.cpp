// The remembered remote-backup login: protected in Local.set, read back, forgotten, and the
// per-user key file that protects it where there is no keyring.
#include "remote/saved_credentials.h"
#include "remote/secret_box.h"
#include "store/settings.h"
#include "support/scoped_env.h"
#include "support/test_workspace.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScopedEnv;
using test::TestWorkspace;
using test::WriteFile;

// The key file alone, in the test's own configuration folder.
CredentialProtection KeyFileOnly(const Workspace& ws) {
    // The null keyring is what sends the values to the key file.
    return {nullptr, ws.paths().machineFolder};
}

fs::path KeyFileOf(const Workspace& ws) {
    return ws.paths().machineFolder / kSecretKeyFile;
}

std::string Stored(const Workspace& ws, const char* key) {
    // Reads the raw text as it stands in the file, so tests can tell a sealed value from a marker
    // without opening it.
    return ReadLocalSetting(ws, "CONST", key);
}

unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    // lstat looks at the path itself, so a link would report its own mode and not that of its
    // target. The mask then drops the file type and leaves the permission bits.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// A keyring in memory, keyed by folder and key, that can be told to refuse.
class MemoryKeyring final : public Keyring {
public:
    // The items belong to the caller, because the keyring itself is given away with each
    // CredentialProtection. Several keyrings can so work on the same items one after another, as a
    // real keyring outlives the program's connection to it.
    explicit MemoryKeyring(std::map<std::string, std::string>& items, bool refuses = false)
        : m_items(items), m_refuses(refuses) {}
    bool store(const KeyringEntry& entry, std::string_view secret) override {
        // Refusal concerns storing only; lookup and remove work either way.
        if (m_refuses)
            return false;
        m_items[entry.folder + "|" + entry.key] = std::string(secret);
        return true;
    }
    std::optional<std::string> lookup(const KeyringEntry& entry) override {
        const auto found = m_items.find(entry.folder + "|" + entry.key);
        return found == m_items.end() ? std::nullopt : std::optional(found->second);
    }
    void remove(const KeyringEntry& entry) override {
        // Removing an entry that is not there does nothing.
        m_items.erase(entry.folder + "|" + entry.key);
    }

private:
    std::map<std::string, std::string>& m_items;
    bool m_refuses;
};

// Sets (or, with nullopt, unsets) an environment variable while it lives.
TEST(SavedCredentials, RoundTripKeepsTheLoginOutOfTheSettingsFiles) {
    struct Case {
        const char* name;
        RemoteCredentials login;
    };
    // The second password holds "=", ";" and brackets, which have a meaning of their own in a
    // settings file, besides letters outside ASCII. An empty password must come back as a login
    // too, not as a failure.
    const Case cases[] = {
        {"Plain", {"ion.popescu@primaria-vaslui.ro", "Parola2024"}},
        {"Diacritics", {"contabilitate@primăria.ro", "ştiinţă=Țară; [x]"}},
        {"EmptyPassword", {"a@b.ro", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorkspace t;
        Workspace& ws = t.ws();
        ASSERT_TRUE(RememberCredentials(ws, c.login, KeyFileOnly(ws)));

        EXPECT_TRUE(RemembersCredentials(ws));
        EXPECT_EQ(ReadDataSetting(ws, "CONST", "MEMOPASS"), "DA");
        // The "v1:" prefix marks a value sealed with the key file.
        EXPECT_TRUE(Stored(ws, "EM").starts_with("v1:"));
        EXPECT_TRUE(Stored(ws, "PS").starts_with("v1:"));
        // Both settings files are searched as raw bytes, so the login is found wherever it might
        // have been written.
        for (const fs::path& file : {ws.localSettings().path(), ws.dataSettings().path()}) {
            const std::string bytes = ReadFile(file);
            EXPECT_EQ(bytes.find(c.login.email), std::string::npos) << file;
            // An empty text is found at the start of any file, so this check would fail for the
            // empty password.
            if (!c.login.password.empty()) {
                EXPECT_EQ(bytes.find(c.login.password), std::string::npos) << file;
            }
        }
        EXPECT_EQ(ReadRememberedCredentials(t.reopen(), KeyFileOnly(ws)), c.login);
    }
}

TEST(SavedCredentials, OlderDecimalFormIsReadThenRewrittenProtected) {
    struct Case {
        const char* name;
        const char* stored;
        const char* expected;
    };
    // The older form writes each byte as three decimal digits: 065 066 is 65 and 66, "AB". The
    // bytes are code page 1250 and come back as UTF-8. Five digits, a group above 255 or a letter
    // make the whole value read as empty, not just the faulty group.
    const Case cases[] = {
        {"Ascii", "065066", "AB"},
        {"CodePage1250", "083186097", "Sşa"}, // 186 is ş in code page 1250
        {"NotWholeBytes", "06506", ""},
        {"OutOfRange", "256065", ""},
        {"NotDigits", "06a066", ""},
        {"Missing", nullptr, ""},
    };
    TestWorkspace t;
    Workspace& ws = t.ws();
    // Without this flag nothing would be read at all, whatever the values hold.
    WriteDataSetting(ws, "CONST", "MEMOPASS", "DA");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored != nullptr)
            WriteLocalSetting(ws, "CONST", "PS", c.stored);
        else
            ws.localSettings().remove("CONST", "PS");
        WriteLocalSetting(ws, "CONST", "EM", "097064098046114111"); // a@b.ro
        // The email still reads when the password does not, as the two values are decoded
        // separately.
        EXPECT_EQ(ReadRememberedCredentials(ws, KeyFileOnly(ws)),
                  (RemoteCredentials{"a@b.ro", c.expected}));
    }

    WriteLocalSetting(ws, "CONST", "PS", "065066");
    // Reading accepts the older form and saving writes only the new one, so one read and one save
    // convert a login.
    ASSERT_TRUE(
        RememberCredentials(ws, ReadRememberedCredentials(ws, KeyFileOnly(ws)), KeyFileOnly(ws)));
    EXPECT_TRUE(Stored(ws, "EM").starts_with("v1:"));
    EXPECT_TRUE(Stored(ws, "PS").starts_with("v1:"));
    EXPECT_EQ(ReadRememberedCredentials(ws, KeyFileOnly(ws)), (RemoteCredentials{"a@b.ro", "AB"}));
}

TEST(SavedCredentials, ChangedMovedOrForeignValuesReadEmpty) {
    TestWorkspace t;
    Workspace& ws = t.ws();
    const RemoteCredentials login{"ion@x.ro", "secret-parola"};
    ASSERT_TRUE(RememberCredentials(ws, login, KeyFileOnly(ws)));
    const std::string email = Stored(ws, "EM");
    const std::string password = Stored(ws, "PS");

    std::string changed = password;
    // Positions 0 to 2 hold the "v1:" prefix, so this changes the fourth character of the sealed
    // text. The choice between A and B makes sure that it really changes.
    changed[6] = changed[6] == 'A' ? 'B' : 'A';
    WriteLocalSetting(ws, "CONST", "PS", changed);
    // One damaged value costs only itself: the email still opens.
    EXPECT_EQ(ReadRememberedCredentials(ws, KeyFileOnly(ws)), (RemoteCredentials{"ion@x.ro", ""}));

    // A value sealed for one key does not open as the other.
    WriteLocalSetting(ws, "CONST", "EM", password);
    WriteLocalSetting(ws, "CONST", "PS", email);
    EXPECT_EQ(ReadRememberedCredentials(ws, KeyFileOnly(ws)), RemoteCredentials{});

    // In turn: nothing after the prefix, text that does not decode, too few bytes to hold a sealed
    // value, and no prefix at all. The last must not be handed back as if it were the password.
    for (const char* odd : {"v1:", "v1:!!not base64!!", "v1:AAAA", "clear text"}) {
        SCOPED_TRACE(odd);
        WriteLocalSetting(ws, "CONST", "PS", odd);
        EXPECT_EQ(ReadRememberedCredentials(ws, KeyFileOnly(ws)).password, "");
    }

    // Another user's key (here: a new key of the same length) opens nothing.
    WriteLocalSetting(ws, "CONST", "EM", email);
    WriteLocalSetting(ws, "CONST", "PS", password);
    // Proves that the restored values open with the old key, so that the empty result below can
    // only come from the new one.
    ASSERT_EQ(ReadRememberedCredentials(ws, KeyFileOnly(ws)), login);
    fs::remove(KeyFileOf(ws));
    // With the old key file gone this call makes a new one in its place.
    ASSERT_TRUE(SecretBox::OpenOrCreate(ws.paths().machineFolder));
    EXPECT_EQ(ReadRememberedCredentials(ws, KeyFileOnly(ws)), RemoteCredentials{});
}

TEST(SavedCredentials, ForgetRemovesTheValuesAndSaysNu) {
    TestWorkspace t;
    Workspace& ws = t.ws();
    // A setting in the same section that does not belong to the login and has to survive.
    WriteLocalSetting(ws, "CONST", "SERVER", "/srv/date");
    ASSERT_TRUE(RememberCredentials(ws, {"ion@x.ro", "p"}, KeyFileOnly(ws)));
    ForgetCredentials(ws, KeyFileOnly(ws));

    EXPECT_EQ(ReadDataSetting(ws, "CONST", "MEMOPASS"), "NU");
    EXPECT_FALSE(RemembersCredentials(ws));
    // The whole file is compared, so the two keys must be gone with their lines and not merely
    // left empty.
    EXPECT_EQ(ReadFile(ws.localSettings().path()), "[CONST]\r\nSERVER=/srv/date\r\n");
    EXPECT_EQ(ReadRememberedCredentials(ws, KeyFileOnly(ws)), RemoteCredentials{});
    EXPECT_TRUE(fs::exists(KeyFileOf(ws))) << "the key may protect another installation's login";

    // Values left behind by hand still do not read while the login is not remembered.
    WriteLocalSetting(ws, "CONST", "EM", "065066");
    // This value is in the older form and needs no key, so it would read as "AB" if only the value
    // counted. MEMOPASS says NU, and that alone keeps it closed.
    EXPECT_EQ(ReadRememberedCredentials(ws, KeyFileOnly(ws)), RemoteCredentials{});
}

TEST(SavedCredentials, KeyringHoldsTheValuesAndTheFileOnlyAMarker) {
    TestWorkspace t;
    Workspace& ws = t.ws();
    std::map<std::string, std::string> items;
    // Each call builds a new keyring over the same items, because the protection owns the keyring
    // it is given.
    const auto withKeyring = [&](bool refuses = false) {
        return CredentialProtection{std::make_unique<MemoryKeyring>(items, refuses),
                                    ws.paths().machineFolder};
    };
    const RemoteCredentials login{"ion@x.ro", "parola"};
    ASSERT_TRUE(RememberCredentials(ws, login, withKeyring()));
    // The marker says only that the value is in the keyring and holds nothing of it.
    EXPECT_EQ(Stored(ws, "EM"), "secret:");
    EXPECT_EQ(Stored(ws, "PS"), "secret:");
    // The program folder is part of the keyring entry, so two installations of one user do not
    // overwrite each other's login. It is normalised so that the same folder always gives the same
    // text.
    const std::string folder = ws.paths().programFolder.lexically_normal().string();
    EXPECT_EQ(items, (std::map<std::string, std::string>{{folder + "|EM", "ion@x.ro"},
                                                         {folder + "|PS", "parola"}}));
    EXPECT_FALSE(fs::exists(KeyFileOf(ws))) << "no key file is made while the keyring serves";
    EXPECT_EQ(ReadRememberedCredentials(ws, withKeyring()), login);
    EXPECT_EQ(ReadRememberedCredentials(ws, KeyFileOnly(ws)), RemoteCredentials{})
        << "without the keyring the marker opens nothing";

    ForgetCredentials(ws, withKeyring());
    // Forgetting has to clear the keyring as well as the settings, or the login would stay behind
    // there.
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(Stored(ws, "EM"), "");

    // A keyring that refuses (locked, no service behind the bus) leaves the key file to it.
    ASSERT_TRUE(RememberCredentials(ws, login, withKeyring(true)));
    EXPECT_TRUE(Stored(ws, "PS").starts_with("v1:"));
    // The keyring offered here is willing but empty. The "v1:" prefix decides how a value is
    // opened, so the key file is used even though a keyring is present.
    EXPECT_EQ(ReadRememberedCredentials(ws, withKeyring()), login);
}

TEST(SavedCredentials, KeyFileIsPrivateAndAnOpenOneIsRefused) {
    TestWorkspace t;
    Workspace& ws = t.ws();
    const RemoteCredentials login{"ion@x.ro", "parola"};
    ASSERT_TRUE(RememberCredentials(ws, login, KeyFileOnly(ws)));
    EXPECT_EQ(ModeOf(KeyFileOf(ws)), 0600u);
    EXPECT_EQ(fs::file_size(KeyFileOf(ws)), SecretBox::kKeySize);
    // Kept to show below that a refused key file is not rewritten.
    const std::string key = ReadFile(KeyFileOf(ws));

    // A key others could read protects nothing: it is not used, and it is not replaced either
    // (the user has to look at it), so nothing is remembered until it is put right.
    fs::permissions(KeyFileOf(ws), fs::perms(0644));
    EXPECT_EQ(ReadRememberedCredentials(ws, KeyFileOnly(ws)), RemoteCredentials{});
    // A failed save does not leave the earlier login in place: EM and PS are empty afterwards,
    // while MEMOPASS still reads DA. Callers must therefore look at the result and not at the
    // flag.
    EXPECT_FALSE(RememberCredentials(ws, login, KeyFileOnly(ws)));
    EXPECT_EQ(ReadDataSetting(ws, "CONST", "MEMOPASS"), "DA");
    EXPECT_EQ(Stored(ws, "EM"), "");
    EXPECT_EQ(Stored(ws, "PS"), "");
    EXPECT_EQ(ReadFile(KeyFileOf(ws)), key);
    EXPECT_EQ(ModeOf(KeyFileOf(ws)), 0644u);

    // Nor is a link to a key, however private.
    const fs::path elsewhere = ws.paths().programFolder / "other.key";
    fs::rename(KeyFileOf(ws), elsewhere);
    // The target is given its private mode again, so being a link is the only reason left to
    // refuse it.
    fs::permissions(elsewhere, fs::perms(0600));
    fs::create_symlink(elsewhere, KeyFileOf(ws));
    EXPECT_FALSE(RememberCredentials(ws, login, KeyFileOnly(ws)));
    // Open() refuses the link by itself, so the rule also holds for reading and not only for
    // saving.
    EXPECT_FALSE(SecretBox::Open(ws.paths().machineFolder));

    // A key of the wrong length is refused too.
    fs::remove(KeyFileOf(ws));
    WriteFile(KeyFileOf(ws), "short");
    // The mode is right here, which leaves the length as the only fault.
    fs::permissions(KeyFileOf(ws), fs::perms(0600));
    EXPECT_FALSE(SecretBox::Open(ws.paths().machineFolder));
}

TEST(SavedCredentials, WorkspacesOfOneUserShareTheKey) {
    TestWorkspace first;
    // The second installation has its own program folder but the same machine folder, and the key
    // lives in the latter.
    const WorkspacePaths secondPaths = WorkspacePaths::Standard(
        first.paths().programFolder.parent_path() / "Second", first.paths().machineFolder);
    // The data folder must exist before the second workspace can save MEMOPASS in it.
    fs::create_directories(secondPaths.dataFolder);
    Workspace second(secondPaths, first.clock(), "PC-2 - ana");

    const RemoteCredentials login{"ion@x.ro", "parola"};
    ASSERT_TRUE(RememberCredentials(first.ws(), login, KeyFileOnly(first.ws())));
    const std::string key = ReadFile(KeyFileOf(first.ws()));
    // This save finds the key already made by the first and uses it. A new key here would make the
    // first installation's login unreadable.
    ASSERT_TRUE(RememberCredentials(second, {"ana@y.ro", "alta"}, KeyFileOnly(second)));
    EXPECT_EQ(ReadFile(KeyFileOf(second)), key) << "one key per user, not per installation";

    // The first installation's settings, carried to the second, open there.
    fs::copy_file(first.ws().localSettings().path(), second.localSettings().path(),
                  fs::copy_options::overwrite_existing);
    // The copy replaces the second's own values, so the first login comes back and not the one
    // saved above. Only the local settings are carried over; MEMOPASS is in the data settings and
    // is DA here because the second installation saved a login of its own.
    EXPECT_EQ(ReadRememberedCredentials(second, KeyFileOnly(second)), login);
}

TEST(SavedCredentials, WithoutASessionBusTheKeyFileServesQuietly) {
    TestWorkspace t;
    Workspace& ws = t.ws();
    {
        // The variable is put back at the end of each block, so the cases do not affect one
        // another.
        const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        EXPECT_EQ(OpenSessionKeyring(), nullptr);
    }
    {
        const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/0/bus");
        // An address is set here, so it is the switch alone that keeps the keyring away.
        const ScopedEnv off(kKeyringSwitch, "off");
        EXPECT_EQ(OpenSessionKeyring(), nullptr);
    }
    // A bus address that leads nowhere: the keyring refuses at once and the key file serves.
    const fs::path nowhere = ws.paths().programFolder / "no-bus";
    const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + nowhere.string());
    // Unset, so that a switch in the environment of whoever runs the tests cannot skip the keyring
    // attempt.
    const ScopedEnv on(kKeyringSwitch, std::nullopt);
    const RemoteCredentials login{"ion@x.ro", "parola"};
    // Only the two calls run while stderr is captured. Their results are kept and checked
    // afterwards, so the text holds nothing but what the calls wrote.
    testing::internal::CaptureStderr();
    // No protection is passed, so this is the default path, which tries the session keyring before
    // the key file.
    const bool remembered = RememberCredentials(ws, login);
    const RemoteCredentials read = ReadRememberedCredentials(ws);
    const std::string noise = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(remembered);
    EXPECT_EQ(read, login);
    EXPECT_TRUE(Stored(ws, "PS").starts_with("v1:"));
    // An unreachable bus is an ordinary case and must not print a warning.
    EXPECT_EQ(noise, "");
}

} // namespace
} // namespace brendok
