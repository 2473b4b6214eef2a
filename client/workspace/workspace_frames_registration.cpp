#include "workspace_frames_registration.h"

#include "frame_gzrz.h"
#include "frame_my_notice.h"
#include "frame_scj.h"
#include "frame_zxg.h"
#include "frm_note_add.h"
#include "page_host.h"

namespace kx {

void RegisterWorkspaceFrames(PageRegistry& pages)
{
    pages.Register(PageId::ZXG, [](PageHost& host, QWidget* parent) -> QWidget* {
        return new TframeZXG(host, parent);
    });
    pages.Register(PageId::MyNotice, [](PageHost& host, QWidget* parent) -> QWidget* {
        return new TframeMyNotice(host, parent);
    });
    pages.Register(PageId::SCJ, [](PageHost& host, QWidget* parent) -> QWidget* {
        return new TframeSCJ(host, parent);
    });
    pages.Register(PageId::GZRZ, [](PageHost& host, QWidget* parent) -> QWidget* {
        return new TframeGZRZ(host, parent);
    });
    pages.OnStarted([](PageHost& host) { CreateNoteDialog(host.MainWindow()); });
}

} // namespace kx
