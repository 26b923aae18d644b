/*
 * Checks how SafeFile replaces a file on disk: content goes to a temporary file after open() and
 * reaches the target with commit(), while a discarded or abandoned write leaves the target as it
 * was. The tests look at the result from outside, through permission bits, content and the full
 * list of folder entries. They share one temporary folder and depend on init and cleanup to fix
 * the umask and empty the folder around each of them.
 */
#include "data/Error.h"
#include "data/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tess;

namespace {

// The marker keeps a file that cannot be opened from being taken for an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The full cycle in the order SafeFile needs, with its default mode; without the commit the target
// would not change.
void writeFile(const QString &path, const QByteArray &content)
{
    SafeFile f(path);
    f.open();
    f.write(content);
    f.commit();
}

// The mask drops the file type and keeps the permission bits. A failed stat gives 0, which matches
// none of the modes expected here.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // The umask belongs to the whole process, so the old value is kept here from init until
    // cleanup puts it back.
    mode_t savedUmask = 0;
    QString path(const QString &name) const { return dir.filePath(name); }
    // Hidden and system entries are included so that a leftover temporary file, a FIFO or a broken
    // link is listed too.
    QStringList entries() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(dir.isValid());
        savedUmask = ::umask(022);
    }
    // Each entry is tried both ways: remove() takes files and links, rmdir() takes empty folders,
    // and the call that does not fit fails without effect.
    void cleanup()
    {
        ::umask(savedUmask);
        for (const QString &name : entries()) {
            QFile::remove(path(name));
            QDir(dir.path()).rmdir(name);
        }
    }

    void modes()
    {
        // A new document follows the umask, a replaced one keeps its owner's choice, a file
        // with a secret is owner-only whatever it replaces.
        writeFile(path(QStringLiteral("new")), "x");
        // 0666 without the bits of umask 022 leaves 0644.
        QCOMPARE(modeOf(path(QStringLiteral("new"))), mode_t(0644));
        // Sets 0640, which the umask would not produce, so a kept mode can be told from a fresh
        // one.
        QVERIFY(QFile::setPermissions(path(QStringLiteral("new")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        writeFile(path(QStringLiteral("new")), "y");
        QCOMPARE(modeOf(path(QStringLiteral("new"))), mode_t(0640));
        SafeFile secret(path(QStringLiteral("new")), SafeFile::Mode::OwnerOnly);
        secret.open();
        secret.write("z");
        secret.commit();
        QCOMPARE(modeOf(path(QStringLiteral("new"))), mode_t(0600));
        QCOMPARE(readAll(path(QStringLiteral("new"))), QByteArray("z"));
    }

    void aLinkIsWrittenThrough()
    {
        writeFile(path(QStringLiteral("real")), "old");
        QVERIFY(QFile::link(path(QStringLiteral("real")), path(QStringLiteral("link"))));
        writeFile(path(QStringLiteral("link")), "new");
        QVERIFY(QFileInfo(path(QStringLiteral("link"))).isSymLink());
        QCOMPARE(readAll(path(QStringLiteral("real"))), QByteArray("new"));
        // The complete list also shows that no temporary file was left beside the link or its
        // target.
        QCOMPARE(entries(), (QStringList { QStringLiteral("link"), QStringLiteral("real") }));
    }

    void withoutCommitNothingChanges()
    {
        writeFile(path(QStringLiteral("kept")), "old");
        {
            // Leaving this block without a commit makes the destructor drop the temporary file;
            // the next block does the same through discard().
            SafeFile f(path(QStringLiteral("kept")));
            f.open();
            f.write("half a new");
            QVERIFY(QFileInfo::exists(f.temporaryPath()));
        }
        {
            SafeFile f(path(QStringLiteral("never")));
            f.open();
            f.write("x");
            f.discard();
        }
        QCOMPARE(readAll(path(QStringLiteral("kept"))), QByteArray("old"));
        QCOMPARE(entries(), QStringList { QStringLiteral("kept") });
    }

    void whatIsNotARegularFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("link to nothing") << "dangling";
        QTest::newRow("missing folder") << "missing";
    }
    void whatIsNotARegularFileIsRefused()
    {
        QFETCH(QString, kind);
        QString target = path(QStringLiteral("target"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("target")));
        else if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(path(QStringLiteral("nowhere")), target));
        else
            target = path(QStringLiteral("missing/target"));
        // Taken after the obstacle is set up, so the later comparison shows that the refused open
        // neither added nor removed an entry.
        const QStringList before = entries();
        SafeFile f(target);
        try {
            f.open();
            // Reached only if open() did not throw; the error must also name the path, which is
            // checked in the handler.
            QFAIL("opened");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(target), qPrintable(e.text()));
        }
        QCOMPARE(entries(), before);
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
