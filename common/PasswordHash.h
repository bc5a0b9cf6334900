#pragma once
// The stored form of the users' passwords: a salted PBKDF2-HMAC-SHA256 hash
// written as one self-describing text,
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>",
// so that a reader tells it apart from a plain value stored before hashing
// was in use. Passwords enter the hash as UTF-8.
#include <QString>
#include <QVariant>

namespace zd {

class PasswordHash {
public:
    static constexpr int kIterations = 100000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kHashBytes = 32;

    // The stored form of password with a fresh random salt. Every writer of a
    // password writes this, an empty password included.
    static QString makeStored(const QString& password, int iterations = kIterations);

    // Whether the typed password matches the stored value: a value in the
    // stored form by its hash; any other text (a value kept from before) only
    // when it equals the typed text exactly; a null value only an empty typed
    // password. Comparisons take the same time wherever the texts differ.
    static bool verify(const QString& typed, const QVariant& stored);

    // True when the text has the stored form (scheme, iteration count, salt
    // and hash all well formed).
    static bool isStoredForm(const QString& value);

    // True when the value should be rewritten at the next successful login:
    // a null or plain value, or a stored form weaker than today's.
    static bool needsUpgrade(const QVariant& stored);
};

} // namespace zd
