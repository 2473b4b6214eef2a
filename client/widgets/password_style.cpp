#include "widgets/password_style.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>

namespace kx {
namespace {

class StarPasswordStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void ShowPasswordAsStars(QLineEdit* field)
{
    // One style for every password field of the run, made on first use and owned by the
    // application.
    static QPointer<StarPasswordStyle> style;
    if (!style) {
        style = new StarPasswordStyle(QApplication::style()->name());
        style->setParent(QCoreApplication::instance());
    }
    field->setEchoMode(QLineEdit::Password);
    field->setStyle(style);
}

} // namespace kx
