#include "SheetReader.h"

#include "Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <freexl.h>
#include <gsf/gsf.h>
#include <zip.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace tess {

namespace {

// No part of a workbook that a personnel register needs comes near this; a larger one is
// refused before it is unpacked, so that a crafted archive cannot exhaust memory.
constexpr qint64 kMaxPartBytes = 512ll * 1024 * 1024;
// The largest text file read as comma-separated values.
constexpr qint64 kMaxCsvBytes = 256ll * 1024 * 1024;

Error unreadable(const QString &fileName, const QString &why)
{
    return Error(
        QStringLiteral("无法读取文件 %1：%2").arg(QDir::toNativeSeparators(fileName), why));
}

QString notSpreadsheet()
{
    return QStringLiteral("这不是电子表格文件（只能导入 .xlsx、.xls 或 .csv 文件）");
}

QString encrypted();

// What a failure of the zip library means to the user, in a sentence, with the library's own
// words after it.
QString zipFailure(int code, const QString &libraryText)
{
    QString what;
    switch (code) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        what = QStringLiteral("工作簿已损坏：文件不完整或内容有误，不能作为 Excel 工作簿（.xlsx）读取");
        break;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        what = encrypted();
        break;
    case ZIP_ER_COMPNOTSUPP:
        what = QStringLiteral("工作簿使用了本程序不支持的压缩方式，请在电子表格程序中另存后再导入");
        break;
    case ZIP_ER_MULTIDISK:
        what = QStringLiteral("不能读取分卷压缩的文件");
        break;
    case ZIP_ER_MEMORY:
        what = QStringLiteral("内存不足");
        break;
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        what = QStringLiteral("读取文件时出错");
        break;
    default:
        what = QStringLiteral("工作簿已损坏");
        break;
    }
    return QStringLiteral("%1（%2）").arg(what, libraryText);
}

// The same for FreeXL, which has codes only.
QString xlsFailure(int code)
{
    QString what;
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        what = QStringLiteral("文件不存在或不能打开");
        break;
    case FREEXL_INSUFFICIENT_MEMORY:
        what = QStringLiteral("内存不足");
        break;
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        what = QStringLiteral("工作簿中文字的编码无法识别");
        break;
    case FREEXL_CRAFTED_FILE:
        what = QStringLiteral("工作簿严重损坏，为安全起见不读取它");
        break;
    default:
        what = QStringLiteral(
            "工作簿已损坏或不完整，不能作为 Excel 97-2003 工作簿（.xls）读取");
        break;
    }
    return QStringLiteral("%1（FreeXL 错误 %2）").arg(what).arg(code);
}

QString encrypted()
{
    return QStringLiteral(
        "工作簿已加密或设置了打开密码，请先在电子表格程序中取消密码，另存后再导入");
}

// Day n of the 1900 date system (with its 29 February 1900 that never was) or of the 1904
// system. Fractions (a time of day) are dropped.
QDate serialDate(double serial, bool system1904)
{
    if (!std::isfinite(serial) || serial < 1 || serial > 2958465)
        return {};
    const qint64 day = qint64(std::floor(serial));
    if (system1904)
        return QDate(1904, 1, 1).addDays(day);
    if (day == 60)
        return {};
    return QDate(1899, 12, day < 60 ? 31 : 30).addDays(day);
}

void setCell(ReadSheet &sheet, int row, int column, ReadCell cell)
{
    if (row >= kMaxSheetRows || column >= kMaxSheetColumns)
        throw Error(QStringLiteral("工作表超出了 %1 行、%2 列的范围")
                        .arg(kMaxSheetRows)
                        .arg(kMaxSheetColumns));
    if (sheet.rows.size() <= row)
        sheet.rows.resize(row + 1);
    QVector<ReadCell> &cells = sheet.rows[row];
    if (cells.size() <= column)
        cells.resize(column + 1);
    cells[column] = std::move(cell);
}

// Every row as long as the longest, and trailing rows without any value dropped.
void squareUp(ReadSheet &sheet)
{
    int width = 0;
    for (const auto &cells : sheet.rows)
        width = std::max(width, int(cells.size()));
    for (auto &cells : sheet.rows)
        cells.resize(width);
}

// A block of merged cells (zero-based, inclusive).
struct Merge
{
    int r1, c1, r2, c2;
};

