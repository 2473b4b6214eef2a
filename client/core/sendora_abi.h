#pragma once
// The entry point of the SMS assistant library dll/libSendora.so, as the client calls it.
// Arguments, first to last: the main window's handle (32 bits), the current command base as
// a NUL-terminated text, the user's uid, the 127-byte user record by value (passed on the
// stack, where it takes 128 bytes), and a reference to the shared HTTP client. The result is
// not used.

#include <cstdint>

extern "C" {

struct SendoraUserRecord {
    unsigned char bytes[127];
};
static_assert(sizeof(SendoraUserRecord) == 127);

typedef std::int32_t (*RunSendoraFunction)(std::uint32_t window, const char* commandBase,
    std::int32_t uid, SendoraUserRecord user, void* http);
}

#define KX_SENDORA_ENTRY "RunSendora"
