/*
 * Hashes passwords with PBKDF2-HMAC-SHA256 through OpenSSL, checks them against stored texts, and
 * makes random hex and SHA-256 hex for tokens. Hash draws a fresh salt on every call, so two
 * hashes of one password differ. Verify reads the iteration count and salt back from the stored
 * text, so texts written with another count still verify.
 */
#include "password_hasher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <vector>

namespace kx::standin {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// The largest stored iteration count Verify accepts, which caps the work of one check.
constexpr int kMaxIterations = 10'000'000;

std::string ToHex(const unsigned char* data, std::size_t size)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += kHex[data[i] >> 4];
        out += kHex[data[i] & 15];
    }
    return out;
}

// Accepts lower-case digits only, as ToHex writes them; an odd length or any other character
// fails, while an empty text gives an empty vector and true.
bool FromHex(std::string_view hex, std::vector<unsigned char>& out)
{
    if (hex.size() % 2 != 0)
        return false;
    auto value = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

bool Derive(std::string_view password, const unsigned char* salt, std::size_t saltSize,
    int iterations, unsigned char* out, std::size_t outSize)
{
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt,
               static_cast<int>(saltSize), iterations, EVP_sha256(), static_cast<int>(outSize), out)
        == 1;
}

} // namespace

std::string PasswordHasher::Hash(std::string_view password) const
{
    unsigned char salt[kSaltBytes];
    if (RAND_bytes(salt, sizeof salt) != 1)
        throw std::runtime_error("random generator failed");
    unsigned char hash[kHashBytes];
    if (!Derive(password, salt, sizeof salt, m_iterations, hash, sizeof hash))
        throw std::runtime_error("password hashing failed");
    // With the default count this gives "pbkdf2-sha256$100000$" followed by 32 salt hex digits, a
    // '$' and 64 hash hex digits.
    return std::string(kScheme) + "$" + std::to_string(m_iterations) + "$"
        + ToHex(salt, sizeof salt) + "$" + ToHex(hash, sizeof hash);
}

bool PasswordHasher::Verify(std::string_view password, std::string_view stored)
{
    // scheme$iterations$salt$hash
    std::string_view parts[4];
    // Splits at the first three '$'; any further '$' stays in the hash part, and FromHex then
    // rejects it.
    for (int i = 0; i < 3; ++i) {
        std::size_t p = stored.find('$');
        if (p == std::string_view::npos)
            return false;
        parts[i] = stored.substr(0, p);
        stored.remove_prefix(p + 1);
    }
    parts[3] = stored;
    // Allowing at most eight digits keeps the sum below within int, since 99,999,999 fits; the
    // range check then rejects anything above ten million.
    if (parts[0] != kScheme || parts[1].empty() || parts[1].size() > 8)
        return false;
    int iterations = 0;
    for (char c : parts[1]) {
        if (c < '0' || c > '9')
            return false;
        iterations = iterations * 10 + (c - '0');
    }
    if (iterations < 1 || iterations > kMaxIterations)
        return false;
    std::vector<unsigned char> salt, expected;
    if (!FromHex(parts[2], salt) || !FromHex(parts[3], expected) || salt.empty()
        || expected.empty())
        return false;
    // The derived length follows the stored hash length, so the comparison covers every stored
    // byte.
    std::vector<unsigned char> actual(expected.size());
    if (!Derive(password, salt.data(), salt.size(), iterations, actual.data(), actual.size()))
        return false;
    // CRYPTO_memcmp takes the same time whichever bytes differ, so timing does not show how much
    // of the hash matched.
    return CRYPTO_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

std::string PasswordHasher::RandomHex(std::size_t bytes)
{
    std::vector<unsigned char> buf(bytes);
    if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1)
        throw std::runtime_error("random generator failed");
    return ToHex(buf.data(), buf.size());
}

std::string PasswordHasher::Sha256Hex(std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // size receives the digest length, 32 for SHA-256, which gives a result of 64 hex digits.
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("digest failed");
    return ToHex(digest, size);
}

} // namespace kx::standin
