/*
 * Checks where SingleInstance puts the lock that keeps a second copy from running, and whose
 * folders and lock files it accepts. The environment decides the place, so init() points TMPDIR
 * and XDG_CACHE_HOME at fresh folders and unsets the rest, and each test then changes one thing
 * and asks lockFilePath() again. The order the tests show is the named folder or the runtime
 * folder, then a per-user folder under TMPDIR, then one in the cache, then no lock at all. Cases
 * with files of another user need root and are skipped without it.
 */
#include "core/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tess;

namespace {

uid_t nobodyUid()
{
    const passwd *pw = ::getpwnam("nobody");
    // Falls back to 65534 on systems without a "nobody" account; the tests only need a uid that is
    // not their own.
    return pw ? pw->pw_uid : uid_t(65534);
}

bool chownTo(const QString &path, uid_t uid)
{
    // lchown changes a link itself and not its target, and a gid of -1 leaves the group as it was.
    return ::lchown(QFile::encodeName(path).constData(), uid, gid_t(-1)) == 0;
}

bool chmodTo(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Permission bits with setuid, setgid and sticky, of the entry itself as lstat does not follow
// links. A failed lstat gives 0, which matches none of the modes the tests expect.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Writes at `path` a lock that names a live copy of this program (this very process), the
// way a copy that holds the lock writes it, owned by another user.
bool plantLiveLock(const QString &path, uid_t owner)
{
    QByteArray content;
    {
        QTemporaryDir scratch;
        // A real QLockFile produces the content, so the planted file has the format QLockFile
        // itself reads. The bytes must be copied while the lock is held, because the file is
        // removed when the lock is released at the end of this block.
        QLockFile real(scratch.filePath(QStringLiteral("real.lock")));
        if (!real.tryLock(0))
            return false;
        QFile f(scratch.filePath(QStringLiteral("real.lock")));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        content = f.readAll();
    }
    QFile planted(path);
    if (!planted.open(QIODevice::WriteOnly | QIODevice::Truncate) || planted.write(content) < 0)
        return false;
    planted.close();
    // Ownership changes last, once the content is written and the file is closed.
    return chownTo(path, owner);
}

} // namespace

// A macro and not a function, because QSKIP returns from the function it stands in and so has to
// expand inside the test itself. The do/while makes it one statement, which lets it follow an if
// without braces.
#define REQUIRE_ROOT()                                                                             \
    do {                                                                                           \
        if (::geteuid() != 0)                                                                      \
            QSKIP("planting files of another user needs root");                                    \
    } while (0)

// The three folders belong to one test at a time: init() creates them and cleanup() deletes them
// after the lock has been released.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    // A shared temporary folder as /tmp is (sticky, everyone may write), the user's cache
    // folder and a runtime folder, all fresh for each case.
    std::unique_ptr<QTemporaryDir> shared;
    std::unique_ptr<QTemporaryDir> cache;
    std::unique_ptr<QTemporaryDir> runtime;

    QString ownTempFolder() const
    {
        // Must match the name SingleInstance builds under TMPDIR from the effective user id, for
        // example "tessaline-1000" for uid 1000.
        return shared->filePath(QStringLiteral("tessaline-%1").arg(::geteuid()));
    }

    static bool isInside(const QString &file, const QString &folder)
    {
        // True only for a file directly in the folder. The paths are compared as text, without
        // resolving links, so a lock reached through a link counts as inside the link and not
        // inside its target.
        return QFileInfo(file).absolutePath() == QFileInfo(folder).absoluteFilePath();
    }

private Q_SLOTS:
    void init()
    {
        SingleInstance::setLockFilePath(QString());
        shared = std::make_unique<QTemporaryDir>();
        cache = std::make_unique<QTemporaryDir>();
        runtime = std::make_unique<QTemporaryDir>();
        // Set by chmod because QTemporaryDir creates folders for the owner only; 01777 adds the
        // sticky bit and write access for everyone.
        QVERIFY(chmodTo(shared->path(), 01777));
        QVERIFY(chmodTo(runtime->path(), 0700));
        qputenv("TMPDIR", QFile::encodeName(shared->path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache->path()));
        // A value inherited from the session running the tests would otherwise decide the place of
        // the lock.
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv(SingleInstance::kLockFolderVariable);
    }

