#pragma once

#include <QString>

class QIODevice;

// The environment variable the setup tool takes the database password from.
constexpr const char kPasswordVariable[] = "TESSALINE_DB_PASSWORD";

// Where the setup tool's database password comes from; the first that is given wins:
// --password (seen by every local user in the process list), --password-stdin (the first line
// of standard input, without its line end), the TESSALINE_DB_PASSWORD environment variable,
// and last the password of config.txt.
struct PasswordSources
{
    bool optionSet = false;
    QString option;
    bool fromStdin = false;
    QIODevice *stdinDevice = nullptr;
    bool variableSet = false;
    QString variable;
    QString configFile;
};

// The password, or false with `*usageError` set when --password and --password-stdin are both
// given or standard input cannot be read.
bool resolvePassword(const PasswordSources &sources, QString *password, QString *usageError);
