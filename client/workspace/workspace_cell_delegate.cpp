#include "workspace/workspace_cell_delegate.h"

#include "grid/item_grid_view.h"
#include "grid/string_grid.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace kx {

namespace {
constexpr int kTextPadding = 2;
}

WorkspaceCellDelegate::WorkspaceCellDelegate(const WorkspaceGridLook& look, QObject* parent)
    : CellDelegate(Look{.textPadding = kTextPadding, .plainTopAligned = look.bodyTopAligned},
                   parent)
    , m_look(look)
{
}

CellKind WorkspaceCellDelegate::Kind(const StringGrid& grid, int col, int row) const
{
    return WorkspaceCellKind(grid, m_look, col, row);
}

bool WorkspaceCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                      const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto* grid = qobject_cast<const StringGrid*>(index.model());
    if (!event || event->type() != QEvent::ToolTip || !grid || !index.isValid())
        return CellDelegate::helpEvent(event, view, option, index);
    const CellKind kind = Kind(*grid, index.column(), grid->GridRow(index));
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect textRect = TextRect(option.rect);
    const QFontMetrics metrics(option.font);
    bool fits = true;
    if (kind == CellKind::Wrapped)
        fits = metrics.boundingRect(textRect, kWrappedFlags, text).height() <= textRect.height();
    else if (kind == CellKind::Plain)
        fits = metrics.horizontalAdvance(text) <= textRect.width() && !text.contains(QLatin1Char('\n'));
    if (text.isEmpty() || fits) {
        QToolTip::hideText();
        return true;
    }
    QString shown = text.toHtmlEscaped();
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("<br>")).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    QToolTip::showText(event->globalPos(), QStringLiteral("<p>") + shown + QStringLiteral("</p>"), view,
                       option.rect);
    return true;
}

ItemGridView* MakeWorkspaceGridView(StringGrid* grid, const WorkspaceGridLook& look,
                                    std::initializer_list<int> widths, QWidget* parent)
{
    PrepareWorkspaceGrid(*grid, widths);
    auto* view = new ItemGridView(grid, parent);
    view->setItemDelegate(new WorkspaceCellDelegate(look, view));
    return view;
}

} // namespace kx
