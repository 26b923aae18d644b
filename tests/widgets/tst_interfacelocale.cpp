// The interface speaks Chinese on a system set to another language (the tests run in the C
// locale): the default locale, the calendars of the date boxes and Qt's file dialogs.

#include "support/Gui.h"
#include "widgets/DateBox.h"
#include "widgets/FileDialogs.h"
#include "widgets/InterfaceLocale.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tess;

// Nothing here switches the language: the test functions expect it to be in place already and look
// at the places it has to reach.
class TestInterfaceLocale : public QObject
{
    Q_OBJECT
    tess::test::GuiCase gui;

private Q_SLOTS:
    void init() { gui.init(tess::test::GuiCase::NoDatabase); }
    void cleanup() { gui.cleanup(); }

    void defaultIsChineseAndTheEnvironmentIsTheUsers()
    {
        QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
        QCOMPARE(QLocale::system().name(), QStringLiteral("zh_CN"));
        // What the run was started with is back for child programs.
        QCOMPARE(qgetenv("LC_ALL"), QByteArray("C.UTF-8"));
        // Child programs inherit the environment, so a value left in LC_TIME would reach them as
        // well.
        QVERIFY(!qEnvironmentVariableIsSet("LC_TIME"));
    }

    void calendarNamesMonthsAndDaysInChinese()
    {
        DateBox box;
        box.setDate(QDate(2026, 12, 25));
        // The calendar belongs to the QDateEdit inside the box. Qt returns null here when the
        // calendar popup is off, hence the check.
        QCalendarWidget *calendar = box.findChild<QDateEdit *>()->calendarWidget();
        QVERIFY(calendar);
        // The popup is not opened, so the page is set directly; the month button takes its text
        // from it.
        calendar->setCurrentPage(2026, 12);
        auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        QCOMPARE(month->text(), QStringLiteral("十二月"));
        // Qt counts weekdays from Monday, which is day 1.
        QCOMPARE(calendar->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
    }

    // Qt's own file dialog: its captions, the kind of a folder and the dates of the files.
    void fileDialogInChinese()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("子文件夹")));
        QFile f(dir.filePath(QStringLiteral("a.xls")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        QFileDialog dialog(nullptr, QStringLiteral("导出到Excel"), dir.path(),
            QStringLiteral("Microsoft Excel文件(*.xls);;所有文件(*.*)"));
        // A native dialog would have no Qt model or labels to look into.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setViewMode(QFileDialog::Detail);
        auto *model = dialog.findChild<QFileSystemModel *>();
        QVERIFY(model);
        // Created before show(), so that a signal sent while the dialog opens is counted.
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        dialog.show();
        // wait() sees only signals still to come, so the count is tested first.
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        // The second argument is the column: 2 is the type, 3 the date of change.
        const QModelIndex folder = model->index(dir.filePath(QStringLiteral("子文件夹")), 2);
        const QModelIndex file = model->index(dir.filePath(QStringLiteral("a.xls")), 3);
        // The model gathers file details in the background, so the cell may be empty at first.
        QTRY_VERIFY(!model->data(file).toString().isEmpty());
        QCOMPARE(model->data(folder).toString(), QStringLiteral("文件夹"));
        // Built from the file's own time with Chinese named outright, so the expected text does
        // not lean on the default locale under test.
        QCOMPARE(model->data(file).toString(),
            QLocale(QLocale::Chinese, QLocale::China)
                .toString(QFileInfo(f).lastModified(), QLocale::ShortFormat));
        QStringList headers;
        for (int c = 0; c < 4; ++c)
            headers << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({ "名称", "体积", "类型", "修改日期" }));
        auto *typeLabel = dialog.findChild<QLabel *>(QStringLiteral("fileTypeLabel"));
        QVERIFY(typeLabel);
        // Asks only that the English caption is gone and leaves the Chinese wording open.
        QVERIFY2(!typeLabel->text().contains(QLatin1String("Files of type")),
            qPrintable(typeLabel->text()));
        dialog.hide();
    }
};

QTEST_MAIN(TestInterfaceLocale)
#include "tst_interfacelocale.moc"
