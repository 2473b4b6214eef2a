#include "workspace/workspace_frames_registration.h"

#include "core/page_host.h"
#include "workspace/favourites_frame.h"
#include "workspace/note_editor.h"
#include "workspace/reminders_frame.h"
#include "workspace/stocks_frame.h"
#include "workspace/work_log_frame.h"

namespace kx {

void RegisterWorkspaceFrames(PageRegistry& pages)
{
    pages.Register(PageId::ZXG,
        [](PageHost& host, QWidget* parent) -> QWidget* { return new TframeZXG(host, parent); });
    pages.Register(PageId::MyNotice, [](PageHost& host, QWidget* parent) -> QWidget* {
        return new TframeMyNotice(host, parent);
    });
    pages.Register(PageId::SCJ,
        [](PageHost& host, QWidget* parent) -> QWidget* { return new TframeSCJ(host, parent); });
    pages.Register(PageId::GZRZ,
        [](PageHost& host, QWidget* parent) -> QWidget* { return new TframeGZRZ(host, parent); });
    pages.OnStarted([](PageHost& host) { CreateNoteDialog(host.Session(), host.MainWindow()); });
}

} // namespace kx