// Every cell of a merged block takes the value of its first cell, as the sheet shows it.
void fillMerges(ReadSheet &sheet, const QVector<Merge> &merges)
{
    for (const Merge &m : merges) {
        if (m.r1 >= sheet.rows.size() || m.c1 >= sheet.rows.at(m.r1).size())
            continue;
        const ReadCell first = sheet.rows.at(m.r1).at(m.c1);
        for (int r = m.r1; r <= m.r2; ++r) {
            for (int c = m.c1; c <= m.c2; ++c) {
                if (r != m.r1 || c != m.c1)
                    setCell(sheet, r, c, first);
            }
        }
    }
}

// --- .xlsx -------------------------------------------------------------------------------

struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

bool hasPart(zip_t *z, const QString &name)
{
    return zip_name_locate(z, name.toUtf8().constData(), 0) >= 0;
}

QByteArray readPart(zip_t *z, const QString &fileName, const QString &name)
{
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, n.constData(), 0, &st) != 0)
        throw unreadable(fileName, QStringLiteral("工作簿缺少 %1").arg(name));
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw unreadable(fileName, encrypted());
    if ((st.valid & ZIP_STAT_SIZE) && st.size > quint64(kMaxPartBytes))
        throw unreadable(fileName, QStringLiteral("工作簿的 %1 过大").arg(name));
    zip_file_t *f = zip_fopen(z, n.constData(), 0);
    if (!f)
        throw unreadable(fileName,
            zipFailure(zip_error_code_zip(zip_get_error(z)), QString::fromUtf8(zip_strerror(z))));
    QByteArray data;
    char buf[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(f, buf, sizeof buf);
        if (got < 0) {
            const QString why = zipFailure(zip_error_code_zip(zip_file_get_error(f)),
                QString::fromUtf8(zip_file_strerror(f)));
            zip_fclose(f);
            throw unreadable(fileName, why);
        }
        if (got == 0)
            break;
        if (data.size() + got > kMaxPartBytes) {
            zip_fclose(f);
            throw unreadable(fileName, QStringLiteral("工作簿的 %1 过大").arg(name));
        }
        data.append(buf, qsizetype(got));
    }
    zip_fclose(f);
    return data;
}

void checkXml(const QXmlStreamReader &xml, const QString &fileName, const QString &part)
{
    if (xml.hasError())
        throw unreadable(
            fileName, QStringLiteral("工作簿的 %1 已损坏（%2）").arg(part, xml.errorString()));
}

// The text of the element the reader is on (a string item or an inline string): its text
// runs (<t>) joined, phonetic runs (<rPh>) left out.
QString richText(QXmlStreamReader &xml)
{
    QString text;
    const QString endName = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    return text;
}

// "AB12" → column 27, row 11 (zero-based); false when it is no cell reference.
bool cellRef(QStringView ref, int *row, int *column)
{
    int i = 0;
    int c = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > kMaxSheetColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxSheetRows)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

// Whether a number format shows a date: the built-in date formats, or a format code with a
// year or a day in it (quoted text, colours and conditions aside).
bool isDateFormat(int id, const QString &code)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    QString plain;
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (ch == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (ch == u'[')
            bracket = true;
        else if (ch == u']')
            bracket = false;
        else if (bracket)
            continue;
        else if (ch == u'\\')
            ++i;
        else
            plain += ch.toLower();
    }
    return plain.contains(u'y') || plain.contains(u'd');
}

// The worksheets of the workbook, in their order: each one's name and relationship id.
QVector<std::pair<QString, QString>> workbookSheets(
    zip_t *z, const QString &fileName, bool *system1904)
{
    QVector<std::pair<QString, QString>> sheets;
    QXmlStreamReader xml(readPart(z, fileName, QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"workbookPr") {
            const QString v = xml.attributes().value(QStringLiteral("date1904")).toString();
            *system1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == u"sheet") {
            QString rid;
            for (const auto &a : xml.attributes()) {
                if (a.name() == u"id")
                    rid = a.value().toString();
            }
            sheets.push_back({ xml.attributes().value(QStringLiteral("name")).toString(), rid });
        }
    }
    checkXml(xml, fileName, QStringLiteral("xl/workbook.xml"));
    return sheets;
}

