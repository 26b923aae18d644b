#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tess {

class DbConn;

// The dossier's print commands as the windows offer them. `programDir` holds the settings
// (the maker line of the pages' header) and the files an export never replaces.
namespace DossierPrint {

// "打印...": the print dialog with its preview, on the printer's paper.
void print(QWidget *parent, DbConn &conn, const QString &programDir, const QString &empId);
// "导出PDF...": the target chooser, then the PDF with progress and Cancel.
void exportPdf(QWidget *parent, DbConn &conn, const QString &programDir, const QString &empId);

// "打印全部...": the dossiers of `empIds`, each from a new page, to a printer chosen in the
// print dialog, streamed page by page (no preview: a long list never waits in memory), with
// progress and Cancel.
void printAll(QWidget *parent, DbConn &conn, const QString &programDir, const QStringList &empIds);
// The same into one PDF; a cancelled PDF leaves no file.
void exportAllPdf(
    QWidget *parent, DbConn &conn, const QString &programDir, const QStringList &empIds);

} // namespace DossierPrint
} // namespace tess
