/*
 * Runs a separate probe program, INSTANCE_PROBE, as child processes to check the single-instance
 * slot. Each probe takes a slot key as its first argument and prints one line telling its fate:
 * "first" when it takes the slot, "second" when it hands over to a running copy (which then prints
 * "restored"), and "unanswered" when the holder does not reply. Each test picks a fresh key,
 * starts probes in order, reads their lines and kills the probes it started. main creates the
 * QCoreApplication before running the tests.
 */
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test uses a slot name of its own, so a running client is never disturbed.
QString FreshKey() { return "kx-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Starts the probe with the key and any extra arguments under the given environment. A failed
// start is a non-fatal failure and the process is still returned, so later reads simply time out.
std::unique_ptr<QProcess> Start(const QString& key,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
    const QStringList& more = {})
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->start(INSTANCE_PROBE, QStringList {key} + more);
    EXPECT_TRUE(p->waitForStarted(5000));
    return p;
}

QByteArray ReadLine(QProcess& p)
{
    // Waits for output only when no whole line is buffered yet, up to 5 seconds; readLine may then
    // still give a partial or empty line, which the caller's comparison reports.
    if (!p.canReadLine())
        p.waitForReadyRead(5000);
    return p.readLine().trimmed();
}

void Stop(QProcess& p)
{
    // kill rather than terminate, so the probe gets no chance to clean up, which the crash test
    // relies on.
    p.kill();
    p.waitForFinished(5000);
}

} // namespace

TEST(InstanceSlotTest, SecondStartRestoresTheFirstAndEnds)
{
    const QString key = FreshKey();
    auto first = Start(key);
    ASSERT_EQ(ReadLine(*first), "first");

    // The second probe must exit by itself, with code 0, after handing over to the first.
    auto second = Start(key);
    ASSERT_TRUE(second->waitForFinished(5000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(second->readAllStandardOutput().trimmed(), "second");
    EXPECT_EQ(ReadLine(*first), "restored");
    Stop(*first);
}

TEST(InstanceSlotTest, SlotLeftByACrashedCopyIsTakenOver)
{
    const QString key = FreshKey();
    auto crashed = Start(key);
    ASSERT_EQ(ReadLine(*crashed), "first");
    Stop(*crashed); // SIGKILL: the socket name stays behind

    // The name the killed probe left behind must not make the next probe believe a copy is
    // running.
    auto next = Start(key);
    EXPECT_EQ(ReadLine(*next), "first");
    auto another = Start(key);
    ASSERT_TRUE(another->waitForFinished(5000));
    EXPECT_EQ(another->readAllStandardOutput().trimmed(), "second");
    Stop(*next);
}

// The slot belongs to the desktop session: its runtime folder, or without one its display.
TEST(InstanceSlotTest, EachSessionOfTheUserRunsACopyOfItsOwn)
{
    QTemporaryDir runtimeA, runtimeB, tmp;
    ASSERT_TRUE(runtimeA.isValid() && runtimeB.isValid() && tmp.isValid());
    // Each case starts two probes, one per environment, and oneCopy tells whether they share a
    // slot. In the last case, a runtime folder that does not exist counts as none, so the display
    // decides.
    const struct {
        const char* what;
        QString runtime1, display1, runtime2, display2;
        bool oneCopy;
    } cases[] = {
        {"one session, two displays", runtimeA.path(), ":1", runtimeA.path(), ":2", true},
        {"two sessions, one display", runtimeA.path(), ":1", runtimeB.path(), ":1", false},
        {"no runtime folder, one display", "", ":1", "", ":1", true},
        {"no runtime folder, two displays", "", ":1", "", ":2", false},
        {"a runtime folder that is not there", "/nonexistent/run", ":1", "", ":1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto session = [&](const QString& runtime, const QString& display) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // WAYLAND_DISPLAY is dropped and TMPDIR is shared, so only the runtime folder and
            // DISPLAY can tell the two sessions apart.
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            if (!runtime.isEmpty())
                env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
            env.insert(QStringLiteral("DISPLAY"), display);
            env.insert(QStringLiteral("TMPDIR"), tmp.path());
            return env;
        };
        const QString key = FreshKey();
        auto first = Start(key, session(c.runtime1, c.display1));
        ASSERT_EQ(ReadLine(*first), "first");
        auto second = Start(key, session(c.runtime2, c.display2));
        if (c.oneCopy) {
            ASSERT_TRUE(second->waitForFinished(5000));
            EXPECT_EQ(second->readAllStandardOutput().trimmed(), "second");
            EXPECT_EQ(ReadLine(*first), "restored");
        } else {
            EXPECT_EQ(ReadLine(*second), "first");
        }
        // Both probes are killed before the next case, including one that already exited.
        Stop(*second);
        Stop(*first);
    }
}

// A copy that holds the slot but does not answer is not taken for a raised one.
TEST(InstanceSlotTest, RunningCopyThatDoesNotAnswerIsReported)
{
    const QString key = FreshKey();
    // The extra argument deaf makes this probe take the slot and never answer.
    auto deaf = Start(key, QProcessEnvironment::systemEnvironment(), {QStringLiteral("deaf")});
    ASSERT_EQ(ReadLine(*deaf), "first");
    auto second = Start(key);
    // Ten seconds, twice the other waits, leaves room for the second probe to wait for an answer
    // that never comes.
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->readAllStandardOutput().trimmed(), "unanswered");
    Stop(*deaf);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
