#include "access_log.h"

#include "log_masker.h"
#include "wall_clock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace kx::standin {

AccessLog::AccessLog(const std::filesystem::path& file)
    : m_file(file)
{
    m_fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
}

bool AccessLog::Reopen(std::string& error)
{
    const int fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + m_file.string() + ": " + std::strerror(errno);
        return false;
    }
    // dup2 swaps the file behind m_fd in one step, so writers never see a closed descriptor.
    const bool swapped = ::dup2(fd, m_fd) >= 0;
    if (!swapped)
        error = "cannot reopen " + m_file.string() + ": " + std::strerror(errno);
    ::close(fd);
    return swapped;
}

AccessLog::~AccessLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void AccessLog::Write(
    std::string_view address, std::string_view method, std::string_view rawTarget, int status)
{
    std::string line = FormatLogTime(NowWallTime());
    line += ' ';
    line += address.empty() ? std::string_view("-") : address;
    line += ' ';
    // The method comes from the request line: keep it to plain letters.
    for (char c : method.substr(0, 16))
        line += (c >= 'A' && c <= 'Z') ? c : '?';
    line += ' ';
    line += MaskTargetForLog(rawTarget.substr(0, 4096));
    line += ' ';
    line += std::to_string(status);
    line += '\n';
    // One write with O_APPEND keeps lines from different threads whole.
    ssize_t rc = ::write(m_fd, line.data(), line.size());
    (void)rc;
}

} // namespace kx::standin
