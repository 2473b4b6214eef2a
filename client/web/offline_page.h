#pragma once
// Offline copies of the pages the browsers load from the service: the page as it shows, with
// its style sheets and its pictures written into it, so that the copy looks the same while the
// server that held them cannot be reached. The copy is made by the client's own script, in its
// own script world; the page's script setting does not matter.

#include <string>

class QWebEnginePage;

namespace kx {

// The largest picture (bytes of its data: address) and the most of all pictures that go into
// one copy; larger pictures are left as links.
constexpr int kCopyPictureLimit = 512 * 1024;
constexpr int kCopyPicturesLimit = 1024 * 1024; // a page set as HTML holds 2 MB at most

// Makes the copy of the page `page` shows and keeps it in ContentCache() under `address`.
void KeepOfflineCopy(QWebEnginePage* page, const std::string& address);

} // namespace kx
