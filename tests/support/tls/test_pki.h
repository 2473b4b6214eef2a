#pragma once
// Certificates for TLS tests, made at test time with OpenSSL: a certificate authority of the
// test's own and server certificates it signs, written as PEM files into a temporary folder that
// goes with the object.
//
//   kx::testsupport::TestPki pki;
//   auto server = pki.Issue("127.3.4.5");            // valid now, for that address
//   auto expired = pki.Issue("127.3.4.5", -2 * kDay, -kDay);
//   // trust pki.CaFile() on the client side

#include <filesystem>
#include <string>

namespace kx::testsupport {

class TestPki {
public:
    static constexpr long kDay = 24 * 60 * 60;

    struct Issued {
        std::filesystem::path certificate; // the server certificate (PEM)
        std::filesystem::path key; // its private key (PEM)
    };

    explicit TestPki(const std::string& caName = "kestrix test CA");
    ~TestPki();
    TestPki(const TestPki&) = delete;
    TestPki& operator=(const TestPki&) = delete;

    // The authority's certificate (PEM), what a client is told to trust.
    const std::filesystem::path& CaFile() const { return m_caFile; }
    const std::filesystem::path& Folder() const { return m_folder; }

    // A server certificate for `host` (an IP address or a DNS name, in the subject alternative
    // name and the common name), valid from `fromSeconds` to `toSeconds` around now.
    Issued Issue(const std::string& host, long fromSeconds = -3600, long toSeconds = 30 * kDay);

private:
    struct Keys;
    std::filesystem::path m_folder;
    std::filesystem::path m_caFile;
    Keys* m_keys = nullptr;
    int m_issued = 0;
};

} // namespace kx::testsupport
