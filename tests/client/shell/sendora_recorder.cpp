// A stand-in for the SMS assistant library: RunSendora writes what it received to the file
// named by KX_SENDORA_RECORD, one "key=value" line each: the window handle, the command base,
// the uid, the address of the HTTP client, the 127 bytes of the user record in hexadecimal,
// and, read through the record's 32-bit references while the call lasts, every text with its
// length and reference count and every list's element count.

#include "core/sendora_abi.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::int32_t Int(const unsigned char* p)
{
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

const unsigned char* Ref(const unsigned char* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return reinterpret_cast<const unsigned char*>(static_cast<std::uintptr_t>(v));
}

void Text(std::FILE* f, const char* name, const unsigned char* record, int offset)
{
    const unsigned char* text = Ref(record + offset);
    if (!text) {
        std::fprintf(f, "%s=null\n", name);
        return;
    }
    const std::int32_t length = Int(text - 4);
    const std::int32_t refs = Int(text - 8);
    const bool terminated = text[length] == 0;
    std::fprintf(f, "%s=%.*s\n%s.length=%d\n%s.refs=%d\n%s.terminated=%d\n", name, length,
        reinterpret_cast<const char*>(text), name, length, name, refs, name, terminated ? 1 : 0);
}

void List(std::FILE* f, const char* name, const unsigned char* record, int offset)
{
    const unsigned char* first = Ref(record + offset);
    if (!first) {
        std::fprintf(f, "%s.count=0\n", name);
        return;
    }
    std::fprintf(f, "%s.count=%d\n%s.refs=%d\n", name, Int(first - 4), name, Int(first - 8));
}

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t RunSendora(std::uint32_t window,
    const char* commandBase, std::int32_t uid, SendoraUserRecord user, void* http)
{
    const char* path = std::getenv("KX_SENDORA_RECORD");
    if (!path)
        return 1;
    std::FILE* f = std::fopen(path, "w");
    if (!f)
        return 1;
    std::fprintf(f, "window=%u\ncommandBase=%s\nuid=%d\nhttp=%p\nblock=", window,
        commandBase ? commandBase : "(null)", uid, http);
    for (unsigned char b : user.bytes)
        std::fprintf(f, "%02x", b);
    std::fputc('\n', f);
    const unsigned char* r = user.bytes;
    Text(f, "userName", r, 4);
    Text(f, "password", r, 8);
    Text(f, "mobile", r, 16);
    Text(f, "region", r, 49);
    Text(f, "accountCode", r, 53);
    Text(f, "accountMark", r, 57);
    Text(f, "spareText", r, 69);
    List(f, "stockList", r, 73);
    List(f, "collectList", r, 77);
    List(f, "noticeList", r, 81);
    List(f, "searchList", r, 85);
    List(f, "connectParts", r, 114);
    List(f, "todoList", r, 118);
    List(f, "doneList", r, 122);
    // The first favourite's title, two references deep.
    if (const unsigned char* collect = Ref(r + 77))
        Text(f, "collect0.title", collect, 12);
    std::fclose(f);
    return 0;
}
