#include "platform/PasswordHash.h"

#include "platform/Sodium.h"

#include <stdexcept>

namespace orb {

QString PasswordHash::hash(const QString& password, Cost cost)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    const bool interactive = cost == Cost::Interactive;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE
                                      : crypto_pwhash_OPSLIMIT_MIN,
                          interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE
                                      : crypto_pwhash_MEMLIMIT_MIN)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString& storedHash, const QString& password)
{
    if (!isHash(storedHash))
        return false;
    ensureSodium();
    const QByteArray stored = storedHash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size()))
        == 0;
}

bool PasswordHash::isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"))
        && stored.size() < int(crypto_pwhash_STRBYTES);
}

} // namespace orb
