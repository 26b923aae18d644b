#include "ConfigFile.h"

#include "data/Error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace tess {
namespace ConfigFile {

QString path(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("config.txt"));
}

bool LoadConnSettings(const QString &programDir, ConnSettings *out)
{
    QFile f(path(programDir));
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法读取 %1：%2").arg(f.fileName(), f.errorString()));
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("无法读取 %1：%2").arg(f.fileName(), f.errorString()));

    // Lines end in CR LF as written; a bare LF or CR ends a line too, as the line reader of
    // the original did.
    QStringDecoder decode(QStringDecoder::System);
    QStringList values;
    int pos = 0;
    while (values.size() < 4 && pos < data.size()) {
        int end = pos;
        while (end < data.size() && data.at(end) != '\r' && data.at(end) != '\n')
            ++end;
        values << decode(data.mid(pos, end - pos));
        if (end < data.size() && data.at(end) == '\r' && end + 1 < data.size()
            && data.at(end + 1) == '\n')
            ++end;
        pos = end + 1;
    }
    if (values.size() < 4)
        throw Error(QStringLiteral("读取 %1 失败：输入超出文件尾（只有 %2 行，需要 4 行）")
                        .arg(f.fileName())
                        .arg(values.size()),
            QStringLiteral("62"));
    *out = { values.at(0), values.at(1), values.at(2), values.at(3) };
    return true;
}

void SaveConnSettings(const QString &programDir, const ConnSettings &s)
{
    QStringEncoder encode(QStringEncoder::System);
    QByteArray data;
    for (const QString &v : { s.server, s.database, s.userId, s.password }) {
        data += encode(v);
        data += "\r\n";
    }
    QSaveFile f(path(programDir));
    if (!f.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("无法写入 %1：%2").arg(f.fileName(), f.errorString()));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(data);
    if (!f.commit())
        throw Error(QStringLiteral("无法写入 %1：%2").arg(f.fileName(), f.errorString()));
    QFile::setPermissions(f.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString BuildConnString(const ConnSettings &s)
{
    return QStringLiteral("Provider=SQLOLEDB.1; Password = ") + s.password
        + QStringLiteral("; User ID = ") + s.userId + QStringLiteral("; Initial Catalog = ")
        + s.database + QStringLiteral("; Data Source = ") + s.server;
}

} // namespace ConfigFile
} // namespace tess
