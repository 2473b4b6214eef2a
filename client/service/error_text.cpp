#include "service/error_text.h"

#include "service/gb_qstring.h"
#include "service/reply_text.h"

namespace kx {

QString NetworkFailureText(HttpErrorKind kind)
{
    switch (kind) {
    case HttpErrorKind::Timeout:
        return QStringLiteral("连接超时");
    case HttpErrorKind::Unreachable:
        return QStringLiteral("无法连接服务器");
    case HttpErrorKind::Proxy:
        return QStringLiteral("代理服务器拒绝连接");
    case HttpErrorKind::Status:
        return QStringLiteral("服务器出错");
    case HttpErrorKind::TooLarge:
        return QStringLiteral("服务器回复过长");
    case HttpErrorKind::TlsUntrusted:
        return QStringLiteral("无法建立加密连接：服务器证书不受信任");
    case HttpErrorKind::TlsExpired:
        return QStringLiteral("无法建立加密连接：服务器证书已过期或尚未生效");
    case HttpErrorKind::TlsWrongName:
        return QStringLiteral("无法建立加密连接：服务器证书与服务器地址不符");
    case HttpErrorKind::TlsCaFile:
        return QStringLiteral("无法建立加密连接：无法读取证书文件（servicecafile）");
    case HttpErrorKind::TlsFailed:
        return QStringLiteral("无法建立加密连接：加密握手失败");
    case HttpErrorKind::Insecure:
        return QStringLiteral("已拒绝未加密的连接：服务器给出的地址不是加密地址（https）");
    case HttpErrorKind::Other:
        break;
    }
    return QStringLiteral("网络连接中断");
}

QString FailureSummary(const std::exception& error)
{
    if (const auto* failed = dynamic_cast<const HttpError*>(&error))
        return NetworkFailureText(failed->Kind());
    if (dynamic_cast<const ReplyFormatError*>(&error))
        return FromGb(error.what());
    return QString::fromUtf8(error.what());
}

QString ErrorText(const std::exception& error)
{
    const QString summary = FailureSummary(error);
    if (!dynamic_cast<const HttpError*>(&error) || !*error.what())
        return summary;
    return summary + QStringLiteral("。\n详细信息：") + QString::fromUtf8(error.what());
}

} // namespace kx
