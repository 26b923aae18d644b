// The test seams in test mode: nothing waits for a user, every dialog is recorded, and
// whatever the test gave no answer for is listed as unexpected.

#include "core/AppExit.h"
#include "data/Error.h"
#include "widgets/FileDialogs.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QDialog>
#include <QTest>

using namespace tess;

// The four seams keep their recordings and queues in static state, so each test starts them afresh
// and resets them afterwards. Without that, an answer left in a queue would be taken by a later
// test.
class TestSeams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        MsgBox::startTest();
        Modal::startTest();
        FileDialogs::startTest();
        AppExit::startTest();
    }
    // QtTest calls this after each test function, also after one that failed part of the way
    // through.
    void cleanup()
    {
        MsgBox::reset();
        Modal::reset();
        FileDialogs::reset();
        AppExit::reset();
    }

    // Whatever a command throws stops at its guard: an Error shows its text, anything else a
    // text of the guard's own, and the program carries on.
    void nothingThrownGoesPastAGuard()
    {
        QWidget parent;
        QVERIFY(!guarded(&parent, [] { throw Error(QStringLiteral("文件坏了")); }));
        // An int is no std::exception, so the guard has to catch everything, not just a known base
        // class.
        QVERIFY(!guarded(&parent, [] { throw 42; }));
        QVERIFY(!guardedAs(&parent, QStringLiteral("不能保存"), [] { throw 42; }));
        QVERIFY(guarded(&parent, [] {}));
        // Four calls but three messages: the command that ran through made guarded return true and
        // showed nothing. The last text is the one handed to guardedAs, in place of the general
        // one.
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList({ QStringLiteral("文件坏了"), QStringLiteral("操作没有完成：程序内部出错"),
                QStringLiteral("不能保存") }));
    }

    void modalDialogWithoutHandlerIsRejectedWithoutALoop()
    {
        QDialog stray;
        stray.setObjectName(QStringLiteral("stray"));
        bool shown = false;
        // Watches for a Show event, which would betray a dialog that was opened and closed again
        // before exec returned; isVisible afterwards could not tell.
        struct Watch : QObject
        {
            bool *shown;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Show)
                    *shown = true;
                // False lets the event go on to the dialog, so watching changes nothing.
                return false;
            }
        } watch;
        // Set before the filter is installed, since the filter writes through this pointer.
        watch.shown = &shown;
        stray.installEventFilter(&watch);
        QCOMPARE(Modal::exec(&stray), int(QDialog::Rejected));
        QVERIFY(!shown);
        // An entry is the class name and the object name, which is why the dialogs here are given
        // names.
        QCOMPARE(Modal::unexpected(),
            QStringList { QStringLiteral("QDialog/stray with no handler queued") });

        // With handlers: each acts inside its dialog, in order, and the result comes back; a
        // dialog the handler leaves open is rejected.
        QDialog first, second;
        first.setObjectName(QStringLiteral("first"));
        second.setObjectName(QStringLiteral("second"));
        Modal::queueHandler([](QDialog *d) { d->accept(); });
        // This handler does not close its dialog, so exec must do it or the test would hang. Its
        // QVERIFY returns from the lambda only, and it shows that a dialog with a handler really
        // is opened, unlike the stray one.
        Modal::queueHandler([](QDialog *d) { QVERIFY(d->isVisible()); });
        QCOMPARE(Modal::pending(), 2);
        QCOMPARE(Modal::exec(&first), int(QDialog::Accepted));
        QCOMPARE(Modal::exec(&second), int(QDialog::Rejected));
        QVERIFY(!second.isVisible());
        QCOMPARE(Modal::pending(), 0);
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into more macro arguments.
        QCOMPARE(Modal::recorded(),
            (QStringList { QStringLiteral("QDialog/stray"), QStringLiteral("QDialog/first"),
                QStringLiteral("QDialog/second") }));
        // Still just the stray dialog: a dialog that had a handler is not unexpected, even when it
        // ends up rejected.
        QCOMPARE(Modal::unexpected().size(), 1);
    }

    void questionWithoutAnswerIsAnsweredNoAndListed()
    {
        MsgBox::warning(nullptr, QStringLiteral("w"));
        MsgBox::information(nullptr, QStringLiteral("i"));
        // Asked before anything is queued: the answer is no and the test runs on, so the miss
        // shows up only in unexpected().
        QCOMPARE(MsgBox::question(nullptr, QStringLiteral("q0")), false);
        // Answers are taken first in, first out, and queueAnswer adds behind those already
        // waiting: q1 gets true, q2 false and q3 true.
        MsgBox::queueAnswers({ true, false });
        MsgBox::queueAnswer(true);
        QCOMPARE(MsgBox::pending(), 3);
        QCOMPARE(MsgBox::question(nullptr, QStringLiteral("q1")), true);
        QCOMPARE(MsgBox::question(nullptr, QStringLiteral("q2")), false);
        QCOMPARE(MsgBox::question(nullptr, QStringLiteral("q3")), true);
        QCOMPARE(MsgBox::pending(), 0);
        QCOMPARE(MsgBox::recordedTexts(),
            (QStringList { QStringLiteral("w"), QStringLiteral("i"), QStringLiteral("q0"),
                QStringLiteral("q1"), QStringLiteral("q2"), QStringLiteral("q3") }));
        QCOMPARE(MsgBox::recorded().at(0).kind, MsgBox::Kind::Warning);
        QCOMPARE(MsgBox::recorded().at(1).kind, MsgBox::Kind::Information);
        QCOMPARE(MsgBox::recorded().at(2).kind, MsgBox::Kind::Question);
        // Warnings and information need no answer; only the unanswered question is listed.
        QCOMPARE(MsgBox::unexpected(),
            QStringList { QStringLiteral("question \"q0\" with no answer queued") });
        MsgBox::clearRecorded();
        QVERIFY(MsgBox::recorded().isEmpty());
    }

    void fileDialogsAreRecordedWithCaptionFilterAndSuffix()
    {
        // Save and open dialogs draw on the same queue: the save dialog takes the path and the
        // open dialog after it the empty name.
        FileDialogs::queueFileNames({ QStringLiteral("/tmp/a.xls"), QString() });
        QCOMPARE(FileDialogs::getSaveFileName(nullptr, QStringLiteral("导出"),
                     QStringLiteral("Excel 文件 (*.xls)"), QStringLiteral("xls")),
            QStringLiteral("/tmp/a.xls"));
        // An empty queued name is a cancelled dialog, which the test expected.
        QCOMPARE(FileDialogs::getOpenFileName(
                     nullptr, QStringLiteral("照片"), QStringLiteral("图片 (*.bmp *.jpg)")),
            QString());
        QVERIFY(FileDialogs::unexpected().isEmpty());
        // Nothing queued: cancelled, and listed.
        QCOMPARE(FileDialogs::getSaveFileName(nullptr, QStringLiteral("另存"),
                     QStringLiteral("(*.txt)"), QStringLiteral("txt")),
            QString());
        QCOMPARE(FileDialogs::unexpected(),
            QStringList { QStringLiteral("save dialog \"另存\" with no file name queued") });

        const QVector<FileDialogs::Shown> &r = FileDialogs::recorded();
        // All three dialogs are recorded, including the cancelled one and the one nothing was
        // queued for.
        QCOMPARE(r.size(), 3);
        QCOMPARE(r.at(0).mode, FileDialogs::Mode::Save);
        QCOMPARE(r.at(0).caption, QStringLiteral("导出"));
        QCOMPARE(r.at(0).filter, QStringLiteral("Excel 文件 (*.xls)"));
        QCOMPARE(r.at(0).defaultSuffix, QStringLiteral("xls"));
        QCOMPARE(r.at(1).mode, FileDialogs::Mode::Open);
        QCOMPARE(r.at(1).filter, QStringLiteral("图片 (*.bmp *.jpg)"));
        // getOpenFileName is given no suffix, so the recorded one stays empty.
        QCOMPARE(r.at(1).defaultSuffix, QString());
    }

    void exitIsRecordedAndResetForgetsEverything()
    {
        // In test mode exit records its code and returns; otherwise the second call would not be
        // reached.
        AppExit::exit(0);
        AppExit::exit(3);
        QCOMPARE(AppExit::recorded(), (QVector<int> { 0, 3 }));

        // Nothing is queued, so each of these three calls leaves both a recorded and an unexpected
        // entry for the resets to clear.
        MsgBox::question(nullptr, QStringLiteral("q"));
        QDialog d;
        Modal::exec(&d);
        FileDialogs::getOpenFileName(nullptr, QStringLiteral("c"), QString());
        // cleanup() will call the resets once more, so resetting twice has to be harmless. No
        // dialog may be opened after this point, as test mode is over.
        MsgBox::reset();
        Modal::reset();
        FileDialogs::reset();
        AppExit::reset();
        QVERIFY(!MsgBox::isTesting());
        QVERIFY(MsgBox::recorded().isEmpty() && MsgBox::unexpected().isEmpty());
        QVERIFY(Modal::recorded().isEmpty() && Modal::unexpected().isEmpty());
        QVERIFY(FileDialogs::recorded().isEmpty() && FileDialogs::unexpected().isEmpty());
        QVERIFY(AppExit::recorded().isEmpty());
    }
};

QTEST_MAIN(TestSeams)
#include "tst_seams.moc"
