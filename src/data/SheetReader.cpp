/*
 * Starts the reader program as a child process for each request and rebuilds its answer from the
 * bytes on its standard output. The functions that read a file differ in the arguments they pass
 * and in what they take from the result: cells gather in a SheetBuilder while the bytes arrive,
 * whereas sheet names and preview lines are kept by the returned Reader. runReader throws for a
 * refusal, a crash or an incomplete answer, so the code after it works on a complete one.
 */
#include "SheetReader.h"

#include "SheetParse.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStringDecoder>

#include <sys/prctl.h>
#include <sys/resource.h>

#include <csignal>

namespace tess {

namespace {

ReaderSetup &setupHeld()
{
    static ReaderSetup setup;
    return setup;
}

QString readerFailed()
{
    return QCoreApplication::translate("SheetReader", "这个文件无法读取（读取程序异常退出）");
}

// Runs the reader program on `arguments` and feeds what it sends to `sink`. The program runs
// with limits on its address space and processor time, makes no core file and dies with
// the program that started it; it is ended as soon as `sink` refuses a cell (the budget), the
// caller cancels, or it runs longer than kReaderSeconds.
SheetWire::Reader runReader(const QStringList &arguments, SheetSink &sink,
    const std::function<bool(qint64)> &progress, const std::function<qint64()> &cells)
{
    const QString program = sheetReaderProgram();
    if (!QFileInfo(program).isExecutable())
        throw Error(QCoreApplication::translate("SheetReader", "找不到读取电子表格的程序 %1")
                        .arg(QDir::toNativeSeparators(program)));
    QProcess p;
    p.setProgram(program);
    // The reader writes its refusals in the language of the interface, whose locale is the
    // default one.
    p.setArguments(QStringList { QStringLiteral("--language"), QLocale().name() } + arguments);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    const rlim_t memoryBytes = rlim_t(readerSetup().memoryBytes);
    const int seconds = readerSetup().seconds;
    // Runs in the child between fork and exec, so it makes plain system calls on numbers captured
    // by value. The limits stay in force across the exec.
    p.setChildProcessModifier([memoryBytes, seconds] {
        const rlimit memory { memoryBytes, memoryBytes };
        setrlimit(RLIMIT_AS, &memory);
        const rlimit cpu { rlim_t(seconds), rlim_t(seconds) };
        setrlimit(RLIMIT_CPU, &cpu);
        const rlimit core { 0, 0 };
        setrlimit(RLIMIT_CORE, &core);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted())
        throw Error(QCoreApplication::translate("SheetReader", "不能启动读取电子表格的程序 %1：%2")
                        .arg(QDir::toNativeSeparators(program), p.errorString()));
    // Waits without a limit after the kill, so the child has ended before an exception leaves
    // runReader.
    const auto stop = [&p] {
        p.kill();
        p.waitForFinished(-1);
    };
    SheetWire::Reader reader(&sink);
    QElapsedTimer clock;
    clock.start();
    try {
        for (;;) {
            // Waits at most 100 ms, so cancelling and the time limit are still checked while the
            // reader sends nothing.
            const bool ready = p.waitForReadyRead(100);
            reader.feed(p.readAllStandardOutput());
            if (progress && !progress(cells()))
                throw ReadCancelled(QCoreApplication::translate("SheetReader", "读取已取消"));
            // An ended process may have left output behind, so the loop stops only when a wait
            // also brought nothing new.
            if (!ready && p.state() == QProcess::NotRunning)
                break;
            // The processor limit does not count time spent waiting; this clock ends a reader that
            // hangs without computing.
            if (clock.elapsed() > qint64(seconds) * 1000)
                throw Error(readerFailed());
        }
        reader.feed(p.readAllStandardOutput());
    } catch (...) {
        // Also reached by what the sink throws out of feed(), such as a sheet over the budget.
        stop();
        throw;
    }
    p.waitForFinished(-1);
    // A refusal the reader reported comes before the exit code, so the user sees its own text.
    // After a crash that text is passed over for the general message.
    if (reader.failed() && p.exitStatus() == QProcess::NormalExit) {
        if (reader.encodingNeeded())
            throw EncodingNeeded(reader.failureText());
        throw Error(reader.failureText());
    }
    // Exit code 0 is not enough: without the Done record, output cut off between two records would
    // pass for a shorter sheet.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !reader.done())
        throw Error(readerFailed());
    return reader;
}

} // namespace

ReaderSetup readerSetup()
{
    return setupHeld();
}

void setReaderSetup(const ReaderSetup &setup)
{
    setupHeld() = setup;
}

QString sheetReaderProgram()
{
    if (!setupHeld().program.isEmpty())
        return setupHeld().program;
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("tessaline-read"));
}

ReadSheet readSpreadsheet(const QString &fileName, const ReadOptions &options)
{
    QStringList arguments { QStringLiteral("--"), QFileInfo(fileName).absoluteFilePath() };
    // The encoding is put in front of the "--", which by convention ends the options.
    if (!options.encoding.isEmpty())
        arguments = QStringList { QStringLiteral("--encoding"), options.encoding } + arguments;
    SheetBuilder builder;
    runReader(arguments, builder, options.progress, [&builder] { return builder.cells(); });
    return builder.finish();
}

ReadSheet readSpreadsheet(const QString &fileName, const QString &sheetName)
{
    SheetBuilder builder;
    runReader({ QStringLiteral("--sheet"), sheetName, QStringLiteral("--"),
                  QFileInfo(fileName).absoluteFilePath() },
        builder, {}, [&builder] { return builder.cells(); });
    return builder.finish();
}

QStringList sheetNames(const QString &fileName)
{
    // runReader needs a sink, but this one's content is never used: the names come back as preview
    // texts.
    SheetBuilder none;
    const SheetWire::Reader reader = runReader(
        { QStringLiteral("--sheets"), QStringLiteral("--"), QFileInfo(fileName).absoluteFilePath() },
        none, {}, [] { return qint64(0); });
    return reader.preview();
}

QStringList previewText(const QString &fileName, const QString &encoding, int lines)
{
    SheetBuilder none;
    // Catching Error also covers EncodingNeeded and a program that cannot be started; their text
    // becomes the single line returned.
    try {
        const SheetWire::Reader reader = runReader({ QStringLiteral("--encoding"), encoding,
                                                       QStringLiteral("--preview"),
                                                       QString::number(lines), QStringLiteral("--"),
                                                       QFileInfo(fileName).absoluteFilePath() },
            none, {}, [] { return qint64(0); });
        return reader.preview();
    } catch (const Error &e) {
        return { e.text() };
    }
}

QStringList textEncodings()
{
    QStringList out;
    for (const char *name : { "GB18030", "Big5", "Shift_JIS", "EUC-KR", "Windows-1252",
             "ISO-8859-1", "UTF-16LE", "UTF-16BE" }) {
        // Which encodings can be decoded depends on the Qt build, so the list may be shorter than
        // the candidates but keeps their order.
        if (QStringDecoder(name).isValid())
            out << QLatin1String(name);
    }
    return out;
}

} // namespace tess