// The relationship target of the sheet called `name` (empty: the first sheet), as a part
// name inside the archive.
QString sheetPart(zip_t *z, const QString &fileName, const QString &name, bool *system1904)
{
    QString rid;
    for (const auto &[sheetName, id] : workbookSheets(z, fileName, system1904)) {
        if (name.isEmpty() || sheetName == name) {
            rid = id;
            break;
        }
    }
    if (rid.isEmpty())
        throw unreadable(fileName,
            name.isEmpty() ? QStringLiteral("工作簿里没有工作表")
                           : QStringLiteral("工作簿里没有工作表“%1”").arg(name));
    QXmlStreamReader xml(readPart(z, fileName, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship"
            && xml.attributes().value(QStringLiteral("Id")) == rid) {
            QString target = xml.attributes().value(QStringLiteral("Target")).toString();
            if (target.startsWith(u'/'))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    checkXml(xml, fileName, QStringLiteral("xl/_rels/workbook.xml.rels"));
    throw unreadable(fileName, QStringLiteral("找不到第一个工作表"));
}

QVector<QString> sharedStrings(zip_t *z, const QString &fileName)
{
    QVector<QString> strings;
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    if (!hasPart(z, part))
        return strings;
    QXmlStreamReader xml(readPart(z, fileName, part));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings.push_back(richText(xml));
    }
    checkXml(xml, fileName, part);
    return strings;
}

// For each cell style index: whether its number format shows dates.
QVector<bool> dateStyles(zip_t *z, const QString &fileName)
{
    QVector<bool> dates;
    const QString part = QStringLiteral("xl/styles.xml");
    if (!hasPart(z, part))
        return dates;
    QHash<int, QString> codes;
    QXmlStreamReader xml(readPart(z, fileName, part));
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto a = xml.attributes();
            if (xml.name() == u"numFmt")
                codes.insert(a.value(QStringLiteral("numFmtId")).toInt(),
                    a.value(QStringLiteral("formatCode")).toString());
            else if (xml.name() == u"cellXfs")
                inCellXfs = true;
            else if (xml.name() == u"xf" && inCellXfs) {
                const int id = a.value(QStringLiteral("numFmtId")).toInt();
                dates.push_back(isDateFormat(id, codes.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    checkXml(xml, fileName, part);
    return dates;
}

Zip openXlsx(const QString &fileName)
{
    int err = 0;
    Zip z(zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &err));
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        const QString why = zipFailure(err, QString::fromUtf8(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        throw unreadable(fileName, why);
    }
    if (!hasPart(z.get(), QStringLiteral("xl/workbook.xml")))
        throw unreadable(fileName, notSpreadsheet());
    return z;
}

void readXlsx(const QString &fileName, ReadSheet &sheet, const QString &sheetName = {})
{
    Zip z = openXlsx(fileName);
    bool system1904 = false;
    const QString sheetPart = tess::sheetPart(z.get(), fileName, sheetName, &system1904);
    const QVector<QString> strings = sharedStrings(z.get(), fileName);
    const QVector<bool> dates = dateStyles(z.get(), fileName);

    QVector<Merge> merges;
    QXmlStreamReader xml(readPart(z.get(), fileName, sheetPart));
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == u"row") {
            const int r = xml.attributes().value(QStringLiteral("r")).toInt();
            row = r > 0 ? r - 1 : row + 1;
            column = -1;
            if (row >= kMaxSheetRows)
                throw unreadable(fileName, QStringLiteral("工作表超过 %1 行").arg(kMaxSheetRows));
        } else if (name == u"c") {
            const auto a = xml.attributes();
            int r = row;
            int c = column + 1;
            const QStringView ref = a.value(QStringLiteral("r"));
            if (!ref.isEmpty() && !cellRef(ref, &r, &c))
                throw unreadable(fileName, QStringLiteral("单元格位置“%1”无效").arg(ref));
            row = r;
            column = c;
            const QString type = a.value(QStringLiteral("t")).toString();
            const int style = a.value(QStringLiteral("s")).toInt();
            QString value;
            QString inlineText;
            bool hasValue = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == u"c")
                    break;
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == u"v") {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == u"is") {
                    inlineText = richText(xml);
                    hasValue = true;
                }
            }
            if (!hasValue)
                continue;
            ReadCell cell;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = value.toInt(&ok);
                if (!ok || i < 0 || i >= strings.size())
                    throw unreadable(fileName, QStringLiteral("共享字符串表已损坏"));
                cell.kind = ReadCell::Text;
                cell.text = strings.at(i);
            } else if (type == QLatin1String("inlineStr")) {
                cell.kind = ReadCell::Text;
                cell.text = inlineText;
            } else if (type == QLatin1String("str")) {
                cell.kind = ReadCell::Text;
                cell.text = value;
            } else if (type == QLatin1String("e")) {
                cell.kind = ReadCell::Error;
                cell.text = value;
            } else if (type == QLatin1String("b")) {
                cell.kind = ReadCell::Text;
                cell.text = value == QLatin1String("1") ? QStringLiteral("TRUE")
                                                        : QStringLiteral("FALSE");
            } else if (type == QLatin1String("d")) {
                cell.kind = ReadCell::Date;
                cell.date = QDate::fromString(value.left(10), Qt::ISODate);
                if (!cell.date.isValid()) {
                    cell.kind = ReadCell::Text;
                    cell.text = value;
                }
            } else {
                bool ok = false;
                cell.number = value.toDouble(&ok);
                if (!ok)
                    throw unreadable(fileName,
                        QStringLiteral("单元格 %1%2 的数值无效").arg(columnLetters(c)).arg(r + 1));
                cell.kind = ReadCell::Number;
                if (style >= 0 && style < dates.size() && dates.at(style)) {
                    const QDate d = serialDate(cell.number, system1904);
                    if (d.isValid()) {
                        cell.kind = ReadCell::Date;
                        cell.date = d;
                    }
                }
            }
            if (cell.kind == ReadCell::Text && cell.text.isEmpty())
                continue;
            setCell(sheet, r, c, std::move(cell));
        } else if (name == u"mergeCell") {
            const QString ref = xml.attributes().value(QStringLiteral("ref")).toString();
            const QStringList ends = ref.split(u':');
            Merge m;
            if (ends.size() == 2 && cellRef(ends.at(0), &m.r1, &m.c1)
                && cellRef(ends.at(1), &m.r2, &m.c2) && m.r1 <= m.r2 && m.c1 <= m.c2)
                merges.push_back(m);
        }
    }
    checkXml(xml, fileName, sheetPart);
    fillMerges(sheet, merges);
}

