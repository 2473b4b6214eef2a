// The scrolling status line on a real X server (a private Xvfb started by this program): it
// stops while another window covers its window in full, goes on when that window goes or covers
// only part of it. The X server reports the covering; the offscreen platform cannot.

#include "widgets/marquee_label.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QtTest>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using kx::MarqueeLabel;

namespace {

// A private X server for the test; its display number is read from the pipe it writes to.
class PrivateXServer {
public:
    bool Start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], 3);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", "800x600x24",
                "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd reader {fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&reader, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return false;
        m_display = ":" + number;
        return true;
    }
    ~PrivateXServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

bool HasXvfb()
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir
            = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

} // namespace

class MarqueeCoverTest : public QObject {
    Q_OBJECT

private slots:
    void stopsWhileAnotherWindowCoversItsWindow()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("main"));
        auto* marquee = new MarqueeLabel(&window);
        marquee->setText(QStringLiteral("国内首款前瞻资讯平台"));
        (new QVBoxLayout(&window))->addWidget(marquee);
        window.setGeometry(100, 100, 300, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(marquee->isScrolling());

        // No window manager: windows go where they are put, the newest on top.
        QWidget part;
        part.setWindowTitle(QStringLiteral("part"));
        part.setGeometry(50, 50, 200, 200);
        part.show();
        QVERIFY(QTest::qWaitForWindowExposed(&part));
        QTest::qWait(200);
        QVERIFY(marquee->isScrolling());

        QWidget cover;
        cover.setWindowTitle(QStringLiteral("cover"));
        cover.setGeometry(50, 50, 500, 200);
        cover.show();
        QTRY_VERIFY(!marquee->isScrolling());

        cover.hide();
        QTRY_VERIFY(marquee->isScrolling());
    }
};

int main(int argc, char* argv[])
{
    if (!HasXvfb()) {
        std::printf("SKIP: Xvfb is not installed\n");
        return 0;
    }
    PrivateXServer server;
    if (!server.Start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", server.Display().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    MarqueeCoverTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "marquee_cover_test.moc"
