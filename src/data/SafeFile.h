#pragma once

#include "Error.h"

#include <QByteArray>
#include <QString>

namespace tess {

// Writes a file whole or not at all. The content goes to a new temporary file in the
// target's folder; every write, the flush to the disk and the close are checked, and only
// then does the temporary file take the target's name (one rename, so a reader sees either
// the earlier file or the new one). On any failure, and when the object goes away without
// commit(), the temporary file is removed and an earlier file of that name stays as it was.
//
// A target that is a symbolic link is written through: the file the link points to is
// replaced and the link stays. A target that exists but is not a regular file (a folder, a
// device, a FIFO) is refused.
//
// Every file the program writes goes through this class. Failures throw Error with a message
// for the user that names the target; its code is the errno.
class SafeFile
{
public:
    enum class Mode {
        Shared, // readable by others as the user's umask allows (documents, exports)
        OwnerOnly, // readable and writable by the owner only (files that hold a password)
    };

    explicit SafeFile(QString target, Mode mode = Mode::Shared);
    ~SafeFile();
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // Creates the temporary file. Throws Error.
    void open();

    // The name the caller gave, and where the content goes until commit().
    const QString &target() const { return m_target; }
    const QString &temporaryPath() const { return m_temp; }
    // The temporary file's descriptor, open for reading and writing.
    int handle() const { return m_fd; }

    // Writes all of `data` or throws Error.
    void write(const char *data, qsizetype size);
    void write(const QByteArray &data) { write(data.constData(), data.size()); }

    // For a writer that writes the temporary file itself, by its name: takes the file as that
    // writer left it (the writer may have truncated or replaced it), for checking and commit().
    void adoptWritten();

    // Flushes the file to the disk, closes it and gives it the target's name. Throws Error;
    // the target is then untouched.
    void commit();

    // Removes the temporary file; the target stays as it was.
    void discard();

    // An Error naming the target, with `why` as the reason.
    Error failure(const QString &why) const;

private:
    [[noreturn]] void fail(int err);

    QString m_target; // as given, for messages
    QString m_path; // the file that is replaced: the target, or where its link points
    QString m_temp;
    Mode m_mode;
    int m_fd = -1;
};

// Creates an empty file that only its owner may read and write, for a file that another
// component then fills in place (a new embedded database). Refuses an existing file. Throws
// Error.
void createOwnerOnlyFile(const QString &path);

} // namespace tess
