// The offline copy of a workspace list, against a recording server on loopback: a reply becomes
// the copy only once it has been read as its list, so that one that does not read (a captive
// portal's page, a cut-off list) leaves the last good list to stand in while the service is out
// of reach.
#include "core/client_state.h"
#include "core/offline_cache.h"
#include "core/workspace_list_copy.h"
#include "recording_server.h"
#include "service/reply_text.h"
#include "test_session.h"
#include "workspace/collect_list.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(WorkspaceListCopy, AReplyThatDoesNotReadLeavesTheLastGoodCopy)
{
    QTemporaryDir cache;
    SetContentCacheFolder(cache.filePath(QStringLiteral("kestrix")));
    test::RecordingServer server;
    server.Start();
    ClientState().commandBase = server.BaseUrl() + "/u/t/cmd.php?http=";
    ClientState().user.uid = 42;
    const ServiceCommand command = command::GetCollects(42, "2026-12-13");
    // As the favourites page loads: the reply is read, and kept once it has been.
    const auto load = [&](WorkspaceList& got) {
        got = FetchWorkspaceList(test::TestSession(), command);
        try {
            ReadCollects(got.reply, [](std::string_view) { return DateTime {}; });
        } catch (const ReplyFormatError&) {
            return false;
        }
        KeepOfflineCopy(got);
        return true;
    };
    const GbString good = "2080051^1^a^2026-12-13kong08:23:00|";
    server.SetReply({200, "OK", good, {}});
    WorkspaceList got;
    ASSERT_TRUE(load(got));

    for (const char* garbage : {"<html><body>portal</body></html>", "2080052^1^cut"}) {
        SCOPED_TRACE(garbage);
        server.SetReply({200, "OK", garbage, {}});
        EXPECT_FALSE(load(got));
        EXPECT_TRUE(got.fetched);
    }

    server.Stop();
    load(got);
    EXPECT_FALSE(got.fetched);
    EXPECT_FALSE(got.offlineSince.isEmpty());
    EXPECT_EQ(got.reply, good);
    SetContentCacheFolder(QStringLiteral("/proc/kx-no-cache"));
}

} // namespace
} // namespace kx
