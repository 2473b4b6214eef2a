#pragma once
// Qt's own texts in Simplified Chinese: the file dialogs ("查看：", "文件名：", "保存"), the
// context menu of every text field ("撤销", "剪切", "复制", "粘贴"), the standard buttons. Both
// programs show nothing but Chinese, so they load Qt's Chinese catalogues whatever the
// desktop's language. Header only: kestrix and Pendrix each compile it, and Pendrix links
// nothing of kestrix.

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kx {

// Installs Qt's Chinese translations into the running application (call it once, after the
// application object is made). qt_zh_CN is Qt's catalogue of catalogues: it brings qtbase_zh_CN
// and the other modules' with it; without it qtbase_zh_CN alone is loaded. False when neither
// is there (package qt6-translations-l10n); Qt's texts then stay English.
inline bool InstallQtChineseTranslations()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qt_zh_CN"), folder)
        && !translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace kx
