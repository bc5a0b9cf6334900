#include "common/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace zd {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// Bounds an iteration count read from a stored value, so that a damaged or
// planted row cannot make a login hang.
constexpr int kMaxIterations = 10000000;

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString& value, Parsed& out)
{
    const QStringList parts = value.split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations || parts[1].startsWith(u'+'))
        return false;
    const auto options = QByteArray::AbortOnBase64DecodingErrors;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), options);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), options);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != PasswordHash::kHashBytes)
        return false;
    out.iterations = iterations;
    out.salt = salt.decoded;
    out.hash = hash.decoded;
    return true;
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, PasswordHash::kHashBytes);
}

// Compares without stopping at the first difference, so the time taken does
// not tell how much of a guess was right.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = qMax(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

} // namespace

QString PasswordHash::makeStored(const QString& password, int iterations)
{
    iterations = qBound(1, iterations, kMaxIterations);
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          kSaltBytes / int(sizeof(quint32)));
    const QByteArray hash = derive(password, salt, iterations);
    return kScheme + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64())
        + u'$' + QString::fromLatin1(hash.toBase64());
}

bool PasswordHash::verify(const QString& typed, const QVariant& stored)
{
    if (stored.isNull())
        return typed.isEmpty();
    const QString value = stored.toString();
    Parsed p;
    if (parse(value, p))
        return sameBytes(derive(typed, p.salt, p.iterations), p.hash);
    return sameBytes(typed.toUtf8(), value.toUtf8());
}

bool PasswordHash::isStoredForm(const QString& value)
{
    Parsed p;
    return parse(value, p);
}

bool PasswordHash::needsUpgrade(const QVariant& stored)
{
    if (stored.isNull())
        return true;
    Parsed p;
    if (!parse(stored.toString(), p))
        return true;
    return p.iterations < kIterations || p.salt.size() < kSaltBytes;
}

} // namespace zd
