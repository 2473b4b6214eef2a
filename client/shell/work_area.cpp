#include "shell/work_area.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kx {

namespace {

const char* const kTabNames[kPageCount] = {
    "TabFrameWelcome",
    "TabFrameQZXX",
    "TabFrameTZRL",
    "TabFrameCKZX",
    "TabFrameSearch",
    "TabFrameJCHG",
    "TabFrameZXG",
    "TabFrameMyNotice",
    "TabFrameGZRZ",
    "TabFrameSCJ",
};

QLabel* Placeholder(PageId page, QWidget* parent)
{
    QString name = WorkArea::CaptionSuffix(page);
    name.remove(QStringLiteral("--"));
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("placeholder"));
    label->setAlignment(Qt::AlignCenter);
    label->setText(page == PageId::Welcome ? QStringLiteral("欢迎使用QuorvelVantelo2.0")
                                           : QStringLiteral("“%1”栏目暂无内容").arg(name));
    label->setStyleSheet(QStringLiteral("color: #7a8699; font-size: 16px;"));
    return label;
}

} // namespace

WorkArea::WorkArea(PageRegistry& pages, PageHost& host, QWidget* parent)
    : QStackedWidget(parent)
    , m_pages(pages)
    , m_host(host)
{
    setObjectName(QStringLiteral("PgcWorkArea"));
    for (int i = 0; i < kPageCount; ++i) {
        auto* page = new QWidget(this);
        page->setObjectName(QString::fromLatin1(kTabNames[i]));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(Placeholder(static_cast<PageId>(i), page));
        m_pages_[i] = page;
        addWidget(page);
    }
    setCurrentIndex(static_cast<int>(PageId::Welcome));
}

QString WorkArea::CaptionSuffix(PageId page)
{
    switch (page) {
    case PageId::QZXX:
        return QStringLiteral("--前瞻信息");
    case PageId::TZRL:
        return QStringLiteral("--投资日历");
    case PageId::CKZX:
        return QStringLiteral("--参考资讯");
    case PageId::JCHG:
        return QStringLiteral("--精彩回顾");
    case PageId::Search:
        return QStringLiteral("--信息查询");
    case PageId::ZXG:
        return QStringLiteral("--自选股");
    case PageId::MyNotice:
        return QStringLiteral("--我的提醒");
    case PageId::SCJ:
        return QStringLiteral("--我的收藏");
    case PageId::GZRZ:
        return QStringLiteral("--工作日志");
    case PageId::Welcome:
        break;
    }
    return {};
}

QWidget* WorkArea::EnsureFrame(PageId page, bool& created)
{
    const int i = static_cast<int>(page);
    created = false;
    if (m_frames[i])
        return m_frames[i];
    const PageFactory* factory = m_pages.Find(page);
    if (!factory)
        return nullptr;
    QWidget* holder = m_pages_[i];
    QWidget* frame = (*factory)(m_host, holder);
    if (!frame)
        return nullptr;
    for (QLabel* placeholder :
        holder->findChildren<QLabel*>(QStringLiteral("placeholder"), Qt::FindDirectChildrenOnly))
        delete placeholder;
    holder->layout()->addWidget(frame);
    frame->show();
    m_frames[i] = frame;
    created = true;
    return frame;
}

QWidget* WorkArea::Open(PageId page, bool& created)
{
    QWidget* frame = EnsureFrame(page, created);
    setCurrentIndex(static_cast<int>(page));
    return frame;
}

QWidget* WorkArea::Frame(PageId page) const { return m_frames[static_cast<int>(page)]; }

PageId WorkArea::CurrentPage() const { return static_cast<PageId>(currentIndex()); }

} // namespace kx
