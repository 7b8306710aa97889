// Short secrets sealed under a per-user key file, for machines without a desktop keyring. The
// key is 32 random bytes in a file only its owner may read; a sealed value is "v1:" followed by
// the base64 of nonce | ciphertext | tag (AES-256-GCM), so a value sealed under another key, or
// changed by hand, is refused instead of being read as garbage.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brendok {

inline constexpr const char* kSecretKeyFile = "remote.key";
inline constexpr std::string_view kSealedPrefix = "v1:";

class SecretBox {
public:
    static constexpr std::size_t kKeySize = 32;

    // The key of kSecretKeyFile in `folder`; nullopt when there is none, or when the file is
    // refused: a symbolic link, not a regular file, not owned by this user, open to the group
    // or to others, or not exactly kKeySize bytes. A refused file is never replaced.
    static std::optional<SecretBox> Open(const std::filesystem::path& folder);
    // The same, but a missing key file (and folder) is first made: mode 0600, written whole
    // under a temporary name and then linked into place, so that a reader never sees half a
    // key and two programs starting together end up with one key.
    static std::optional<SecretBox> OpenOrCreate(const std::filesystem::path& folder);

    SecretBox(const SecretBox&) = delete;
    SecretBox& operator=(const SecretBox&) = delete;
    SecretBox(SecretBox&& other) noexcept;
    SecretBox& operator=(SecretBox&& other) noexcept;
    ~SecretBox();

    // `label` is bound to the value (authenticated, not stored): a value sealed for one
    // setting does not open as another. Throws std::runtime_error if the cipher fails.
    std::string seal(std::string_view label, std::string_view plain) const;
    // The plain text, or nullopt when `sealed` is not a value this key sealed with this label.
    std::optional<std::string> open(std::string_view label, std::string_view sealed) const;

private:
    explicit SecretBox(const std::array<unsigned char, kKeySize>& key);
    static std::optional<SecretBox> FromFolder(const std::filesystem::path& folder, bool create);

    std::array<unsigned char, kKeySize> m_key{};
};

} // namespace brendok
