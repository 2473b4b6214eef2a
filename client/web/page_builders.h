#pragma once
// The two pages the client writes itself and shows in an embedded browser: the information
// page (a channel's description, with the banner and the bottom band) and the note page (the
// reminder tip). Title and body are GB2312; the body may hold HTML and goes in as it is. Every
// line ends in CR LF.

#include "text/gb_text.h"

#include <string_view>

namespace kx {

// `appDir` is the program folder, ending in '/'; the pictures below it are addressed as
// percent-encoded file URLs.
GbString BuildInfoPage(std::string_view title, std::string_view body, std::string_view appDir);
GbString BuildNotePage(std::string_view title, std::string_view body);

} // namespace kx
