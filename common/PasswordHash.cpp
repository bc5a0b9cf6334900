/*
 * Makes the stored text of a password and checks a typed password against a stored value. A value
 * is tried as an Argon2id string first, then as the PBKDF2 form, and is compared as plain text
 * only when neither reading fits. isStoredForm uses the same two readers as verify, so both sort a
 * text the same way. Each path that calls libsodium goes through sodiumReady first.
 */
#include "common/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QStringList>

#include <sodium.h>

#include <cstring>

namespace zd {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kPbkdf2HashBytes = 32;
const QByteArray kArgon2Prefix = QByteArrayLiteral("$argon2id$");

bool sodiumReady()
{
    // The static is set on the first call and kept, a failure included. sodium_init gives 1 when
    // the library was set up before, which counts as ready too.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// libsodium reads its strings from buffers of crypto_pwhash_STRBYTES bytes
// ending in a NUL; a longer text is no string of its.
bool argon2Buffer(const QString& value, char (&buffer)[crypto_pwhash_STRBYTES])
{
    // toLatin1 cannot carry every character, so the bytes are turned back and compared with the
    // text: a value altered on the way is refused. A size below the buffer's leaves room for the
    // ending NUL, which the zero fill supplies.
    const QByteArray bytes = value.toLatin1();
    if (!value.startsWith(QLatin1StringView(kArgon2Prefix)) || bytes.size() >= crypto_pwhash_STRBYTES
        || QString::fromLatin1(bytes) != value)
        return false;
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

// -1 for a text that is no well-formed Argon2id string, 1 when its limits
// are not today's, 0 otherwise.
int argon2State(const QString& value)
{
    char buffer[crypto_pwhash_STRBYTES];
    if (!sodiumReady() || !argon2Buffer(value, buffer))
        return -1;
    return crypto_pwhash_str_needs_rehash(buffer, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE);
}
// Bounds an iteration count read from a stored value, so that a damaged or
// planted row cannot make a login hang.
constexpr int kMaxIterations = 10000000;

// The decoded parts of a PBKDF2 value. parse fills it only after every check has passed, so it
// keeps its defaults when parse returns false.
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
    // toInt reads "+1000" as 1000, so the sign is refused separately.
    if (!ok || iterations < 1 || iterations > kMaxIterations || parts[1].startsWith(u'+'))
        return false;
    // Without this option the decoder skips characters that are not Base64, and a damaged salt or
    // hash would decode to other bytes instead of being refused.
    const auto options = QByteArray::AbortOnBase64DecodingErrors;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), options);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), options);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kPbkdf2HashBytes)
        return false;
    out.iterations = iterations;
    out.salt = salt.decoded;
    out.hash = hash.decoded;
    return true;
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kPbkdf2HashBytes);
}

// Compares without stopping at the first difference, so the time taken does
// not tell how much of a guess was right.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // The loop runs to the longer length with missing bytes read as 0. The difference in length is
    // noted in diff beforehand, or "ab" would equal "ab" followed by a zero byte.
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

QString PasswordHash::makeStored(const QString& password)
{
    char out[crypto_pwhash_STRBYTES];
    const QByteArray utf8 = password.toUtf8();
    // The length is passed along, so a password with a NUL inside is hashed whole.
    if (!sodiumReady()
        || crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                             crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
            != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString& typed, const QVariant& stored)
{
    if (stored.isNull())
        return typed.isEmpty();
    const QString value = stored.toString();
    char buffer[crypto_pwhash_STRBYTES];
    // argon2State fills only a buffer of its own, so the string is copied again here. State 1 is
    // verified as well, because the string carries the limits it was made with.
    if (argon2State(value) >= 0 && argon2Buffer(value, buffer)) {
        const QByteArray utf8 = typed.toUtf8();
        return crypto_pwhash_str_verify(buffer, utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
    }
    Parsed p;
    if (parse(value, p))
        return sameBytes(derive(typed, p.salt, p.iterations), p.hash);
    return sameBytes(typed.toUtf8(), value.toUtf8());
}

bool PasswordHash::isStoredForm(const QString& value)
{
    Parsed p;
    return argon2State(value) >= 0 || parse(value, p);
}

bool PasswordHash::needsUpgrade(const QVariant& stored)
{
    if (stored.isNull())
        return true;
    return argon2State(stored.toString()) != 0;
}

} // namespace zd