    void cleanup()
    {
        // Released first, while the folder holding the lock file still exists.
        SingleInstance::release();
        qunsetenv("TMPDIR");
        qunsetenv("XDG_CACHE_HOME");
        shared.reset();
        cache.reset();
        runtime.reset();
    }

    // The folder the environment names is used, made private; a link is not.
    void lockFolderNamedByTheEnvironmentIsUsedWhenPrivate()
    {
        // Neither "tests" nor "tests/locks" exists yet, so the folder must be created along with
        // its parent.
        const QString own = shared->filePath(QStringLiteral("tests/locks"));
        qputenv(SingleInstance::kLockFolderVariable, QFile::encodeName(own));
        QVERIFY(isInside(SingleInstance::lockFilePath(), own));
        // Qt's permission flags are hexadecimal digits laid out like octal modes, so 0x0077 picks
        // the group and other bits.
        QCOMPARE(QFileInfo(own).permissions() & 0x0077, QFileDevice::Permissions());
        QVERIFY(SingleInstance::acquire());
        QVERIFY(QFileInfo::exists(SingleInstance::lockFilePath()));
        SingleInstance::release();

        // A link, wherever it points, could be turned elsewhere by whoever can write beside it.
        const QString link = shared->filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(own, link));
        qputenv(SingleInstance::kLockFolderVariable, QFile::encodeName(link));
        QVERIFY(!isInside(SingleInstance::lockFilePath(), link));
        // A refused folder is no error: the choice falls back to the per-user folder under TMPDIR.
        QVERIFY(isInside(SingleInstance::lockFilePath(), ownTempFolder()));
        qunsetenv(SingleInstance::kLockFolderVariable);
    }

    void withoutRuntimeFolderTheLockIsInAPrivateFolderOfTheUser()
    {
        const QString path = SingleInstance::lockFilePath();
        QVERIFY2(isInside(path, ownTempFolder()), qPrintable(path));
        QCOMPARE(modeOf(ownTempFolder()), mode_t(0700));
        QVERIFY(SingleInstance::acquire());
        // Another copy finds the lock taken.
        QLockFile other(path);
        // A timeout of 0 makes the attempt return at once. It fails although the same process
        // holds the lock, because QLockFile does not share a lock between objects.
        QVERIFY(!other.tryLock(0));
    }

    void lockPlantedByAnotherUserDoesNotStopTheProgram()
    {
        REQUIRE_ROOT();
        // Another user got a lock file in first, at the very name this copy uses, naming a
        // running copy of the program.
        const QString path = SingleInstance::lockFilePath();
        QVERIFY(plantLiveLock(path, nobodyUid()));
        QVERIFY(SingleInstance::acquire());
        QFileInfo lock(SingleInstance::lockFilePath());
        // The lock now belongs to this user, so the planted file was replaced and not merely
        // ignored.
        QCOMPARE(lock.ownerId(), ::geteuid());
    }

    void foreignOrOpenTempFolderIsNotTrusted_data()
    {
        QTest::addColumn<bool>("nobodyOwns");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("used");
        QTest::newRow("another user's, private") << true << 0700 << false << false;
        QTest::newRow("another user's, open to all") << true << 0777 << false << false;
        QTest::newRow("a link to a folder of ours") << false << 0700 << true << false;
        QTest::newRow("ours, but open to all: closed") << false << 0777 << false << true;
    }

    void foreignOrOpenTempFolderIsNotTrusted()
    {
        REQUIRE_ROOT();
        QFETCH(bool, nobodyOwns);
        QFETCH(int, mode);
        QFETCH(bool, link);
        QFETCH(bool, used);
        const QString planted = ownTempFolder();
        if (link) {
            // XDG_RUNTIME_DIR is unset here, so the runtime folder serves only as the target of
            // the link.
            QVERIFY(QFile::link(runtime->path(), planted));
        } else {
            QVERIFY(QDir().mkdir(planted));
            // Set by chmod because the mode mkdir gives depends on the umask.
            QVERIFY(chmodTo(planted, mode_t(mode)));
            if (nobodyOwns)
                QVERIFY(chownTo(planted, nobodyUid()));
        }
        // A lock of a live copy waits in it.
        const QString folderLock
            = QDir(planted).filePath(QFileInfo(SingleInstance::lockFilePath()).fileName());
        // Not done for the link: the file would land in the runtime folder and make the last check
        // of this test fail.
        if (!link)
            QVERIFY(plantLiveLock(folderLock, nobodyUid()));

        const QString path = SingleInstance::lockFilePath();
        QCOMPARE(isInside(path, planted), used);
        if (!used)
            QVERIFY2(
                isInside(path, cache->filePath(QStringLiteral("tessaline"))), qPrintable(path));
        else
            QCOMPARE(modeOf(planted), mode_t(0700));
        QVERIFY(SingleInstance::acquire());
        QCOMPARE(QFileInfo(path).ownerId(), ::geteuid());
        // Nothing may have been written through the link into its target.
        QVERIFY(!QFileInfo::exists(runtime->filePath(QFileInfo(path).fileName())));
    }

    void everyFolderTakenByAnotherUserStillLetsTheProgramRun()
    {
        REQUIRE_ROOT();
        for (const QString &planted :
            { ownTempFolder(), cache->filePath(QStringLiteral("tessaline")) }) {
            // With both fallback folders owned by someone else there is no place left for a lock.
            QVERIFY(QDir().mkdir(planted));
            QVERIFY(chownTo(planted, nobodyUid()));
        }
        QCOMPARE(SingleInstance::lockFilePath(), QString());
        // The expected warning must be announced before acquire(); the test fails if it does not
        // appear.
        QTest::ignoreMessage(QtWarningMsg,
            "no private folder for the single-copy lock; not checking for another copy");
        QVERIFY(SingleInstance::acquire());
    }

    void runtimeFolderIsUsedOnlyWhenPrivate_data()
    {
        QTest::addColumn<bool>("nobodyOwns");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("used");
        QTest::newRow("ours, 0700") << false << 0700 << true;
        QTest::newRow("ours, open to the group") << false << 0770 << false;
        QTest::newRow("ours, open to all") << false << 01777 << false;
        QTest::newRow("another user's") << true << 0700 << false;
    }

    void runtimeFolderIsUsedOnlyWhenPrivate()
    {
        QFETCH(bool, nobodyOwns);
        QFETCH(int, mode);
        QFETCH(bool, used);
        // Skips before the folder is changed, so a skipped row leaves nothing to put back.
        if (nobodyOwns)
            REQUIRE_ROOT();
        QVERIFY(chmodTo(runtime->path(), mode_t(mode)));
        if (nobodyOwns)
            QVERIFY(chownTo(runtime->path(), nobodyUid()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
        const QString path = SingleInstance::lockFilePath();
        QCOMPARE(isInside(path, runtime->path()), used);
        // A runtime folder that is refused is left alone, not tightened, and the per-user folder
        // under TMPDIR is used.
        if (!used)
            QVERIFY2(isInside(path, ownTempFolder()), qPrintable(path));
        QVERIFY(SingleInstance::acquire());
        // Back to ours, so the folder can be removed.
        QVERIFY(chownTo(runtime->path(), ::geteuid()));
        QVERIFY(chmodTo(runtime->path(), 0700));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
