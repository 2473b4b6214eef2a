#pragma once
// A real proxy server run for a test: a temporary folder with its configuration, the program
// started in its own process group on a free port of 127.0.0.1, a wait until it listens, and
// on Stop() (or destruction) the whole group ended and the folder removed. The concrete kinds
// (tinyproxy, danted, microsocks) only write their configuration and command line.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kx::test {

class ProxyProcess {
public:
    virtual ~ProxyProcess();
    ProxyProcess(const ProxyProcess&) = delete;
    ProxyProcess& operator=(const ProxyProcess&) = delete;

    // Starts the server and waits until it accepts connections. Throws std::runtime_error with
    // the program's own output when it cannot be started.
    void Start(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void Stop(); // also removes the temporary folder
    bool Running() const { return m_pid > 0; }

    const std::string& Host() const { return m_host; }
    int Port() const { return m_port; }

    // Everything the server wrote so far: its standard output and error and its log files.
    std::string Log() const;

protected:
    explicit ProxyProcess(std::string program);

    // Writes the configuration for `port` into Folder() and answers the arguments that
    // follow the program name.
    virtual std::vector<std::string> Arguments(int port) = 0;

    const std::string& Folder() const { return m_folder; }
    // Writes `text` to the file `name` in Folder() and answers its path.
    std::string WriteFile(const std::string& name, const std::string& text) const;

private:
    bool Launch(int port, std::chrono::milliseconds timeout, std::string& failure);
    void Kill();

    std::string m_program;
    std::string m_host = "127.0.0.1";
    std::string m_folder;
    int m_port = 0;
    pid_t m_pid = -1;
};

// Finds an installed program in PATH, /usr/sbin, /usr/bin, /sbin and /bin; empty when absent.
std::string FindProgram(const std::string& name);

} // namespace kx::test
