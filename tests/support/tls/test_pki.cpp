#include "test_pki.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace kx::testsupport {
namespace {

void Check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificates: ") + what);
}

void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    Check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `key` named `name`, signed by `issuerKey` (itself when issuer is null).
X509* MakeCertificate(const std::string& name, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
    long fromSeconds, long toSeconds, const std::string& altName)
{
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7F;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert), fromSeconds);
    X509_gmtime_adj(X509_getm_notAfter(cert), toSeconds);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_ASC,
        reinterpret_cast<const unsigned char*>("kestrix tests"), -1, -1, 0);
    const auto* common = reinterpret_cast<const unsigned char*>(name.c_str());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, common, -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject);
    X509* signer = issuer ? issuer : cert;
    AddExtension(cert, signer, NID_subject_key_identifier, "hash");
    if (issuer) {
        AddExtension(cert, signer, NID_authority_key_identifier, "keyid");
        AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert, signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert, signer, NID_subject_alt_name, altName);
    } else {
        AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    Check(X509_sign(cert, issuerKey, EVP_sha256()) > 0, "signature");
    return cert;
}

void WriteCertificate(const std::filesystem::path& file, X509* cert)
{
    FILE* out = std::fopen(file.c_str(), "w");
    Check(out && PEM_write_X509(out, cert) == 1, "cannot write a certificate");
    std::fclose(out);
}

void WriteKey(const std::filesystem::path& file, EVP_PKEY* key)
{
    FILE* out = std::fopen(file.c_str(), "w");
    Check(out && PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "cannot write a key");
    std::fclose(out);
}

bool IsAddress(const std::string& host)
{
    unsigned char buffer[16];
    return ::inet_pton(AF_INET, host.c_str(), buffer) == 1
        || ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

} // namespace

struct TestPki::Keys {
    EVP_PKEY* caKey = nullptr;
    X509* ca = nullptr;
};

TestPki::TestPki(const std::string& caName)
    : m_keys(new Keys)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kx-pki-XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr, "cannot make a temporary folder");
    m_folder = pattern;
    m_keys->caKey = EVP_EC_gen("P-256");
    Check(m_keys->caKey != nullptr, "key");
    m_keys->ca
        = MakeCertificate(caName, m_keys->caKey, nullptr, m_keys->caKey, -kDay, 365 * kDay, {});
    m_caFile = m_folder / "ca.pem";
    WriteCertificate(m_caFile, m_keys->ca);
}

TestPki::~TestPki()
{
    X509_free(m_keys->ca);
    EVP_PKEY_free(m_keys->caKey);
    delete m_keys;
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

TestPki::Issued TestPki::Issue(const std::string& host, long fromSeconds, long toSeconds)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    Check(key != nullptr, "key");
    X509* cert = MakeCertificate(host, key, m_keys->ca, m_keys->caKey, fromSeconds, toSeconds,
        (IsAddress(host) ? "IP:" : "DNS:") + host);
    const std::string stem = "server" + std::to_string(++m_issued);
    Issued issued {m_folder / (stem + ".pem"), m_folder / (stem + ".key")};
    WriteCertificate(issued.certificate, cert);
    WriteKey(issued.key, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return issued;
}

} // namespace kx::testsupport
