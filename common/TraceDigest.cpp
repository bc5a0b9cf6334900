/*
 * Builds the text of a record and hashes it; any change of padding, separator or date form changes
 * the digest, so digests stored earlier would no longer match.
 */
#include "common/TraceDigest.h"

#include "common/TextNumbers.h"
#include "platform/codepage.h"

#include <QCryptographicHash>

namespace zd {

QString TraceDigest::digestText(qint64 number, const QString& code, const QDate& date)
{
    // The sign stays outside the padding: 7 gives "0007" and -7 gives "-0007".
    const QString figures = QString::number(number < 0 ? -number : number).rightJustified(4, u'0');
    return (number < 0 ? u'-' + figures : figures) + u',' + TextNumbers::zeroPadded(code, 20) + u',' +
           date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TraceDigest::MD5(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(codepage::toAnsi(text), QCryptographicHash::Md5).toHex().toUpper());
}

} // namespace zd
