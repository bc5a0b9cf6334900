/*
 * Turns addresses into text lines in the order given; empty addresses are skipped, so a list
 * without addresses gives an empty text.
 */
#include "keylayouts/model/ScaleListText.h"

#include "common/SqlHelpers.h"

namespace zd::padmap {

QString BuildScaleList(const QStringList& addresses)
{
    QString list;
    for (const QString& address : addresses) {
        if (address.isEmpty())
            continue;
        list += address + QLatin1Char(',') + QString::number(2000 + SqlHelpers::GetKeyNumber(address)) +
                QStringLiteral("\r\n");
    }
    return list;
}

} // namespace zd::padmap
