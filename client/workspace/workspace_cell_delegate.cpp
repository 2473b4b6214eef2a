#include "workspace/workspace_cell_delegate.h"

#include "grid/check_column.h"
#include "grid/check_images.h"
#include "grid/grid_look.h"
#include "grid/item_grid_view.h"
#include "grid/string_grid.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace kx {

namespace {
constexpr int kTextPadding = 2;
}

WorkspaceCellDelegate::WorkspaceCellDelegate(const WorkspaceGridLook& look, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_look(look)
{
}

void WorkspaceCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const auto* grid = qobject_cast<const StringGrid*>(index.model());
    if (!grid)
        return;
    const int col = index.column();
    const int row = grid->GridRow(index);
    const QRect rect = option.rect;
    const QRect textRect = rect.adjusted(kTextPadding, kTextPadding, -kTextPadding, -kTextPadding);
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setFont(option.font);
    painter->setPen(Qt::black);
    painter->fillRect(rect, (option.state & QStyle::State_Selected) ? kGridSelection
                                                                   : kGridBackground);
    switch (WorkspaceCellKind(*grid, m_look, col, row)) {
    case WorkspaceCell::Tick:
        DrawTickCell(*painter, rect, IsTicked(*grid, row));
        break;
    case WorkspaceCell::Header:
    case WorkspaceCell::Number:
        painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
        break;
    case WorkspaceCell::Wrapped:
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        break;
    case WorkspaceCell::Plain:
        painter->drawText(textRect,
                          Qt::AlignLeft | (m_look.bodyTopAligned ? Qt::AlignTop : Qt::AlignVCenter)
                              | Qt::TextSingleLine,
                          text);
        break;
    }
    painter->restore();
}

bool WorkspaceCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                      const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto* grid = qobject_cast<const StringGrid*>(index.model());
    if (!event || event->type() != QEvent::ToolTip || !grid || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const WorkspaceCell kind = WorkspaceCellKind(*grid, m_look, index.column(), grid->GridRow(index));
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect textRect =
        option.rect.adjusted(kTextPadding, kTextPadding, -kTextPadding, -kTextPadding);
    const QFontMetrics metrics(option.font);
    bool fits = true;
    if (kind == WorkspaceCell::Wrapped)
        fits = metrics.boundingRect(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
                   .height()
               <= textRect.height();
    else if (kind == WorkspaceCell::Plain)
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
