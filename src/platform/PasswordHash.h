#pragma once

#include <QString>

namespace orb {

// Passwords are kept only as Argon2id hashes; the text a user types is checked here, in the
// program, never in SQL.
class PasswordHash {
public:
    // A new salted hash of the password (ASCII, self-describing, fits a text column).
    static QString hash(const QString& password);
    // True when the password is the one the stored hash was made from. A stored value that is
    // not a hash of ours never matches.
    static bool verify(const QString& storedHash, const QString& password);
    // True when the stored value looks like a hash of ours.
    static bool isHash(const QString& stored);
};

} // namespace orb
