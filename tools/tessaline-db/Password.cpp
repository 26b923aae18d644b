#include "Password.h"

#include <QIODevice>

bool resolvePassword(const PasswordSources &s, QString *password, QString *usageError)
{
    if (s.optionSet && s.fromStdin) {
        *usageError = QStringLiteral("--password and --password-stdin exclude each other");
        return false;
    }
    if (s.optionSet) {
        *password = s.option;
        return true;
    }
    if (s.fromStdin) {
        if (!s.stdinDevice || !s.stdinDevice->isReadable()) {
            *usageError = QStringLiteral("--password-stdin: standard input cannot be read");
            return false;
        }
        QByteArray line = s.stdinDevice->readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        *password = QString::fromLocal8Bit(line);
        return true;
    }
    *password = s.variableSet ? s.variable : s.configFile;
    return true;
}
