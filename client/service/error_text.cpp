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
