#include <QCoreApplication>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test uses a slot name of its own, so a running client is never disturbed.
QString FreshKey() { return "kx-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces); }

std::unique_ptr<QProcess> Start(const QString& key)
{
    auto p = std::make_unique<QProcess>();
    p->start(INSTANCE_PROBE, {key});
    EXPECT_TRUE(p->waitForStarted(5000));
    return p;
}

QByteArray ReadLine(QProcess& p)
{
    if (!p.canReadLine())
        p.waitForReadyRead(5000);
    return p.readLine().trimmed();
}

void Stop(QProcess& p)
{
    p.kill();
    p.waitForFinished(5000);
}

} // namespace

TEST(InstanceSlotTest, SecondStartRestoresTheFirstAndEnds)
{
    const QString key = FreshKey();
    auto first = Start(key);
    ASSERT_EQ(ReadLine(*first), "first");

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

    auto next = Start(key);
    EXPECT_EQ(ReadLine(*next), "first");
    auto another = Start(key);
    ASSERT_TRUE(another->waitForFinished(5000));
    EXPECT_EQ(another->readAllStandardOutput().trimmed(), "second");
    Stop(*next);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
