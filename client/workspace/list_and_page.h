#pragma once
// The layout 自选股 and 我的收藏 share: a left pane of a fixed starting width holding a tool bar
// over the grids, and the chosen item's page beside it, taking what room is left.

class QSplitter;
class QToolBar;
class QVBoxLayout;
class QWidget;

namespace kx {

class WebPane;

struct ListAndPage {
    QSplitter* split = nullptr;
    QWidget* left = nullptr; // the pane of the tool bar and the grids
    QVBoxLayout* leftColumn = nullptr; // add the grids here, under the tool bar
    QToolBar* toolBar = nullptr;
    WebPane* page = nullptr;
};

// Builds the split into `frame` (filling it) and returns its parts, named as both frames name
// them (pnlSplit, pnlLeft, bsSkinToolBar1, Swb3); the caller adds its tool buttons to
// `toolBar` and its grids to `leftColumn`.
ListAndPage MakeListAndPage(QWidget* frame, int leftWidth);

} // namespace kx
