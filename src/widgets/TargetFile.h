#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tess {

class DbConn;

// A check of a chosen file name before it is judged as a target: the text to show the user
// when the name cannot be used, empty when it can.
using TargetCheck = std::function<QString(const QString &file)>;

// Asks the user for a file to write (the save dialog with `caption`, `filter` and
// `defaultSuffix`), runs `check` on it when given, then judges it with checkExportTarget
// against the program's files in `programDir` and the database open on `conn`. A check's text or a
// refusal is shown as a warning; an existing file of the user's is replaced only after a
// question ("…，要替换它吗？" by default, or `replaceQuestion` with %1 for the reason).
// Returns the file to write, or an empty name when the user cancelled or the name was refused.
QString chooseTargetFile(QWidget *parent, const QString &caption, const QString &filter,
    const QString &defaultSuffix, const QString &programDir, DbConn &conn,
    const TargetCheck &check = {}, const QString &replaceQuestion = QString());

} // namespace tess
