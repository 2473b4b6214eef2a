#pragma once
// The text a browser's page shows, what a script of the client's own world finds in it, and
// whether the browser has drawn it, asked for as the tests need them. The page answers later, on
// the event loop; the answer goes to state the callback shares, so an answer that comes after
// the test stopped waiting writes nothing that is gone.

#include <QImage>
#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWidget>
#include <QtTest/QTest>

#include <memory>
#include <optional>

namespace kx::test {

// The page's text, or nothing when it did not answer within `timeoutMs`.
inline std::optional<QString> PageText(QWebEnginePage& page, int timeoutMs = 10000)
{
    auto answer = std::make_shared<std::optional<QString>>();
    page.toPlainText([answer](const QString& text) { *answer = text; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, timeoutMs))
        return std::nullopt;
    return **answer;
}

// What `script` gives in the client's own script world (pages run no script of their own), or
// an empty value when the page did not answer within `timeoutMs`.
inline QVariant Evaluate(QWebEnginePage& page, const QString& script, int timeoutMs = 10000)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    page.runJavaScript(script, QWebEngineScript::ApplicationWorld,
        [answer](const QVariant& value) { *answer = value; });
    (void)QTest::qWaitFor([&] { return answer->has_value(); }, timeoutMs);
    return answer->value_or(QVariant());
}

// Waits until the page's text contains `expected`, asking again after each answer; answers the
// last text seen.
inline QString WaitForPageText(QWebEnginePage& page, const QString& expected, int timeoutMs)
{
    struct Asked {
        QString text;
        bool pending = false;
    };
    auto asked = std::make_shared<Asked>();
    (void)QTest::qWaitFor(
        [&] {
            if (asked->text.contains(expected))
                return true;
            if (!asked->pending) {
                asked->pending = true;
                page.toPlainText([asked](const QString& text) {
                    asked->text = text;
                    asked->pending = false;
                });
            }
            return false;
        },
        timeoutMs);
    return asked->text;
}

// Whether the browser has drawn its page: its drawing surface shows more than one colour.
inline bool Drawn(QWebEngineView& view)
{
    if (!view.focusProxy())
        return false;
    const QImage picture
        = view.focusProxy()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != picture.pixel(0, 0))
                return true;
        }
    }
    return false;
}

} // namespace kx::test
