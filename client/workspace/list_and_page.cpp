#include "workspace/list_and_page.h"

#include "web/web_pane.h"
#include "widgets/tool_bar.h"

#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace kx {

namespace {
constexpr int kPageWidth = 550;
} // namespace

ListAndPage MakeListAndPage(QWidget* frame, int leftWidth)
{
    ListAndPage parts;
    parts.split = new QSplitter(Qt::Horizontal, frame);
    parts.split->setObjectName(QStringLiteral("pnlSplit"));
    parts.split->setChildrenCollapsible(false);
    parts.left = new QWidget(parts.split);
    parts.left->setObjectName(QStringLiteral("pnlLeft"));
    parts.leftColumn = new QVBoxLayout(parts.left);
    parts.leftColumn->setContentsMargins(0, 0, 0, 0);
    parts.leftColumn->setSpacing(0);
    parts.toolBar = MakeToolBar(parts.left, "bsSkinToolBar1");
    parts.leftColumn->addWidget(parts.toolBar);

    parts.page = new WebPane(parts.split);
    parts.page->setObjectName(QStringLiteral("Swb3"));
    parts.split->addWidget(parts.left);
    parts.split->addWidget(parts.page);
    parts.split->setStretchFactor(1, 1);
    parts.split->setSizes({leftWidth, kPageWidth});

    auto* root = new QVBoxLayout(frame);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(parts.split);
    return parts;
}

} // namespace kx
