#include "workspace/workspace_frames_registration.h"

#include "core/page_host.h"
#include "workspace/frame_gzrz.h"
#include "workspace/frame_my_notice.h"
#include "workspace/frame_scj.h"
#include "workspace/frame_zxg.h"
#include "workspace/frm_note_add.h"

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
