/*
 * Opens addresses through the desktop and falls back to a modal box showing the address read-only
 * with a copy button. OpenWebAddress filters out non-web addresses and then calls OpenAddress. On
 * failure, OpenAddress calls ShowAddress, which in test mode records a message instead of running
 * the dialog.
 */
#include "widgets/address_box.h"

#include "platform/desktop_actions.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kx::ui {

AddressBox::AddressBox(const QString& address, QWidget* parent)
    : QDialog(parent)
    , m_address(new QLineEdit(address, this))
    , m_copy(new QPushButton(QStringLiteral("复制地址"), this))
{
    setObjectName(QStringLiteral("AddressBox"));
    setWindowTitle(QStringLiteral("提示"));
    setModal(true);
    m_address->setObjectName(QStringLiteral("edtAddress"));
    m_address->setReadOnly(true);
    m_address->setCursorPosition(0);
    // The field is wide enough for the whole address plus 16 pixels, capped at 900, so a longer
    // address scrolls inside the field.
    m_address->setMinimumWidth(qMin(m_address->fontMetrics().horizontalAdvance(address) + 16, 900));
    m_copy->setObjectName(QStringLiteral("btnCopy"));
    // With Close as the default button, Return in the dialog closes it rather than copying.
    m_copy->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_copy);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text(), this));
    layout->addWidget(m_address);
    layout->addLayout(buttons);
    // With a fixed size, the box takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_copy, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(m_address->text());
        m_address->selectAll();
        // Selecting the text and changing the button label show that the copy happened; the label
        // stays changed for the life of the box.
        m_copy->setText(QStringLiteral("已复制"));
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

QString AddressBox::Text() { return QStringLiteral("无法打开这个地址，请复制后在浏览器中打开："); }

void ShowAddress(QWidget* parent, const QString& address)
{
    if (TestMode()) {
        ShowMessage(parent, QStringLiteral("提示"),
            AddressBox::Text() + QLatin1Char('\n') + address, Icon::Information);
        return;
    }
    AddressBox box(address, parent);
    box.exec();
}

bool OpenAddress(QWidget* parent, const QUrl& url)
{
    if (desktop::OpenUrl(url))
        return true;
    // A local file is shown as its path; anything else is shown as its full URL text.
    ShowAddress(parent, url.isLocalFile() ? url.toLocalFile() : url.toString());
    return false;
}

bool OpenWebAddress(QWidget* parent, const QString& address)
{
    if (!desktop::IsWebAddress(address))
        return false;
    // The address is trimmed and parsed strictly. False is returned both for a non-web address and
    // for one the desktop could not open.
    return OpenAddress(parent, QUrl(address.trimmed(), QUrl::StrictMode));
}

} // namespace kx::ui
