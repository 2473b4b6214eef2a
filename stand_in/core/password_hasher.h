#pragma once
// Password storage and secret tokens. Passwords are kept as
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" (PBKDF2-HMAC-SHA256, 16-byte random salt,
// 32-byte hash); session tokens are 128 random bits from the system's CSPRNG and are stored
// only as their SHA-256.

#include <string>
#include <string_view>

namespace kx::standin {

class PasswordHasher {
public:
    static constexpr int kDefaultIterations = 100000;

    explicit PasswordHasher(int iterations = kDefaultIterations)
        : m_iterations(iterations)
    {
    }

    std::string Hash(std::string_view password) const;
    // Constant-time comparison; false for a stored text in any other form.
    static bool Verify(std::string_view password, std::string_view stored);

    // `bytes` random bytes from the CSPRNG as lower-case hex. Throws when the CSPRNG fails.
    static std::string RandomHex(std::size_t bytes);
    // Lower-case hex SHA-256 of a text.
    static std::string Sha256Hex(std::string_view text);

private:
    int m_iterations;
};

} // namespace kx::standin
