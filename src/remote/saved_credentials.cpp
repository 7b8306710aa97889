// Remembering the remote-backup login: MEMOPASS, and EM and PS kept protected.
#include "remote/saved_credentials.h"

#include "remote/secret_box.h"
#include "store/settings.h"
#include "store/workspace.h"
#include "text/code_page.h"

#include <array>
#include <optional>

namespace brendok {

namespace {

constexpr const char* kConst = "CONST";
constexpr std::array<const char*, 2> kValueKeys = {kRememberedEmailKey, kRememberedPasswordKey};

// The entry is named by the folder of the local settings file, so the login belongs to that
// folder; lexically_normal makes "a/./b" and "a/b" the same entry.
KeyringEntry EntryFor(const Workspace& ws, const char* key) {
    return {ws.localSettings().path().parent_path().lexically_normal().string(), key};
}

// Older versions wrote each byte as three decimal digits; the bytes are code page 1250 text,
// like the settings files. Bytes that page leaves without a character keep their number, as
// the settings files keep them.
std::optional<std::string> DecodeDecimalBytes(std::string_view digits) {
    // Example: "065066" gives codes 65 and 66, so "AB"; "0650" fails for its length and "300" for
    // exceeding a byte.
    if (digits.empty() || digits.size() % 3 != 0)
        return std::nullopt;
    std::string utf8;
    for (std::size_t i = 0; i < digits.size(); i += 3) {
        int code = 0;
        for (std::size_t j = i; j < i + 3; ++j) {
            if (digits[j] < '0' || digits[j] > '9')
                return std::nullopt;
            code = code * 10 + (digits[j] - '0');
        }
        if (code > 255)
            return std::nullopt;
        const char byte = static_cast<char>(code);
        std::string one;
        CodePage::windows1250().decode(std::string_view(&byte, 1), one);
        // These three bytes are U+FFFD, the replacement character. A code the decoder answers with
        // it is appended as the code point of the same number, so 129 would become U+0081.
        if (one == "\xEF\xBF\xBD")
            AppendUtf8(static_cast<char32_t>(code), utf8);
        else
            utf8 += one;
    }
    return utf8;
}

// The stored text itself tells how it was protected: the keyring marker, the sealed prefix, or
// otherwise the old decimal digits. A failure comes back as an empty string, as does an empty
// setting, so callers cannot tell a lost value from an empty one.
std::string OpenValue(const Workspace& ws, const char* key,
                      const CredentialProtection& protection) {
    const std::string stored = ReadLocalSetting(ws, kConst, key);
    std::optional<std::string> plain;
    if (stored == kKeyringMarker) {
        if (protection.keyring)
            plain = protection.keyring->lookup(EntryFor(ws, key));
    } else if (stored.starts_with(kSealedPrefix)) {
        if (const auto box = SecretBox::Open(protection.keyFolder))
            plain = box->open(key, stored);
    } else {
        plain = DecodeDecimalBytes(stored);
    }
    return plain.value_or(std::string());
}

// The text to write in place of `plain`, or nullopt when it could not be protected.
std::optional<std::string> ProtectValue(const Workspace& ws, const char* key,
                                        std::string_view plain,
                                        const CredentialProtection& protection,
                                        std::optional<SecretBox>& box) {
    // The marker is returned only after the keyring has taken the value; a missing or refusing
    // keyring leads to the sealed box instead.
    if (protection.keyring && protection.keyring->store(EntryFor(ws, key), plain))
        return std::string(kKeyringMarker);
    // The caller's box is filled on first need and reused for the second value, so with a working
    // keyring no box is opened or created.
    if (!box)
        box = SecretBox::OpenOrCreate(protection.keyFolder);
    if (!box)
        return std::nullopt;
    return box->seal(key, plain);
}

// Clears both places, since the settings may hold a marker or a sealed text, and the keyring may
// hold a value no setting refers to yet.
void RemoveValues(const Workspace& ws, const CredentialProtection& protection) {
    for (const char* key : kValueKeys) {
        ws.localSettings().remove(kConst, key);
        if (protection.keyring)
            protection.keyring->remove(EntryFor(ws, key));
    }
}

} // namespace

CredentialProtection CredentialProtection::ForUser(const Workspace& ws) {
    return {OpenSessionKeyring(), ws.paths().machineFolder};
}

bool RemembersCredentials(const Workspace& ws) {
    // Only the exact text "DA" counts; anything else means not remembered.
    return ReadDataSetting(ws, kConst, kRememberKey) == "DA";
}

RemoteCredentials ReadRememberedCredentials(const Workspace& ws) {
    return ReadRememberedCredentials(ws, CredentialProtection::ForUser(ws));
}

RemoteCredentials ReadRememberedCredentials(const Workspace& ws,
                                            const CredentialProtection& protection) {
    if (!RemembersCredentials(ws))
        return {};
    return {OpenValue(ws, kRememberedEmailKey, protection),
            OpenValue(ws, kRememberedPasswordKey, protection)};
}

bool RememberCredentials(const Workspace& ws, const RemoteCredentials& login) {
    return RememberCredentials(ws, login, CredentialProtection::ForUser(ws));
}

bool RememberCredentials(const Workspace& ws, const RemoteCredentials& login,
                         const CredentialProtection& protection) {
    WriteDataSetting(ws, kConst, kRememberKey, "DA");
    std::optional<SecretBox> box;
    const auto email = ProtectValue(ws, kRememberedEmailKey, login.email, protection, box);
    const auto password = ProtectValue(ws, kRememberedPasswordKey, login.password, protection, box);
    // Half a login is not kept: when one value could not be protected, the other is removed as
    // well, even if the keyring already took it.
    if (!email || !password) {
        RemoveValues(ws, protection);
        return false;
    }
    ws.localSettings().edit([&](IniDocument& doc) {
        doc.set(kConst, kRememberedEmailKey, *email);
        doc.set(kConst, kRememberedPasswordKey, *password);
    });
    return true;
}

void ForgetCredentials(const Workspace& ws) {
    ForgetCredentials(ws, CredentialProtection::ForUser(ws));
}

void ForgetCredentials(const Workspace& ws, const CredentialProtection& protection) {
    // The flag goes off first: ReadRememberedCredentials checks it before opening either value.
    WriteDataSetting(ws, kConst, kRememberKey, "NU");
    RemoveValues(ws, protection);
}

} // namespace brendok
