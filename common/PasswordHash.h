#pragma once
// The stored form of the users' passwords: libsodium's Argon2id string
// (crypto_pwhash_str with the interactive limits), which names its own
// algorithm, limits and salt,
//   "$argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>".
// Values stored before are still read: the PBKDF2-HMAC-SHA256 form
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"
// and plain values kept from before hashing was in use; both are rewritten
// in the new form at the next successful login. Passwords enter the hash as
// UTF-8.
#include <QString>
#include <QVariant>

namespace zd {

class PasswordHash {
public:
    // The stored form of password with a fresh random salt. Every writer of a
    // password writes this, an empty password included. Empty only when the
    // system cannot give the memory the hash needs.
    static QString makeStored(const QString& password);

    // Whether the typed password matches the stored value: a value in one of
    // the stored forms by its hash; any other text (a value kept from before)
    // only when it equals the typed text exactly; a null value only an empty
    // typed password. Comparisons take the same time wherever the texts differ.
    static bool verify(const QString& typed, const QVariant& stored);

    // True when the text has one of the stored forms, well formed.
    static bool isStoredForm(const QString& value);

    // True when the value should be rewritten at the next successful login:
    // a null or plain value, the PBKDF2 form, or an Argon2id string of other
    // limits than today's.
    static bool needsUpgrade(const QVariant& stored);
};

} // namespace zd
