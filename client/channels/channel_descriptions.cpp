#include "channels/channel_descriptions.h"

namespace kx {

ChannelDescription QzxxDescription()
{
    return {QStringLiteral("每月前瞻信息"),
        QStringLiteral("这里是VIP的专享空间，告诉您未来两到三个月里影响股价的《前瞻信息》，股价往往"
                       "因上市公司的新产能投产、新产品上市、畅销产品提价、行业或者地区政策即将发布"
                       "等因素而提前启动，主力资金也因此而提前布局。QuorvelVantelo致力于前瞻信息的"
                       "搜集整理，让您因预知未来而敢于提前布局，稳健获利！")};
}

ChannelDescription TzrlDescription()
{
    return {QStringLiteral("投资日历"),
        QStringLiteral(
            "《投资日历》是用日历的形式，向您传递未来一段时间将会影响股价的信息，其前瞻性资讯内容，"
            "短中长期跨度较大，能够帮助投资者更早的寻找布局的机遇，其特有的重组进展提示包含了影响短"
            "期股价波动的因素。该项内容可以与《前瞻信息》并列使用。")};
}

ChannelDescription CkzxDescription()
{
    return {QStringLiteral("参考资讯"),
        QStringLiteral("深入挖掘行业与个股的价值资讯，用资深投资人的视角，将影响股价的信息，简洁明"
                       "了的传递到您的手中")};
}

ChannelDescription JchgDescription()
{
    return {QStringLiteral("精彩回顾"),
        QStringLiteral(
            "该栏目能很直观的展示我们曾经发布的研报对后续股市精准预测作用，正如您亲眼所见，我们精心"
            "挑选的参考资讯中，其对于行业、个股的利好利空的指向是有非常大概率的正确率的。")};
}

} // namespace kx
