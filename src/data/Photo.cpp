/*
 * Copies a byte column of a row out to a file and back in, piece by piece. Writing takes the bytes
 * from the row and passes them to a SafeFile, which is committed at the end. Reading gathers the
 * whole file in memory first and touches the row last, so an error thrown on the way leaves the
 * row alone.
 */
#include "Photo.h"

#include "Error.h"
#include "SafeFile.h"
#include "TableRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace tess {

void SaveFieldToFile(const QString &path, const TableRecord &row, const QString &column)
{
    const QByteArray bytes = row.value(column).toByteArray();
    const qsizetype n = bytes.size();
    // Returning before the SafeFile exists is what keeps an earlier file at the path untouched.
    if (n <= 0)
        return;
    SafeFile file(path);
    file.open();
    const qsizetype r = n % Photo::kPieceSize;
    const qsizetype k = n / Photo::kPieceSize;
    qsizetype at = 0;
    // With 250 bytes, r is 50 and k is 2: bytes 0 to 49 go first, then the pieces starting at 50
    // and 150.
    if (r > 0) {
        file.write(bytes.constData(), r);
        at = r;
    }
    for (qsizetype i = 0; i < k; ++i, at += Photo::kPieceSize)
        file.write(bytes.constData() + at, Photo::kPieceSize);
    file.commit();
}

FileLoad LoadFileToField(const QString &path, TableRecord &row, const QString &column)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw Error(QCoreApplication::translate("Photo", "%1 不是一个普通文件，不能作为照片保存")
                        .arg(path));
    if (!info.exists())
        return FileLoad::Empty;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QCoreApplication::translate("Photo", "不能打开文件 %1：%2")
                        .arg(path, file.errorString()));
    // The size is taken once, so a file that shrinks while it is read makes readPiece come up
    // short and throw.
    const qint64 n = file.size();
    if (n == 0)
        return FileLoad::Empty;
    if (n > Photo::kMaxBytes)
        throw Error(
            QCoreApplication::translate("Photo", "照片文件 %1 有 %2 MB，大于 %3 MB，不能保存")
                .arg(path)
                .arg(double(n) / (1024 * 1024), 0, 'f', 1)
                .arg(Photo::kMaxBytes / (1024 * 1024)));
    QByteArray bytes;
    bytes.reserve(n);
    char piece[Photo::kPieceSize];
    const qint64 k = n / Photo::kPieceSize;
    const qint64 r = n % Photo::kPieceSize;
    auto readPiece = [&](qint64 size) {
        if (file.read(piece, size) != size)
            throw Error(QCoreApplication::translate("Photo", "读取文件 %1 时出错：%2")
                            .arg(path, file.errorString()));
        bytes.append(piece, size);
    };
    for (qint64 i = 0; i < k; ++i)
        readPiece(Photo::kPieceSize);
    if (r > 0)
        readPiece(r);
    file.close();
    row.setValue(column, bytes);
    // A false result from save() is taken to mean that the row no longer exists.
    return row.save() ? FileLoad::Stored : FileLoad::Gone;
}

} // namespace tess
