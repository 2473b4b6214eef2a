#pragma once
// The HTML pages of the content server and the web site, in GB2312, with the style sheet and the
// banner picture they share. Texts that come from a request are HTML-escaped.

#include "demo_content.h"
#include "records.h"

#include <string>
#include <string_view>
#include <vector>

namespace kx::standin {

class PageWriter {
public:
    // `contentBase` is the content server's address ("http://HOST:10021"), used for links
    // from pages of the other port.
    explicit PageWriter(std::string contentBase)
        : m_contentBase(std::move(contentBase))
    {
    }

    std::string ContentPage(const DemoItem& item, const std::vector<std::string>& paragraphs) const;
    // The small page shown in the client's main window.
    std::string ServicePage(const CivilDate& today) const;
    // The maker's site.
    std::string SiteIndexPage() const;
    // The forgotten-password page; `name` as received (GB2312).
    std::string ForgotPasswordPage(std::string_view nameGb) const;
    // A stock's recent and coming items; `stockGb` as received.
    std::string StockPage(std::string_view stockGb, const std::vector<ItemRow>& items) const;
    std::string NotFoundPage() const;

    static std::string StyleSheet();
    static std::string BannerSvg();

private:
    std::string Wrap(std::string_view titleUtf8, std::string_view bodyUtf8) const;

    std::string m_contentBase;
};

} // namespace kx::standin
