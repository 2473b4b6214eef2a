#pragma once
// What a service script answers: an HTTP status and a body (GB2312 text unless said otherwise).

#include <string>

namespace kx::standin {

struct ScriptReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=GB2312";

    static ScriptReply Text(std::string body) { return {200, std::move(body)}; }
    static ScriptReply Error(int status, std::string reason) { return {status, std::move(reason)}; }
};

} // namespace kx::standin
