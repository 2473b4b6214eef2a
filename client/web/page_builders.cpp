/*
 * Writes the information page and the note page as GbString text through Lines. Lines appends its
 * parts to one buffer and ends every line in CR LF. Each builder chains its Line calls in document
 * order and hands the buffer over with Take. Title, body and the pictures prefix are copied in as
 * they are, with no escaping, so any markup they hold becomes part of the page.
 */
#include "web/page_builders.h"

#include <initializer_list>
#include <string>

namespace kx {

namespace {

// Both pages open with this XHTML Transitional doctype.
constexpr std::string_view kDocType
    = "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">";
constexpr std::string_view kCrLf = "\r\n";
// "宋体" in GB2312.
constexpr std::string_view kSongTi = "\xCB\xCE\xCC\xE5";
// "无标题文档" in GB2312.
constexpr std::string_view kUntitled = "\xCE\xDE\xB1\xEA\xCC\xE2\xCE\xC4\xB5\xB5";

// Builds text one line at a time. Line returns the builder so calls can chain, and Take moves the
// text out, so it is called once, last.
class Lines {
public:
    // Parts are joined with nothing between them; an empty list still writes a bare CR LF.
    Lines& Line(std::initializer_list<std::string_view> parts)
    {
        for (std::string_view part : parts)
            m_text += part;
        m_text += kCrLf;
        return *this;
    }
    // Lets a single piece be passed without braces by forwarding it to the list form.
    Lines& Line(std::string_view text) { return Line({text}); }
    GbString Take() { return std::move(m_text); }

private:
    GbString m_text;
};

} // namespace

// Lays out a banner at the top, the title and body inside #info, and three pictures in the bottom
// band. Each picture address is `pictures` followed by a file name, so with pictures "images/" the
// banner's src becomes "images/022.jpg".
GbString BuildInfoPage(std::string_view title, std::string_view body, std::string_view pictures)
{
    Lines page;
    page.Line(kDocType)
        .Line("<html>")
        .Line("<head>")
        .Line({"<title>", title, "</title>"})
        .Line("<meta http-equiv=\"content-type\" content=\"text/html; charset=gb2312\"/>")
        .Line("<link href=\"/css.css\" rel=stylesheet type=text/css/>")
        .Line("<style type=\"text/css\">")
        .Line("#top{")
        .Line("\twidth:100%;")
        .Line("\theight:60px;")
        .Line("}")
        .Line("#xxcenter{")
        .Line("\twidth:100%;")
        .Line("\theight:auto;")
        .Line("}")
        .Line("#left{")
        .Line("\twidth:100%;")
        .Line("\theight:auto;")
        .Line("\tbackground:#fff;")
        .Line("}")
        .Line("#bottom{")
        .Line("\twidth:100%;")
        .Line("\theight:196px;")
        .Line("}")
        .Line("#info{")
        .Line("\twidth:88%;")
        .Line("\theight:auto;")
        .Line("\t/*margin-left:5%;*/")
        .Line("\tpadding:10px 50px 0px 50px;")
        .Line("\tbox-sizing:border-box;")
        .Line({"\tfont-family:\"", kSongTi, "\";"})
        .Line("\tfont-size:14px;")
        .Line("\tline-height:1.4em;")
        .Line("\tletter-spacing:2px;")
        .Line("}")
        .Line("body {")
        .Line("\tmargin-top: 3px;")
        .Line("}")
        .Line("</style>")
        .Line("</head>")
        .Line("<body>")
        .Line({"<div id=\"top\"><img src=\"", pictures,
            "022.jpg\" width=\"100%\" height=\"60\"  /></div>"})
        .Line("<div id=\"left\">")
        .Line("<div id=\"info\">")
        .Line({"<h3 align=\"center\">", title, "</h3>"})
        .Line("&nbsp;&nbsp;")
        .Line(body)
        .Line("</div>")
        .Line("</div>")
        .Line("<div id=\"bottom\">")
        .Line({"<div><img src=\"", pictures, "011_01.jpg\" width=\"100%\" height=\"67\"  /></div>"})
        .Line({"<div><img src=\"", pictures, "011_02.jpg\" width=\"100%\" height=\"74\" /></div>"})
        .Line({"<div><img src=\"", pictures, "011_03.jpg\" width=\"100%\" height=\"85\"  /></div>"})
        .Line("</div>")
        .Line("<!--")
        .Line("<div style=\"width:100px; height:100px; background:url(images/222.jpg);\"></div>")
        .Line("-->")
        .Line("</body>")
        .Line("</html>");
    return page.Take();
}

// Puts the title in bold at 14px and the body after four non-breaking spaces at 12px. The title
// tag holds kUntitled, not `title`, and overflow-wrap:anywhere lets long words break inside the
// body.
GbString BuildNotePage(std::string_view title, std::string_view body)
{
    Lines page;
    page.Line(kDocType)
        .Line("<html xmlns=\"http://www.w3.org/1999/xhtml\">")
        .Line("<head>")
        .Line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />")
        .Line({"<title>", kUntitled, "</title>"})
        .Line("</head>")
        .Line("<style>")
        .Line("p{")
        .Line("text-indent:2em;")
        .Line("font-size:12px;")
        .Line("LINE-HEIGHT: 17px;")
        .Line("letter-spacing:1px;")
        .Line("margin-top:-5px;")
        .Line("}")
        .Line("</style>")
        .Line("<body style=\"margin:5px 5px 0px 5px;overflow-wrap:anywhere;\">")
        .Line({"<div align=\"left\" style=\"font-size:14px;\"><strong>", title, "</strong></div>"})
        .Line({"<div style=\"font-size:12px;\">&nbsp;&nbsp;&nbsp;&nbsp;", body, "</div>"})
        .Line("</body>")
        .Line("</html>");
    return page.Take();
}

} // namespace kx
