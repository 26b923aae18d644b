// The window-test fixture itself. The fault_* functions each leave one fault behind; they
// run only in a child process of this test (TESS_GUICASE_CHILD set), which must then fail,
// name the fault, and end normally rather than crash.

#include "support/Gui.h"
#include "widgets/FileDialogs.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

using namespace tess;

// Plays two parts. The parent starts this same executable once for each data row, naming one
// fault_ function, and judges the exit code and output; the child runs that function under the
// same fixture.
class TestGuiCase : public QObject
{
    Q_OBJECT

    test::GuiCase gui;

    static bool isChild() { return qEnvironmentVariableIsSet("TESS_GUICASE_CHILD"); }

private Q_SLOTS:
    void init()
    {
        // The fault_ functions are ordinary test slots, so a plain run reaches them too and would
        // fail without this skip.
        if (QByteArray(QTest::currentTestFunction()).startsWith("fault_") && !isChild())
            QSKIP("runs in a child process");
        gui.init(test::GuiCase::NoDatabase);
    }
    void cleanup() { gui.cleanup(); }

    void faultsFailTheCaseAndNameWhatWasLeft_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("named"); // empty: the case passes
        QTest::newRow("nothing left") << QStringLiteral("fault_none") << QString();
        // The expected text holds class and object name, so the strings here must match the names
        // the fault_ functions set.
        QTest::newRow("window left open") << QStringLiteral(
            "fault_windowLeftOpen") << QStringLiteral("window left open: QWidget/strayWindow");
        QTest::newRow("modal dialog without handler")
            << QStringLiteral("fault_modalWithoutHandler")
            << QStringLiteral(
                   "unexpected modal dialog: QDialog/strayDialog with no handler queued");
        QTest::newRow("question without answer")
            << QStringLiteral("fault_questionWithoutAnswer")
            << QStringLiteral("unexpected message box: question \"Go on?\" with no answer queued");
        QTest::newRow("file dialog without name")
            << QStringLiteral("fault_fileDialogWithoutName")
            << QStringLiteral(
                   "unexpected file dialog: save dialog \"Export\" with no file name queued");
        QTest::newRow("missing control")
            << QStringLiteral("fault_missingControl")
            << QStringLiteral("no control \"txtNowhere\" of kind QLineEdit in QWidget/form");
    }

    void faultsFailTheCaseAndNameWhatWasLeft()
    {
        QFETCH(QString, function);
        QFETCH(QString, named);
        // Keeps a child from starting children of its own if it is run without a function name.
        if (isChild())
            QSKIP("the parent's check");
        QProcess p;
        // The environment given to the process replaces the inherited one, so the variable is
        // added to a full copy.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TESS_GUICASE_CHILD"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), { function });
        // A child that hangs, for instance in a dialog nobody closes, becomes a failure after a
        // minute.
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // Comes before the exit code, which means nothing after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        if (named.isEmpty()) {
            QVERIFY2(p.exitCode() == 0, qPrintable(out));
            return;
        }
        QVERIFY2(p.exitCode() != 0, qPrintable(out));
        // A non-zero code alone could have another cause; the output must show that this very
        // function failed.
        QVERIFY2(
            out.contains(QStringLiteral("FAIL!  : TestGuiCase::") + function), qPrintable(out));
        QVERIFY2(out.contains(named), qPrintable(out));
    }

    void fault_none()
    {
        // A window the test took on may stay open; queued answers used up leave nothing.
        gui.show(new QWidget);
        // Queued first, because question() needs its answer at the moment it is called.
        MsgBox::queueAnswer(true);
        QVERIFY(MsgBox::question(nullptr, QStringLiteral("Go on?")));
        QWidget form;
        auto *box = new QLineEdit(&form);
        box->setObjectName(QStringLiteral("txtHere"));
        QCOMPARE(TESS_CONTROL(QLineEdit, &form, "txtHere"), box);
    }

    void fault_windowLeftOpen()
    {
        // Has no parent and is not closed here, so it is still showing when cleanup() runs.
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("strayWindow"));
        w->show();
    }

    void fault_modalWithoutHandler()
    {
        QDialog d;
        d.setObjectName(QStringLiteral("strayDialog"));
        // Must come back although nobody closes the dialog; otherwise the child would run into the
        // parent's time limit.
        Modal::exec(&d);
    }

    void fault_questionWithoutAnswer() { MsgBox::question(nullptr, QStringLiteral("Go on?")); }

    void fault_fileDialogWithoutName()
    {
        FileDialogs::getSaveFileName(
            nullptr, QStringLiteral("Export"), QStringLiteral("(*.xls)"), QStringLiteral("xls"));
    }

    void fault_missingControl()
    {
        QWidget form;
        form.setObjectName(QStringLiteral("form"));
        // The result is used at once, so a missing control must not end in a call on a null
        // pointer: the parent demands a normal exit.
        TESS_CONTROL(QLineEdit, &form, "txtNowhere")->setText(QStringLiteral("x"));
    }
};

QTEST_MAIN(TestGuiCase)
#include "tst_guicase.moc"