// --- .xls --------------------------------------------------------------------------------

struct XlsCloser
{
    void operator()(const void *h) const { freexl_close(h); }
};

struct GObjectUnref
{
    void operator()(void *o) const { g_object_unref(o); }
};
template <class T> using GsfPtr = std::unique_ptr<T, GObjectUnref>;

quint16 u16(const QByteArray &d, qsizetype at)
{
    return quint16(quint8(d.at(at))) | quint16(quint8(d.at(at + 1))) << 8;
}

// FreeXL leaves the cells of formulas empty and does not tell merged cells. The cached
// results of formulas are in the FORMULA records of the sheet (a number in the record, a
// text in the STRING record after it) and the merged blocks in its MERGEDCELLS records: read
// those of the first sheet, fill the cells FreeXL left empty, then the merged blocks.
void readFormulasAndMerges(const QString &fileName, ReadSheet &sheet)
{
    static const bool initialised = (gsf_init(), true);
    Q_UNUSED(initialised);
    GError *error = nullptr;
    GsfPtr<GsfInput> file(gsf_input_stdio_new(QFile::encodeName(fileName).constData(), &error));
    if (error)
        g_error_free(error);
    if (!file)
        return;
    error = nullptr;
    GsfPtr<GsfInfile> ole(gsf_infile_msole_new(file.get(), &error));
    if (error)
        g_error_free(error);
    if (!ole)
        return;
    GsfPtr<GsfInput> stream(gsf_infile_child_by_name(ole.get(), "Workbook"));
    if (!stream)
        return;
    const gsf_off_t size = gsf_input_size(stream.get());
    if (size <= 0 || size > kMaxPartBytes)
        return;
    QByteArray d(qsizetype(size), Qt::Uninitialized);
    if (!gsf_input_read(stream.get(), size_t(size), reinterpret_cast<guint8 *>(d.data())))
        return;
    // The first BOUNDSHEET record of the globals says where the first sheet begins.
    qsizetype at = 0;
    qint64 sheetStart = -1;
    while (at + 4 <= d.size()) {
        const quint16 type = u16(d, at);
        const quint16 len = u16(d, at + 2);
        if (at + 4 + len > d.size())
            return;
        if (type == 0x0085 && len >= 4) {
            sheetStart = qint64(quint32(u16(d, at + 4)) | quint32(u16(d, at + 6)) << 16);
            break;
        }
        if (type == 0x000A)
            break;
        at += 4 + len;
    }
    if (sheetStart < 0 || sheetStart >= d.size())
        return;
    at = qsizetype(sheetStart);
    QVector<Merge> merges;
    const auto finish = qScopeGuard([&] { fillMerges(sheet, merges); });
    int pendingRow = -1;
    int pendingColumn = -1;
    bool first = true;
    while (at + 4 <= d.size()) {
        const quint16 type = u16(d, at);
        const quint16 len = u16(d, at + 2);
        const qsizetype body = at + 4;
        if (body + len > d.size())
            return;
        at = body + len;
        if (type == 0x0809 && !first)
            return; // the next sheet's BOF: the first sheet had no EOF
        first = false;
        if (type == 0x000A)
            return;
        const auto blank = [&](int r, int c) {
            return r >= sheet.rows.size() || c >= sheet.rows.at(r).size()
                || sheet.rows.at(r).at(c).kind == ReadCell::Blank;
        };
        if (type == 0x0006 && len >= 14) {
            const int r = u16(d, body);
            const int c = u16(d, body + 2);
            pendingRow = -1;
            if (!blank(r, c))
                continue;
            ReadCell cell;
            if (u16(d, body + 12) != 0xFFFF) {
                double v;
                memcpy(&v, d.constData() + body + 6, sizeof v);
                cell.kind = ReadCell::Number;
                cell.number = v;
            } else if (quint8(d.at(body + 6)) == 0) {
                pendingRow = r;
                pendingColumn = c;
                continue;
            } else if (quint8(d.at(body + 6)) == 1) {
                cell.kind = ReadCell::Text;
                cell.text = d.at(body + 8) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (quint8(d.at(body + 6)) == 2) {
                cell.kind = ReadCell::Error;
                cell.text = QStringLiteral("#错误");
            } else {
                continue;
            }
            setCell(sheet, r, c, std::move(cell));
        } else if (type == 0x00E5 && len >= 2) {
            const int count = u16(d, body);
            for (int i = 0; i < count && 2 + (i + 1) * 8 <= len; ++i) {
                const qsizetype m = body + 2 + i * 8;
                merges.push_back({ u16(d, m), u16(d, m + 4), u16(d, m + 2), u16(d, m + 6) });
            }
        } else if (type == 0x0207 && len >= 3 && pendingRow >= 0) {
            const int chars = u16(d, body);
            const bool wide = quint8(d.at(body + 2)) & 1;
            if (3 + qsizetype(chars) * (wide ? 2 : 1) <= len) {
                ReadCell cell;
                cell.kind = ReadCell::Text;
                cell.text = wide
                    ? QString(reinterpret_cast<const QChar *>(d.constData() + body + 3), chars)
                    : QString::fromLatin1(d.constData() + body + 3, chars);
                if (!cell.text.isEmpty())
                    setCell(sheet, pendingRow, pendingColumn, std::move(cell));
            }
            pendingRow = -1;
        }
    }
}

void readXls(const QString &fileName, ReadSheet &sheet)
{
    const void *handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(fileName).constData(), &handle);
    std::unique_ptr<const void, XlsCloser> h(handle);
    if (rc != FREEXL_OK) {
        // An encrypted .xlsx is a compound document holding the encrypted package.
        QFile f(fileName);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray all = f.read(4 * 1024 * 1024);
            if (all.contains(QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e", 31)))
                throw unreadable(fileName, encrypted());
        }
        throw unreadable(fileName,
            rc == FREEXL_BIFF_WORKBOOK_NOT_FOUND
                ? notSpreadsheet()
                : xlsFailure(rc));
    }
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK
        && info == FREEXL_BIFF_OBFUSCATED)
        throw unreadable(fileName, encrypted());
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        throw unreadable(fileName, QStringLiteral("工作簿里没有工作表"));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        throw unreadable(fileName, QStringLiteral("工作表已损坏"));
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            const int got = freexl_get_cell_value(handle, r, c, &v);
            if (got != FREEXL_OK)
                throw unreadable(fileName,
                    QStringLiteral("单元格 %1%2 无法读取：%3")
                        .arg(columnLetters(c))
                        .arg(r + 1)
                        .arg(xlsFailure(got)));
            ReadCell cell;
            switch (v.type) {
            case FREEXL_CELL_INT:
                cell.kind = ReadCell::Number;
                cell.number = v.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                cell.kind = ReadCell::Number;
                cell.number = v.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.kind = ReadCell::Text;
                cell.text = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                cell.kind = ReadCell::Date;
                cell.date = QDate::fromString(
                    QString::fromLatin1(v.value.text_value).left(10), Qt::ISODate);
                if (!cell.date.isValid()) {
                    cell.kind = ReadCell::Text;
                    cell.text = QString::fromLatin1(v.value.text_value);
                }
                break;
            case FREEXL_CELL_TIME:
                cell.kind = ReadCell::Text;
                cell.text = QString::fromLatin1(v.value.text_value);
                break;
            default:
                continue;
            }
            if (cell.kind == ReadCell::Text && cell.text.isEmpty())
                continue;
            setCell(sheet, int(r), int(c), std::move(cell));
        }
    }
    readFormulasAndMerges(fileName, sheet);
}

