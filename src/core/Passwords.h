#pragma once

#include <QString>

namespace tess {

// A fresh Argon2id hash of `password` in libsodium's self-describing text form
// ("$argon2id$v=19$m=…,t=…,p=…$salt$digest"), always longer than 20 characters.
// Throws Error if libsodium cannot start or runs out of memory.
QString HashPassword(const QString &password);

struct PasswordCheck
{
    bool match = false;
    // The stored value was a plain password of the days before hashing; the caller
    // replaces it with a hash after a successful login.
    bool legacy = false;
};

// Compares a typed password with the stored value (NULL reads as empty text). A stored hash
// is verified with its own scheme and salt; anything else is an old plain value, compared
// exactly, letter case respected.
PasswordCheck CheckPassword(const QString &stored, const QString &typed);

// Whether a stored value is in the hashed form.
bool isPasswordHash(const QString &stored);

} // namespace tess
