#include "account/about_box.h"

#include "widgets/address_box.h"
#include "widgets/url_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx {

TAboutBox::TAboutBox(const QString& website, const QString& appDir, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_website(website)
{
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("关于我们"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* logo = new QLabel(this);
    const QPixmap icon(appDir + QStringLiteral("images/logo.png"));
    if (!icon.isNull())
        logo->setPixmap(icon.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setFixedSize(72, 72);
    logo->setAlignment(Qt::AlignCenter);

    auto* name = new QLabel(QStringLiteral("QuorvelVantelo软件 Ver2.0"), this);
    name->setObjectName(QStringLiteral("lblProduct"));
    name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #1f4e8c;"));
    auto* note = new QLabel(QStringLiteral("国内首款前瞻资讯平台"), this);
    note->setStyleSheet(QStringLiteral("color: #50596a;"));

    auto* link = new UrlLabel(QStringLiteral("Quorvel官网"), this);
    link->setObjectName(QStringLiteral("lblSite"));
    link->setUrl(website);
    auto* address = new QLabel(website, this);
    address->setObjectName(QStringLiteral("lblAddress"));
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(note);
    auto* linkRow = new QHBoxLayout;
    linkRow->addWidget(link);
    linkRow->addWidget(address);
    linkRow->addStretch();
    text->addLayout(linkRow);

    auto* top = new QHBoxLayout;
    top->addWidget(logo, 0, Qt::AlignTop);
    top->addLayout(text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 12);
    layout->addLayout(top);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(380, 150)));

    connect(link, &UrlLabel::clicked, this, [this] { LinkClick(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::LinkClick() { ui::OpenWebAddress(this, m_website); }

} // namespace kx