// --- .csv --------------------------------------------------------------------------------

QString decodeText(const QString &fileName, QByteArray data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    if (data.contains('\0'))
        throw unreadable(fileName, notSpreadsheet());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030");
    if (!gb.isValid())
        throw unreadable(
            fileName, QStringLiteral("文件不是 UTF-8 文本，而本机不能解读 GB18030 编码"));
    text = gb.decode(data);
    if (gb.hasError())
        throw unreadable(fileName, QStringLiteral("文件既不是 UTF-8 也不是 GB18030 编码的文本"));
    return text;
}

void readCsv(const QString &fileName, ReadSheet &sheet)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw unreadable(fileName, f.errorString());
    if (f.size() > kMaxCsvBytes)
        throw unreadable(fileName, QStringLiteral("文件过大"));
    const QString text = decodeText(fileName, f.readAll());
    // A first line with tabs and no commas is tab-separated, as spreadsheets also save text.
    const qsizetype eol = text.indexOf(u'\n');
    const QStringView first = QStringView(text).left(eol < 0 ? text.size() : eol);
    const QChar sep = (first.contains(u'\t') && !first.contains(u',')) ? QChar(u'\t') : QChar(u',');
    int row = 0;
    int column = 0;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    auto endField = [&] {
        if (!field.isEmpty() || wasQuoted) {
            ReadCell cell;
            cell.kind = ReadCell::Text;
            cell.text = field;
            if (!field.isEmpty())
                setCell(sheet, row, column, std::move(cell));
        }
        field.clear();
        wasQuoted = false;
        ++column;
    };
    auto endRow = [&] {
        endField();
        if (sheet.rows.size() <= row)
            sheet.rows.resize(row + 1);
        ++row;
        column = 0;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
        } else if (ch == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (ch == sep) {
            endField();
        } else if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            continue;
        } else if (ch == u'\n' || ch == u'\r') {
            endRow();
        } else {
            field += ch;
        }
    }
    if (quoted)
        throw unreadable(fileName, QStringLiteral("第 %1 行的引号没有结束").arg(row + 1));
    if (!field.isEmpty() || column > 0 || wasQuoted)
        endRow();
}

} // namespace

