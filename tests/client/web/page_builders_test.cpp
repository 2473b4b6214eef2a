// The two built pages, line for line.
#include "web/page_builders.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// The expected page in UTF-8 with "\n" line ends, as the client must write it in GB2312
// with CR LF.
GbString Expected(std::string utf8) { return ReplaceAll(Utf8ToGb(utf8), "\n", "\r\n"); }

// Builds the info page from a GB-encoded title and body and compares it whole against the expected
// text, so any change to markup, spacing, image names or line ends in the builder fails here.
TEST(PageBuilders, InfoPageLines)
{
    // The third argument is joined directly before each image file name, as the expected src
    // values show, so it must carry its own trailing slash.
    const GbString page
        = BuildInfoPage(Utf8ToGb("投资日历"), Utf8ToGb("正文<b>粗</b>"), "kxapp://program/images/");
    // The raw string keeps tabs, quotes and the commented-out style rule literally; its newline
    // after </html> is part of the page, and Expected turns every newline into CR LF.
    const std::string expected
        = R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html>
<head>
<title>投资日历</title>
<meta http-equiv="content-type" content="text/html; charset=gb2312"/>
<link href="/css.css" rel=stylesheet type=text/css/>
<style type="text/css">
#top{
	width:100%;
	height:60px;
}
#xxcenter{
	width:100%;
	height:auto;
}
#left{
	width:100%;
	height:auto;
	background:#fff;
}
#bottom{
	width:100%;
	height:196px;
}
#info{
	width:88%;
	height:auto;
	/*margin-left:5%;*/
	padding:10px 50px 0px 50px;
	box-sizing:border-box;
	font-family:"宋体";
	font-size:14px;
	line-height:1.4em;
	letter-spacing:2px;
}
body {
	margin-top: 3px;
}
</style>
</head>
<body>
<div id="top"><img src="kxapp://program/images/022.jpg" width="100%" height="60"  /></div>
<div id="left">
<div id="info">
<h3 align="center">投资日历</h3>
&nbsp;&nbsp;
正文<b>粗</b>
</div>
</div>
<div id="bottom">
<div><img src="kxapp://program/images/011_01.jpg" width="100%" height="67"  /></div>
<div><img src="kxapp://program/images/011_02.jpg" width="100%" height="74" /></div>
<div><img src="kxapp://program/images/011_03.jpg" width="100%" height="85"  /></div>
</div>
<!--
<div style="width:100px; height:100px; background:url(images/222.jpg);"></div>
-->
</body>
</html>
)";
    EXPECT_EQ(page, Expected(expected));
}

TEST(PageBuilders, InfoPageWithAnEmptyBodyKeepsBannerAndBand)
{
    // Plain ASCII arguments are passed without Utf8ToGb because ASCII bytes read the same in
    // GB2312.
    const GbString page = BuildInfoPage("t", "", "pictures/");
    // With an empty body the body still gets its own line, so the indent line is followed by an
    // empty line before </div>.
    EXPECT_NE(page.find("\r\n&nbsp;&nbsp;\r\n\r\n</div>\r\n"), GbString::npos);
    // The banner at the top and the last band image still use the given prefix when there is no
    // body text.
    EXPECT_NE(page.find("\"pictures/022.jpg\""), GbString::npos);
    EXPECT_NE(page.find("\"pictures/011_03.jpg\""), GbString::npos);
}

TEST(PageBuilders, NotePageLines)
{
    // The body is inserted unescaped after four non-breaking spaces, so the <p> markup passes
    // through as markup.
    const GbString page = BuildNotePage(Utf8ToGb("提醒"), Utf8ToGb("<p>到期</p>"));
    // The title element is fixed text; the title argument only appears inside the <strong> div.
    const std::string expected
        = R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html xmlns="http://www.w3.org/1999/xhtml">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gb2312" />
<title>无标题文档</title>
</head>
<style>
p{
text-indent:2em;
font-size:12px;
LINE-HEIGHT: 17px;
letter-spacing:1px;
margin-top:-5px;
}
</style>
<body style="margin:5px 5px 0px 5px;overflow-wrap:anywhere;">
<div align="left" style="font-size:14px;"><strong>提醒</strong></div>
<div style="font-size:12px;">&nbsp;&nbsp;&nbsp;&nbsp;<p>到期</p></div>
</body>
</html>
)";
    EXPECT_EQ(page, Expected(expected));
}

} // namespace
} // namespace kx
