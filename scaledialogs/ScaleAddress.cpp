#include "ScaleAddress.h"

#include "NormalizeIP.h"

#include <QRegularExpression>

namespace zd::kitlib {

std::optional<QString> CheckScaleAddress(const QString& text)
{
    // The whole text must be the address: NormalizeIP would quietly drop
    // whatever stands around it, and a scale must not be stored under a
    // text other than the one that reaches it.
    static const QRegularExpression dottedQuad(QStringLiteral("^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!dottedQuad.match(trimmed).hasMatch())
        return std::nullopt;
    const QString normalized =
        QString::fromStdString(zd::netutil::NormalizeIP(trimmed.toStdString()));
    const QStringList parts = normalized.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    for (const QString& part : parts) {
        // A run too long for any number keeps its figures and fails here.
        if (part.size() > 3 || part.toInt() > 255)
            return std::nullopt;
    }
    return normalized;
}

} // namespace zd::kitlib
