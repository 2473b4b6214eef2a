#pragma once
// Registers the "个人理财" pages with the main window: 自选股 (TframeZXG), 我的提醒
// (TframeMyNotice), 我的收藏 (TframeSCJ) and 工作日志 (TframeGZRZ), and makes the note editor
// once the main window exists.

namespace kx {

class PageRegistry;

void RegisterWorkspaceFrames(PageRegistry& pages);

} // namespace kx
