/*
 * A label that acts as a link. Its text colour switches with focus, and a left release inside it
 * or Space, Return or Enter emits clicked. An accessibility factory, installed on the first
 * construction, gives assistive tools a Link role whose press action calls click().
 */
#include "widgets/url_label.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

namespace kx {

namespace {

// What assistive technology sees of a UrlLabel: a link named by its text, with a press action.
class AccessibleUrlLabel final : public QAccessibleWidget {
public:
    explicit AccessibleUrlLabel(UrlLabel* label)
        : QAccessibleWidget(label, QAccessible::Link)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text t) const override
    {
        const auto* label = static_cast<const UrlLabel*>(widget());
        // An explicit accessible name wins; without one, the visible text names the link.
        if (t == QAccessible::Name && label->accessibleName().isEmpty())
            return label->text();
        // The value is the address, which stays empty until setUrl is called.
        if (t == QAccessible::Value)
            return label->url();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        // Press is listed first, ahead of the base widget's actions.
        return QStringList {pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            static_cast<UrlLabel*>(widget())->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* UrlLabelAccessible(const QString& className, QObject* object)
{
    // Matching goes by the meta-object class name, so only UrlLabel gets this interface. Returning
    // null lets other factories answer.
    if (className == QLatin1String("kx::UrlLabel") && object && object->isWidgetType())
        return new AccessibleUrlLabel(static_cast<UrlLabel*>(object));
    return nullptr;
}

} // namespace

UrlLabel::UrlLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    // The static initializer runs once per run, so the factory is never installed twice.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(UrlLabelAccessible);
        return true;
    }();
    (void)factoryInstalled;
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a click does not focus the link, so the focus colour appears only when it is
    // reached by keyboard.
    setFocusPolicy(Qt::TabFocus);
    // Font and palette rather than a style sheet, which would slow the first showing of the
    // login window. Only the underline and the text colour are set; the rest is inherited.
    QFont underlined;
    underlined.setUnderline(true);
    setFont(underlined);
    SetTextColour(kLinkColour);
}

void UrlLabel::SetTextColour(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void UrlLabel::focusInEvent(QFocusEvent* event)
{
    SetTextColour(kFocusColour);
    QLabel::focusInEvent(event);
}

void UrlLabel::focusOutEvent(QFocusEvent* event)
{
    SetTextColour(kLinkColour);
    QLabel::focusOutEvent(event);
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label cancels the click, as when the pointer is dragged off before
    // release.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void UrlLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        emit clicked();
        // These keys are consumed; all others go on to QLabel.
        return;
    }
    QLabel::keyPressEvent(event);
}

} // namespace kx
