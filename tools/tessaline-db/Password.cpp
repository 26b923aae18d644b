/*
 * Picks the one password to use by a fixed order of sources, and stops with a message when the
 * choice is contradictory or standard input is unreadable.
 */
#include "Password.h"

#include <QCoreApplication>
#include <QIODevice>

bool resolvePassword(const PasswordSources &s, QString *password, QString *usageError)
{
    if (s.optionSet && s.fromStdin) {
        *usageError = QCoreApplication::translate(
            "SetupTool", "--password 和 --password-stdin 不能同时使用");
        return false;
    }
    if (s.optionSet) {
        *password = s.option;
        return true;
    }
    if (s.fromStdin) {
        if (!s.stdinDevice || !s.stdinDevice->isReadable()) {
            *usageError
                = QCoreApplication::translate("SetupTool", "--password-stdin：无法读取标准输入");
            return false;
        }
        QByteArray line = s.stdinDevice->readLine();
        // The line feed goes before the carriage return: "abc\r\n" ends as "abc", while spaces
        // stay part of the password.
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
