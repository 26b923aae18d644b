#pragma once

#include "core/Session.h"
#include "data/Import.h"
#include "data/RowSet.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QPlainTextEdit;
class QWidget;

namespace Ui {
class FrmImportReport;
}

namespace tess {

class RowSetModel;

namespace EmpImport {

// Files of more rows than this show a progress bar with Cancel while they are checked and
// written.
constexpr int kProgressRows = 2000;

// The "导入员工..." command: asks for a file, checks every row, asks before it creates the
// departments the file names that do not exist, and writes the employees in one transaction
// when no row is refused. The report (refused rows, warnings) is shown in a table the user
// can save as a spreadsheet. A text file that is not UTF-8 is read in the encoding the user
// chooses in FrmEncoding. Returns whether employees were written. Failures throw.
bool run(const Session &session, QWidget *parent);

} // namespace EmpImport

// Asks which encoding a text file is in: "编码" (cboEncoding) lists textEncodings(), and the
// preview (txtPreview) shows the file's first lines read in the encoding chosen.
class FrmEncoding : public QDialog
{
    Q_OBJECT

public:
    FrmEncoding(QWidget *parent, const QString &fileName);
    QString encoding() const;

private:
    void showPreview();

    QString m_fileName;
    QComboBox *m_encoding = nullptr;
    QPlainTextEdit *m_preview = nullptr;
};

// The report of an import: a summary line above a table of every refused row and warning
// ("行号", "列", "处理", "说明"), which "保存报告..." writes to a spreadsheet file.
class FrmImportReport : public QDialog
{
    Q_OBJECT

public:
    static void show(const Session &session, QWidget *parent, const Import::Result &result);
    ~FrmImportReport() override;

    RowSet &report() { return m_rows; }

private:
    FrmImportReport(const Session &session, QWidget *parent, const Import::Result &result);
    void save();

    Session m_session;
    std::unique_ptr<Ui::FrmImportReport> m_ui;
    RowSet m_rows;
    RowSetModel *m_model = nullptr;
};

} // namespace tess
