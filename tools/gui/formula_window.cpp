#include "formula_window.h"

#include "pendrix_font.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <iterator>

namespace kx {

namespace {

const char* const kMemoLines[] = {
    "  股票的除权除息参考价的计算公式有两种，沪市、深市各不相同。 ",
    "",
    "  沪市： ",
    "",
    "  除权参考价＝（股权登记日收盘价＋配股价×配股率－派息率）／（1＋送股率＋配股率） ",
    "",
    "  （结果四舍五入至0．01元）。 ",
    "",
    "  "
    "例：某上市公司分配方案为每10股送3股，派2元现金，同时每10股配2股，配股价为5元，该股股权登记日收"
    "盘价为12元，则该股除权",
    "参考价为：（12＋0．2×5－0．2）／（1＋0．3＋0．2）＝8．53（元） ",
    "",
    "  深市： ",
    "",
    "  与沪市有所不同，其计算方式以市值为依据，其公式为： ",
    "",
    "  除权参考价＝（股权登记日总市值＋配股总数×配股价－派现金总额）／除权后总股本 ",
    "",
    "  （结果四舍五入至0．01元）。 ",
    "",
    "  其中： ",
    "",
    "  股权统计日总市值＝股权登记日收盘价×除权前总股本。 ",
    "",
    "  除权后总股本＝除权前总股本＋送股总数＋配股总数。 ",
    "",
    "  "
    "例：深市某上市公司总股本10000万股，流通股5000万股，股权登记日收盘价为10元，其分红配股方案为10"
    "送3股派2元配2股，共送出",
    "红股3000万股，派现金2000万元，由于国家股和法人股股东放弃配股，实际配股总数为1000万股，配股价为"
    "5元，则其除权参考价为： ",
    "",
    "  （10×10000＋1000×5－2000）／（10000＋3000＋1000）＝7．36（元）  ",
    "",
    "上市公司进行分红后，除去可享有分红、配股权利，在除权、除息日这一天会产生一个除权价或除息价，除"
    "权或除息价是在股权登记",
    "这一天收盘价基础上产生的，计算办法具体如下： "
    "除息价的计算办法为：除息价=股权登记日收盘价-每股所派现金。 除权价计算分为",
    "送股除权和配股除权。 送股除权价计算办法为：送股除权价=股权登记日收盘价/（1+送股比例） "
    "配股降权介计算方法为：配股除权价",
    "=（股权登记日收盘价+配股价×配股比例）/（1+配股比例） "
    "有送红、派息、配股的除权价计算方法为：除权阶=（收盘价+配股比例×配",
    "股价-每股所派现金）/（1+送股比例+配股比例） 注：除权、除息价均由交易所在除权日当天公布。 ",
    " ",
    "'",
};

} // namespace

TForm2::TForm2()
    : m_Memo1(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("  除权除息价格的计算"));
    setFont(PendrixFont());
    resize(kWidth, kHeight);
    // Closing this window only hides it; the program ends with the main window.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_Memo1->setObjectName(QStringLiteral("Memo1"));
    m_Memo1->setAccessibleName(QStringLiteral("除权除息价格的计算方法"));
    QPalette pal = m_Memo1->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, Qt::black);
        pal.setColor(group, QPalette::Text, Qt::yellow);
    }
    m_Memo1->setPalette(pal);
    m_Memo1->setPlainText(MemoLines().join(QLatin1Char('\n')));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Memo1);
}

QStringList TForm2::MemoLines()
{
    QStringList lines;
    lines.reserve(static_cast<int>(std::size(kMemoLines)));
    for (const char* line : kMemoLines)
        lines << QString::fromUtf8(line);
    return lines;
}

void TForm2::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Hidden by the program or by the close box, not minimised by the window system.
    if (!event->spontaneous())
        emit hidden();
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        hide();
    else
        QWidget::keyPressEvent(event);
}

} // namespace kx
