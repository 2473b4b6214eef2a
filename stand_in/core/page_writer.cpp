/*
 * Builds each HTML page as a UTF-8 body. Wrap places it inside a shared head that names the GB2312
 * charset and links the style sheet under the content base, then converts the whole page to
 * GB2312. Item texts are escaped where they are inserted. Request texts are first converted from
 * GB2312 and then escaped, through FromRequest.
 */
#include "page_writer.h"

#include "gb_text.h"
#include "markup.h"

namespace kx::standin {
namespace {

// Request text is GB2312 from the client; anything that is not valid GBK is shown as U+FFFD.
std::string FromRequest(std::string_view gb) { return MarkupEscaped(GbToUtf8(gb)); }

} // namespace

std::string PageWriter::Wrap(std::string_view titleUtf8, std::string_view bodyUtf8) const
{
    std::string html
        = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n<title>";
    // The title goes in as given, so callers pass it already escaped, as ContentPage and StockPage
    // do.
    html += titleUtf8;
    html += "</title>\r\n<link href=\"" + m_contentBase
        + "/css.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
          "</head>\r\n<body>\r\n";
    html += bodyUtf8;
    html += "</body>\r\n</html>\r\n";
    // The conversion runs once, after all parts are joined, and must agree with the charset named
    // in the meta tag above.
    return Utf8ToGb(html);
}

std::string PageWriter::ContentPage(
    const DemoItem& item, const std::vector<std::string>& paragraphs) const
{
    std::string body = "<div class=\"page\">\r\n<div class=\"banner\"><img src=\"" + m_contentBase
        + "/images/banner.svg\" alt=\"\"></div>\r\n";
    body += "<h1>" + MarkupEscaped(item.title) + "</h1>\r\n";
    // The caption is a fixed UTF-8 text without markup, so it is appended unescaped; the formatted
    // time keeps only its first 16 characters.
    body += "<p class=\"meta\">" + std::string(DemoContent::CategoryOf(item.channel)) + "　"
        + FormatDateTime(item.time).substr(0, 16);
    if (!item.stockName.empty())
        body += "　" + MarkupEscaped(item.stockName) + "（" + MarkupEscaped(item.stockCode) + "）";
    body += "</p>\r\n";
    for (const auto& p : paragraphs)
        body += "<p>" + MarkupEscaped(p) + "</p>\r\n";
    body += "</div>\r\n";
    return Wrap(MarkupEscaped(item.title), body);
}

std::string PageWriter::ServicePage(const CivilDate& today) const
{
    static constexpr const char* kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
    std::string body = "<div class=\"service\">" + std::to_string(today.month) + "月"
        + std::to_string(today.day) + "日 星期" + kWeekdays[Weekday(DaysFromCivil(today))]
        + "　资讯已更新</div>\r\n";
    return Wrap("在线服务", body);
}

std::string PageWriter::SiteIndexPage() const
{
    std::string body = "<div class=\"page\">\r\n<div class=\"banner\"><img src=\"" + m_contentBase
        + "/images/banner.svg\" alt=\"\"></div>\r\n"
          "<h1>Quorvel 前瞻资讯平台</h1>\r\n"
          "<p>QuorvelVantelo "
          "是面向个人投资者的前瞻资讯软件：投资日历、参考资讯、每月前瞻信息与精彩回顾，"
          "配合自选股、提醒、收藏和工作日志，帮助您提前布局。</p>\r\n"
          "<p>本站点为资讯演示服务，页面与数据仅用于软件功能演示。</p>\r\n</div>\r\n";
    return Wrap("Quorvel官网", body);
}

std::string PageWriter::ForgotPasswordPage(std::string_view nameGb) const
{
    std::string body = "<div class=\"page\">\r\n<h1>找回密码</h1>\r\n";
    // With no name received, the page asks for one to be entered in the login window; otherwise
    // the converted, escaped name is shown.
    if (nameGb.empty())
        body += "<p>请在登录窗口输入用户名后再点击“忘记密码”。</p>\r\n";
    else
        body += "<p>用户名：<b>" + FromRequest(nameGb)
            + "</b></p>\r\n"
              "<p>"
              "为保护账户安全，密码只能由服务管理员重置。请联系客服，核实身份后我们会为您设置新密码"
              "。</p>\r\n";
    body += "</div>\r\n";
    return Wrap("找回密码", body);
}

std::string PageWriter::StockPage(std::string_view stockGb, const std::vector<ItemRow>& items) const
{
    // Converted and escaped once, then reused in both the heading and the title, so Wrap receives
    // escaped text.
    std::string stock = FromRequest(stockGb);
    std::string body = "<div class=\"page\">\r\n<h1>" + stock + " 相关资讯</h1>\r\n";
    // The list opens only when there are items, and the closing tag below uses the same test, so
    // an empty result has no empty list.
    if (items.empty())
        body += "<p>暂无相关资讯。</p>\r\n";
    else
        body += "<ul>\r\n";
    for (const auto& item : items) {
        // Type 0 maps to tzrl, type 1 to ckzx, and every other type to qzxx, so a link always
        // points into one of these three folders.
        const char* folder = item.type == 0 ? "tzrl" : item.type == 1 ? "ckzx" : "qzxx";
        // Links use the content base so they still resolve from pages served on the other port;
        // the date column keeps the first ten characters of the formatted time.
        body += "<li><a href=\"" + m_contentBase + "/content/html/" + folder + "/"
            + std::to_string(item.id) + ".html\">" + MarkupEscaped(item.title)
            + "</a> <span class=\"meta\">" + FormatDateTime(item.time).substr(0, 10)
            + "</span></li>\r\n";
    }
    if (!items.empty())
        body += "</ul>\r\n";
    body += "</div>\r\n";
    return Wrap(stock + " 相关资讯", body);
}

std::string PageWriter::NotFoundPage() const
{
    return Wrap("页面不存在",
        "<div class=\"page\"><h1>页面不存在</h1><p>您访问的页面不存在或已被删除。</p></div>\r\n");
}

std::string PageWriter::StyleSheet()
{
    return "body{margin:0;padding:0;background:#fff;color:#222;font-family:\"SimSun\",\"Noto Sans "
           "CJK SC\",serif;"
           "font-size:14px;line-height:1.6em;}\r\n"
           ".page{padding:10px 40px 20px 40px;}\r\n"
           ".banner img{width:100%;height:60px;}\r\n"
           "h1{font-size:20px;text-align:center;color:#9c1c19;margin:14px 0 6px 0;}\r\n"
           ".meta{color:#888;font-size:12px;text-align:center;}\r\n"
           "p{text-indent:2em;letter-spacing:1px;}\r\n"
           ".service{font-size:12px;line-height:28px;color:#9c1c19;white-space:nowrap;}\r\n"
           "a{color:#1a4f8b;}\r\n";
}

std::string PageWriter::BannerSvg()
{
    // The picture ContentPage and SiteIndexPage load from /images/banner.svg, a plain ASCII SVG
    // with a horizontal gradient.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"60\" viewBox=\"0 0 "
           "800 60\">"
           "<defs><linearGradient id=\"g\" x1=\"0\" x2=\"1\"><stop offset=\"0\" "
           "stop-color=\"#bb1c19\"/>"
           "<stop offset=\"1\" stop-color=\"#e8a33d\"/></linearGradient></defs>"
           "<rect width=\"800\" height=\"60\" fill=\"url(#g)\"/>"
           "<text x=\"24\" y=\"39\" font-family=\"sans-serif\" font-size=\"24\" "
           "fill=\"#fff\">Quorvel Vantelo</text>"
           "</svg>";
}

} // namespace kx::standin
