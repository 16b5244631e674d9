#pragma once

#include <QString>

namespace orb {

// Passwords are kept only as Argon2id hashes; the text a user types is checked here, in the
// program, never in SQL.
class PasswordHash {
public:
    // How much time and memory a hash costs. The program hashes at Interactive; Minimum is for
    // fixtures that make many users. The stored string names its own limits, so verify()
    // follows whichever was used.
    enum class Cost { Interactive, Minimum };

    // A new salted hash of the password (ASCII, self-describing, fits a text column).
    static QString hash(const QString& password, Cost cost = Cost::Interactive);
    // True when the password is the one the stored hash was made from. A stored value that is
    // not a hash of ours never matches.
    static bool verify(const QString& storedHash, const QString& password);
    // True when the stored value looks like a hash of ours.
    static bool isHash(const QString& stored);
};

} // namespace orb