QString columnLetters(int column)
{
    QString s;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

QStringList sheetNames(const QString &fileName)
{
    QStringList names;
    QFile f(fileName);
    if (!QFileInfo(fileName).isFile() || !f.open(QIODevice::ReadOnly))
        return names;
    if (!f.read(4).startsWith("PK\x03\x04"))
        return names;
    f.close();
    Zip z = openXlsx(fileName);
    bool system1904 = false;
    for (const auto &sheet : workbookSheets(z.get(), fileName, &system1904))
        names << sheet.first;
    return names;
}

ReadSheet readSpreadsheet(const QString &fileName, const QString &sheetName)
{
    if (!sheetNames(fileName).contains(sheetName))
        throw unreadable(fileName, QStringLiteral("工作簿里没有工作表“%1”").arg(sheetName));
    ReadSheet sheet;
    sheet.format = QStringLiteral("xlsx");
    readXlsx(fileName, sheet, sheetName);
    squareUp(sheet);
    return sheet;
}

ReadSheet readSpreadsheet(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        throw unreadable(fileName, QStringLiteral("文件不存在"));
    if (!info.isFile())
        throw unreadable(fileName, QStringLiteral("这不是一个普通文件"));
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw unreadable(fileName, f.errorString());
    const QByteArray head = f.read(8);
    f.close();
    ReadSheet sheet;
    const QString suffix = info.suffix().toLower();
    if (head.startsWith("PK\x03\x04")) {
        sheet.format = QStringLiteral("xlsx");
        readXlsx(fileName, sheet);
    } else if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        sheet.format = QStringLiteral("xls");
        readXls(fileName, sheet);
    } else if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt")) {
        sheet.format = QStringLiteral("csv");
        readCsv(fileName, sheet);
    } else {
        throw unreadable(fileName, notSpreadsheet());
    }
    squareUp(sheet);
    return sheet;
}

} // namespace tess
