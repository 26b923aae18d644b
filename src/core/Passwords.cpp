#include "Passwords.h"

#include "data/Error.h"

#include <QCoreApplication>
#include <sodium.h>

namespace tess {

namespace {

void ensureSodium()
{
    static const int ready = sodium_init();
    if (ready < 0)
        throw Error(QCoreApplication::translate("tess::Passwords", "无法初始化密码库"));
}

} // namespace

bool isPasswordHash(const QString &stored)
{
    // Every password typed in the program has at most 20 characters, so only a stored text
    // longer than that, starting with a scheme name, is a hash.
    return stored.size() > 20 && stored.startsWith(QLatin1String("$argon2"));
}

QString HashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw Error(QCoreApplication::translate("tess::Passwords", "计算密码散列时内存不足"));
    return QString::fromLatin1(out);
}

PasswordCheck CheckPassword(const QString &stored, const QString &typed)
{
    PasswordCheck result;
    if (isPasswordHash(stored)) {
        ensureSodium();
        const QByteArray hash = stored.toLatin1();
        const QByteArray utf8 = typed.toUtf8();
        result.match
            = crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size()))
            == 0;
        return result;
    }
    result.match = stored == typed;
    result.legacy = result.match;
    return result;
}

} // namespace tess
