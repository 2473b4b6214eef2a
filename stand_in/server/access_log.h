#pragma once
// The access log "access.log" in the data folder: one line per request with the time, the
// client address, the method, the target (passwords masked, see log_masker.h) and the status.
// Reopen (on SIGHUP) starts a new file after logrotate has moved the old one away.

#include <filesystem>
#include <mutex>
#include <string_view>

namespace kx::standin {

class AccessLog {
public:
    // Opens the file for appending (created readable by its owner only); throws on failure.
    explicit AccessLog(const std::filesystem::path& file);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    // Opens the file's name again and writes on there from now on; a request being logged at
    // that moment lands whole in one of the two files. False (the old file stays) with `error`.
    bool Reopen(std::string& error);

    void Write(
        std::string_view address, std::string_view method, std::string_view rawTarget, int status);

private:
    std::filesystem::path m_file;
    int m_fd = -1;
};

} // namespace kx::standin
