#pragma once
// The two pages the client writes itself and shows in an embedded browser: the information
// page (a channel's description, with the banner and the bottom band) and the note page (the
// reminder tip). Title and body are GB2312; the body may hold HTML and goes in as it is. Every
// line ends in CR LF.

#include "text/gb_text.h"

#include <string_view>

namespace kx {

// `pictures` is the address of the folder of the page's pictures, ending in '/' (the program
// scheme's "images/"); it goes in before each picture's name as it is.
GbString BuildInfoPage(std::string_view title, std::string_view body, std::string_view pictures);
GbString BuildNotePage(std::string_view title, std::string_view body);

} // namespace kx
