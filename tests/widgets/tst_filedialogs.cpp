// The real save dialog: the filter the user chose decides the suffix of a typed name.

#include "support/Gui.h"
#include "widgets/FileDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tess;

// Covers the suffix rule from two sides: savedName() on plain strings with no dialog open, then a
// real QFileDialog driven through getSaveFileName(), which shows that the chosen filter reaches
// the rule.
class TestFileDialogs : public QObject
{
    Q_OBJECT
    tess::test::GuiCase gui;

    // The dialog test picks the .xlsx entry by its position, index 1, so the order must stay.
    const QString filter = QStringLiteral(
        "Microsoft Excel文件(*.xls);;Microsoft Excel 2007文件(*.xlsx);;所有文件(*.*)");

private Q_SLOTS:
    void init() { gui.init(tess::test::GuiCase::NoDatabase); }
    void cleanup() { gui.cleanup(); }

    void savedName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        QTest::newRow("bare, second filter") << "/d/a" << "Microsoft Excel 2007文件(*.xlsx)"
                                             << "/d/a.xlsx";
        QTest::newRow("bare, first filter") << "/d/a" << "Microsoft Excel文件(*.xls)"
                                            << "/d/a.xls";
        // This filter names no particular suffix, so a bare name gets the default one passed in,
        // xls.
        QTest::newRow("bare, all files") << "/d/a" << "所有文件(*.*)"
                                         << "/d/a.xls";
        // The suffix .xls is one the filter list offers, so it stays although .xlsx is chosen.
        QTest::newRow("offered suffix kept") << "/d/a.xls" << "Microsoft Excel 2007文件(*.xlsx)"
                                             << "/d/a.xls";
        // No filter offers .txt, so it counts as part of the name and the chosen suffix goes after
        // it.
        QTest::newRow("other suffix, a filter chosen") << "/d/a.txt" << "Microsoft Excel文件(*.xls)"
                                                       << "/d/a.txt.xls";
        QTest::newRow("other suffix, all files") << "/d/a.txt" << "所有文件(*.*)"
                                                 << "/d/a.txt";
        // The dot belongs to the folder d.x; the file name a has no suffix and receives one.
        QTest::newRow("dot in a folder name") << "/d.x/a" << "Microsoft Excel 2007文件(*.xlsx)"
                                              << "/d.x/a.xlsx";
    }
    void savedName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        QCOMPARE(FileDialogs::savedName(typed, filter, chosen, QStringLiteral("xls")), saved);
    }

    // Qt's own dialog, as a user works it: the .xlsx filter chosen, a bare name typed.
    void realDialogTakesTheChosenFiltersSuffix()
    {
        FileDialogs::reset(); // the real dialog, not the test seam
        QTemporaryDir dir;
        bool acted = false;
        // getSaveFileName() blocks until the dialog closes, so the user's steps are queued first
        // and run from the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!types || !name) {
                // Closes the dialog so that the blocked call returns; acted stays false and the
                // test fails instead of hanging.
                dialog->reject();
                return;
            }
            dialog->setDirectory(dir.path());
            types->setCurrentIndex(1);
            // QComboBox emits activated() only for a user's choice, not for setCurrentIndex(), and
            // the dialog changes its filter on that signal.
            Q_EMIT types->activated(1);
            name->setText(QStringLiteral("名单"));
            acted = true;
            // accept() is protected in QFileDialog, so it is called by name.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QString file = FileDialogs::getSaveFileName(
            nullptr, QStringLiteral("导出到Excel"), filter, QStringLiteral("xls"));
        QVERIFY(acted);
        QCOMPARE(file, QDir(dir.path()).filePath(QStringLiteral("名单.xlsx")));
        FileDialogs::startTest();
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
