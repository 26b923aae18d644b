/*
 * Reads the first sheet of an .xlsx, .xls or delimited text file, or a named sheet of an .xlsx,
 * and feeds its cells to a SheetSink. parseSpreadsheet picks the reader by the file's first bytes
 * and falls back on the suffix for text. The readers push cells and merged blocks as they find
 * them; SheetBuilder gathers them into rows whose width the first row fixes, so the cells of row 0
 * have to arrive before those of later rows. Failures are thrown, possibly after cells were handed
 * on, so what a sink holds counts only once the reading call has returned.
 */
#include "SheetParse.h"

#include "SheetCell.h"

#include "Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>

#include <freexl.h>
#include <gsf/gsf.h>
#include <zip.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace tess {

namespace {

// No part of a workbook that a personnel register needs comes near this; a larger one is
// refused before it is unpacked, so that a crafted archive cannot exhaust memory.
constexpr qint64 kMaxPartBytes = 512ll * 1024 * 1024;
// The most characters one cell's text may have as it is read: far above what a cell holds,
// far below what would exhaust the reader; and the longest run of a part without markup.
constexpr qsizetype kMaxReadText = qsizetype(kMaxCellText) * 64;
// One UTF-16 unit takes at most three bytes in UTF-8, so four bytes per unit let plain text of
// kMaxReadText units through: 32767 * 64 = 2,097,088 units give 8,388,352 bytes.
constexpr qint64 kMaxMarkupRun = qint64(kMaxReadText) * 4;
// The largest text file read as comma-separated values.
constexpr qint64 kMaxCsvBytes = 1024ll * 1024 * 1024;

// Returns the error for the caller to throw, with the file's name before the reason. The limits on
// text and cell counts throw a plain Error without the file name.
Error unreadable(const QString &fileName, const QString &why)
{
    return Error(QCoreApplication::translate("SheetParse", "无法读取文件 %1：%2")
                     .arg(QDir::toNativeSeparators(fileName), why));
}

QString notSpreadsheet()
{
    return QCoreApplication::translate(
        "SheetParse", "这不是电子表格文件（只能导入 .xlsx、.xls 或 .csv 文件）");
}

// Declared ahead because zipFailure uses it before its definition.
QString encrypted();

// What a failure of the zip library means to the user, in a sentence, with the library's own
// words after it.
QString zipFailure(int code, const QString &libraryText)
{
    QString what;
    // Codes that mean the same to the user share one sentence, and a code not listed counts as
    // damage. The library's own text in brackets still tells such cases apart.
    switch (code) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        what = QCoreApplication::translate(
            "SheetParse", "工作簿已损坏：文件不完整或内容有误，不能作为 Excel 工作簿（.xlsx）读取");
        break;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        what = encrypted();
        break;
    case ZIP_ER_COMPNOTSUPP:
        what = QCoreApplication::translate(
            "SheetParse", "工作簿使用了本程序不支持的压缩方式，请在电子表格程序中另存后再导入");
        break;
    case ZIP_ER_MULTIDISK:
        what = QCoreApplication::translate("SheetParse", "不能读取分卷压缩的文件");
        break;
    case ZIP_ER_MEMORY:
        what = QCoreApplication::translate("SheetParse", "内存不足");
        break;
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        what = QCoreApplication::translate("SheetParse", "读取文件时出错");
        break;
    default:
        what = QCoreApplication::translate("SheetParse", "工作簿已损坏");
        break;
    }
    return QCoreApplication::translate("SheetParse", "%1（%2）").arg(what, libraryText);
}

// The same for FreeXL, which has codes only.
QString xlsFailure(int code)
{
    QString what;
    // A workbook that opens but is protected by a password does not come through here: readXls
    // asks FreeXL for that separately after a successful open.
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        what = QCoreApplication::translate("SheetParse", "文件不存在或不能打开");
        break;
    case FREEXL_INSUFFICIENT_MEMORY:
        what = QCoreApplication::translate("SheetParse", "内存不足");
        break;
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        what = QCoreApplication::translate("SheetParse", "工作簿中文字的编码无法识别");
        break;
    case FREEXL_CRAFTED_FILE:
        what = QCoreApplication::translate("SheetParse", "工作簿严重损坏，为安全起见不读取它");
        break;
    default:
        what = QCoreApplication::translate(
            "SheetParse", "工作簿已损坏或不完整，不能作为 Excel 97-2003 工作簿（.xls）读取");
        break;
    }
    return QCoreApplication::translate("SheetParse", "%1（FreeXL 错误 %2）").arg(what).arg(code);
}

QString encrypted()
{
    return QCoreApplication::translate(
        "SheetParse", "工作簿已加密或设置了打开密码，请先在电子表格程序中取消密码，另存后再导入");
}

// Day n of the 1900 date system (with its 29 February 1900 that never was) or of the 1904
// system. Fractions (a time of day) are dropped.
QDate serialDate(double serial, bool system1904)
{
    // The finite check comes first because converting a NaN or an infinity to an integer is
    // undefined. The upper bound is 9999-12-31 in the 1900 system. An invalid QDate tells the
    // caller to keep the plain number.
    if (!std::isfinite(serial) || serial < 1 || serial > 2958465)
        return {};
    const qint64 day = qint64(std::floor(serial));
    if (system1904)
        return QDate(1904, 1, 1).addDays(day);
    if (day == 60)
        return {};
    // Two bases step over the day that never was: day 59 is 1899-12-31 + 59 = 1900-02-28, and day
    // 61 is 1899-12-30 + 61 = 1900-03-01. This is the inverse of what classifyCell writes for a
    // date.
    return QDate(1899, 12, day < 60 ? 31 : 30).addDays(day);
}

QString sizeText(qint64 rows, qint64 columns)
{
    return QCoreApplication::translate(
        "SheetParse", "文件太大：%1 行 × %2 列，超过导入的上限（%3 个单元格）")
        .arg(rows)
        .arg(columns)
        .arg(kMaxReadCells);
}

// Row and column count from zero, so the limits themselves are already outside. SheetBuilder
// relies on this check before it resizes its rows to row + 1 and sets a bit at the column's index.
void checkPosition(int row, int column)
{
    if (row < 0 || column < 0 || row >= kMaxSheetRows || column >= kMaxSheetColumns)
        throw Error(QCoreApplication::translate("SheetParse", "工作表超出了 %1 行、%2 列的范围")
                        .arg(kMaxSheetRows)
                        .arg(kMaxSheetColumns));
}

// --- .xlsx -------------------------------------------------------------------------------

struct ZipCloser
{
    // zip_discard frees the archive without writing anything back. A PartStream reads through the
    // archive, so it is declared after its Zip and thereby destroyed before it.
    void operator()(zip_t *z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// For parts whose absence has its own meaning: without shared strings or styles the readers return
// empty lists, and without xl/workbook.xml the archive is no spreadsheet. openPart, in contrast,
// throws for a missing part.
bool hasPart(zip_t *z, const QString &name)
{
    return zip_name_locate(z, name.toUtf8().constData(), 0) >= 0;
}

// Opens the part `name` of the archive after checking that it is there, not encrypted and not
// larger than kMaxPartBytes by what the archive says of it. Throws the reader's error.
zip_file_t *openPart(zip_t *z, const QString &fileName, const QString &name)
{
    const QByteArray n = name.toUtf8();
    // The valid bits tell which fields libzip could fill in. A size it does not know passes here,
    // and the size it does know is only what the archive declares, so both readers count the
    // unpacked bytes again.
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, n.constData(), 0, &st) != 0)
        throw unreadable(
            fileName, QCoreApplication::translate("SheetParse", "工作簿缺少 %1").arg(name));
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw unreadable(fileName, encrypted());
    if ((st.valid & ZIP_STAT_SIZE) && st.size > quint64(kMaxPartBytes))
        throw unreadable(
            fileName, QCoreApplication::translate("SheetParse", "工作簿的 %1 过大").arg(name));
    zip_file_t *f = zip_fopen(z, n.constData(), 0);
    if (!f)
        throw unreadable(fileName,
            zipFailure(zip_error_code_zip(zip_get_error(z)), QString::fromUtf8(zip_strerror(z))));
    // The handle now belongs to the caller, who has to close it with zip_fclose.
    return f;
}

// Unpacks a whole part into memory, for the workbook list, the relationships and the styles. The
// shared strings and the sheet, which grow with the data, go through PartStream instead.
QByteArray readPart(zip_t *z, const QString &fileName, const QString &name)
{
    zip_file_t *f = openPart(z, fileName, name);
    QByteArray data;
    char buf[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(f, buf, sizeof buf);
        if (got < 0) {
            // The message is built before zip_fclose, because the error and its text belong to the
            // file handle that call frees.
            const QString why = zipFailure(zip_error_code_zip(zip_file_get_error(f)),
                QString::fromUtf8(zip_file_strerror(f)));
            zip_fclose(f);
            throw unreadable(fileName, why);
        }
        if (got == 0)
            break;
        // Checked before the append, so the buffer never grows past the limit whatever size the
        // archive declared.
        if (data.size() + got > kMaxPartBytes) {
            zip_fclose(f);
            throw unreadable(
                fileName, QCoreApplication::translate("SheetParse", "工作簿的 %1 过大").arg(name));
        }
        data.append(buf, qsizetype(got));
    }
    zip_fclose(f);
    return data;
}

// A part of the archive read as it is unpacked, so that the XML reader holds only what it
// is working on. Stops with an error past kMaxPartBytes.
class PartStream : public QIODevice
{
public:
    PartStream(zip_t *z, const QString &fileName, const QString &name)
        : m_fileName(fileName)
        , m_name(name)
    {
        // When openPart throws, the object was never completed and its destructor does not run, so
        // the destructor can close m_file without testing it.
        m_file = openPart(z, fileName, name);
        open(QIODevice::ReadOnly);
    }
    ~PartStream() override { zip_fclose(m_file); }
    // Unpacked data comes in one direction and its size is not announced, so QIODevice must not
    // seek in it or ask for its length.
    bool isSequential() const override { return true; }

    // Throws what went wrong while the XML reader read (it sees only an early end).
    void check() const
    {
        // Call this before checkXml. After a failed read the XML reader reports a premature end,
        // and asking it first would hide the real reason, such as a wrong checksum or a part that
        // is too large.
        if (!m_failure.isEmpty())
            throw unreadable(m_fileName, m_failure);
    }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // The first failure sticks: later reads fail at once, and its message is not replaced by a
        // follow-up one.
        if (!m_failure.isEmpty())
            return -1;
        const zip_int64_t got = zip_fread(m_file, data, zip_uint64_t(max));
        if (got < 0) {
            m_failure = zipFailure(zip_error_code_zip(zip_file_get_error(m_file)),
                QString::fromUtf8(zip_file_strerror(m_file)));
            return -1;
        }
        m_total += got;
        // Counts what was really unpacked, which is the check that holds when the declared size is
        // missing or too small.
        if (m_total > kMaxPartBytes) {
            m_failure = QCoreApplication::translate("SheetParse", "工作簿的 %1 过大").arg(m_name);
            return -1;
        }
        // The XML reader holds a text between two tags whole before it hands it on: a run
        // without markup far longer than any cell's text is refused here, as it comes.
        const char *last = static_cast<const char *>(memrchr(data, '<', size_t(got)));
        // Without a '<' in this piece the run goes on from the earlier ones. If the last '<' of
        // 1000 bytes is at index 900, the run is 1000 - 900 - 1 = 99; a following 1000 bytes
        // without one make it 1099.
        m_run = last ? (data + got - last - 1) : m_run + got;
        if (m_run > kMaxMarkupRun) {
            m_failure = QCoreApplication::translate(
                "SheetParse", "文件太大：一个单元格的文字超过 %1 个字符，超过导入的上限")
                            .arg(kMaxReadText);
            return -1;
        }
        return got;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QString m_fileName;
    QString m_name;
    zip_file_t *m_file = nullptr;
    qint64 m_total = 0;
    qint64 m_run = 0; // bytes since the last '<'

    QString m_failure;
};

// QXmlStreamReader::atEnd() also turns true on an error, so the reading loops end quietly in both
// cases. This call after a loop is what tells a damaged part from a finished one.
void checkXml(const QXmlStreamReader &xml, const QString &fileName, const QString &part)
{
    if (xml.hasError())
        throw unreadable(fileName,
            QCoreApplication::translate("SheetParse", "工作簿的 %1 已损坏（%2）")
                .arg(part, xml.errorString()));
}


// The text inside the element the reader is on, read piece by piece so that a text beyond
// kMaxReadText is refused as soon as it gets there.
QString cellText(QXmlStreamReader &xml)
{
    QString text;
    // The depth starts at 1 for the element the reader is on, and the loop ends on that element's
    // own end tag. Text of nested elements is joined in: <v>a<b>c</b></v> gives "ac".
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            ++depth;
        else if (xml.isEndElement())
            --depth;
        else if (xml.isCharacters() || xml.isEntityReference()) {
            text += xml.text();
            if (text.size() > kMaxReadText)
                throw Error(QCoreApplication::translate(
                    "SheetParse", "文件太大：一个单元格的文字超过 %1 个字符，超过导入的上限")
                                .arg(kMaxReadText));
        }
    }
    return text;
}

// The text of the element the reader is on (a string item or an inline string): its text
// runs (<t>) joined, phonetic runs (<rPh>) left out.
QString richText(QXmlStreamReader &xml)
{
    QString text;
    // Copied into a QString because xml.name() is a view into the reader that the next readNext()
    // invalidates. The end tag of this name closes the item: "si" in the shared strings, "is" in a
    // cell.
    const QString endName = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // While the counter is above zero a <t> belongs to a phonetic hint and is passed over;
            // taking it in would put the reading of a word into its text.
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += cellText(xml);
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
        // Letters are digits of base 26 without a zero. For "AB", A makes 1 and B makes 1 * 26 + 2
        // = 28, and taking 1 off at the end gives column 27. The limit is tested at each letter,
        // so a long run of letters cannot overflow c.
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > kMaxSheetColumns)
            return false;
        ++i;
    }
    // Both halves are needed: "12" has no letters and "AB" has no row number.
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // The outputs are written only after this last test, so a caller's row and column keep their
    // values when the reference is refused.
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
    // Only the characters that format a value are kept. The code [Red]0.00 leaves "0.00", which is
    // no date, while its bracket would have supplied a "d". A backslash drops the character after
    // it too. An "m" alone does not decide, since it stands for minutes as well as months.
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
            // Without a workbookPr element the flag is not touched, so the caller has to set it to
            // false beforehand.
            const QString v = xml.attributes().value(QStringLiteral("date1904")).toString();
            *system1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == u"sheet") {
            QString rid;
            // The relationship id carries a namespace prefix, usually r:id. Comparing the local
            // name finds it whatever the prefix is, and sheetId does not match.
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
    // This call also fills in system1904, as the date system and the sheet list stand in the same
    // part.
    for (const auto &[sheetName, id] : workbookSheets(z, fileName, system1904)) {
        if (name.isEmpty() || sheetName == name) {
            rid = id;
            break;
        }
    }
    // Also reached when the sheet was found but its entry has no relationship id: without one
    // there is no way to its part.
    if (rid.isEmpty())
        throw unreadable(fileName,
            name.isEmpty()
                ? QCoreApplication::translate("SheetParse", "工作簿里没有工作表")
                : QCoreApplication::translate("SheetParse", "工作簿里没有工作表“%1”").arg(name));
    QXmlStreamReader xml(readPart(z, fileName, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship"
            && xml.attributes().value(QStringLiteral("Id")) == rid) {
            QString target = xml.attributes().value(QStringLiteral("Target")).toString();
            // A target with a leading slash counts from the root of the archive, where names have
            // no slash: "/xl/worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml". Others are
            // relative to the folder of the workbook: "worksheets/sheet1.xml" gets "xl/" in front.
            if (target.startsWith(u'/'))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    // Damage is reported first: in a broken part the relationship may be missing only because
    // reading stopped early.
    checkXml(xml, fileName, QStringLiteral("xl/_rels/workbook.xml.rels"));
    throw unreadable(fileName, QCoreApplication::translate("SheetParse", "找不到第一个工作表"));
}

// Cells name a shared string by its position, so each <si> gives exactly one entry, an empty one
// included. Leaving one out would shift the texts of all cells that point behind it.
QVector<QString> sharedStrings(zip_t *z, const QString &fileName)
{
    QVector<QString> strings;
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    if (!hasPart(z, part))
        return strings;
    PartStream in(z, fileName, part);
    QXmlStreamReader xml(&in);
    qint64 bytes = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") {
            strings.push_back(richText(xml));
            // Each string counts two bytes per UTF-16 unit and 32 for its own overhead, so that
            // very many tiny or empty strings also use up the budget. A text of 10 units counts
            // 52.
            bytes += strings.constLast().size() * 2 + 32;
            if (bytes > kMaxReadTextBytes)
                throw Error(QCoreApplication::translate(
                    "SheetParse", "文件太大：工作簿中的文字超过导入的上限（%1 MB）")
                                .arg(kMaxReadTextBytes >> 20));
        }
    }
    in.check();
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
    // Other lists in the part hold xf elements too. A cell's style index counts those inside
    // cellXfs, so the others have to be passed over.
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
                // One entry per xf, date or not, keeps the positions equal to the style indexes.
                // The lookup works because the custom codes stand before cellXfs in the part; an
                // id without a custom code gives an empty text and is judged by its number.
                dates.push_back(isDateFormat(id, codes.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    checkXml(xml, fileName, part);
    return dates;
}

// Returns an open archive that has at least the workbook part. The file is opened read-only, and
// the Zip closes it on every path out.
Zip openXlsx(const QString &fileName)
{
    int err = 0;
    Zip z(zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &err));
    if (!z) {
        // A failed open leaves no archive to ask for its error, so the text is made from the bare
        // code. It is copied into why before zip_error_fini releases it.
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        const QString why = zipFailure(err, QString::fromUtf8(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        throw unreadable(fileName, why);
    }
    // Other document formats are zip archives as well; the missing workbook part tells them from a
    // damaged workbook.
    if (!hasPart(z.get(), QStringLiteral("xl/workbook.xml")))
        throw unreadable(fileName, notSpreadsheet());
    return z;
}

// Loads what cells refer to by index first, the strings and the date styles, then streams the
// sheet and hands on each cell as its end tag is reached. An empty sheetName takes the first
// sheet.
void readXlsx(const QString &fileName, SheetSink &sheet, const QString &sheetName = {})
{
    Zip z = openXlsx(fileName);
    bool system1904 = false;
    // The qualified name is needed: the variable being declared already hides the function of the
    // same name in its own initialiser.
    const QString sheetPart = tess::sheetPart(z.get(), fileName, sheetName, &system1904);
    const QVector<QString> strings = sharedStrings(z.get(), fileName);
    const QVector<bool> dates = dateStyles(z.get(), fileName);

    PartStream in(z.get(), fileName, sheetPart);
    QXmlStreamReader xml(&in);
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == u"row") {
            const int r = xml.attributes().value(QStringLiteral("r")).toInt();
            // The row number is optional. A row without one follows the previous row, and the
            // start value -1 makes the first such row 0. With r="5" the row is 4, and a next row
            // without a number is 5.
            row = r > 0 ? r - 1 : row + 1;
            column = -1;
            if (row >= kMaxSheetRows)
                throw unreadable(fileName,
                    QCoreApplication::translate("SheetParse", "工作表超过 %1 行")
                        .arg(kMaxSheetRows));
        } else if (name == u"c") {
            const auto a = xml.attributes();
            int r = row;
            // A cell without a reference stands right of the one before it: after C5 (column 2) it
            // gets column 3. The row and column are stored back once the reference is read, so the
            // count goes on from the stated position.
            int c = column + 1;
            const QStringView ref = a.value(QStringLiteral("r"));
            if (!ref.isEmpty() && !cellRef(ref, &r, &c))
                throw unreadable(fileName,
                    QCoreApplication::translate("SheetParse", "单元格位置“%1”无效").arg(ref));
            row = r;
            column = c;
            const QString type = a.value(QStringLiteral("t")).toString();
            const int style = a.value(QStringLiteral("s")).toInt();
            QString value;
            QString inlineText;
            bool hasValue = false;
            // Reads on to the cell's own end tag. Only <v> and <is> are taken, so a formula's text
            // in <f> is passed over and its saved result is what counts.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == u"c")
                    break;
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == u"v") {
                    value = cellText(xml);
                    hasValue = true;
                } else if (xml.name() == u"is") {
                    inlineText = richText(xml);
                    hasValue = true;
                }
            }
            // A formula saved without its result (as some writers do) holds an empty value.
            if (!hasValue || (value.isEmpty() && type.isEmpty()))
                continue;
            ReadCell cell;
            if (type == QLatin1String("s")) {
                bool ok = false;
                // The value is a position in the shared string table. One that is no number or
                // lies outside the table is refused, as any text shown in its place would be
                // wrong.
                const int i = value.toInt(&ok);
                if (!ok || i < 0 || i >= strings.size())
                    throw unreadable(
                        fileName, QCoreApplication::translate("SheetParse", "共享字符串表已损坏"));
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
                // The first ten characters are the date of an ISO value: "2024-05-01T08:30:00"
                // gives 2024-05-01 and drops the time. What does not parse as a date is kept as
                // text, so it is not lost.
                cell.date = QDate::fromString(value.left(10), Qt::ISODate);
                if (!cell.date.isValid()) {
                    cell.kind = ReadCell::Text;
                    cell.text = value;
                }
            } else {
                bool ok = false;
                // Whatever has no other known type is taken as a number. One that does not parse
                // stops the import with the cell's position.
                cell.number = value.toDouble(&ok);
                if (!ok)
                    throw unreadable(fileName,
                        QCoreApplication::translate("SheetParse", "单元格 %1%2 的数值无效")
                            .arg(columnLetters(c))
                            .arg(r + 1));
                cell.kind = ReadCell::Number;
                // A style index outside the table counts as no date. A date style alone is not
                // enough either: a bare time such as 0.5 has no day, serialDate gives an invalid
                // date and the cell stays a number.
                if (style >= 0 && style < dates.size() && dates.at(style)) {
                    const QDate d = serialDate(cell.number, system1904);
                    if (d.isValid()) {
                        cell.kind = ReadCell::Date;
                        cell.date = d;
                    }
                }
            }
            // An empty text is an empty cell, so the sink is not told of it.
            if (cell.kind == ReadCell::Text && cell.text.isEmpty())
                continue;
            sheet.cell(r, c, std::move(cell));
        } else if (name == u"mergeCell") {
            const QString ref = xml.attributes().value(QStringLiteral("ref")).toString();
            // A block is two references, "A1:B3" being rows 0 to 2 and columns 0 to 1. One that
            // does not parse or is turned round is passed over, because it costs the repeated
            // values but no cell's own. Blocks follow the cells in the sheet, so the sink gets
            // them afterwards.
            const QStringList ends = ref.split(u':');
            int r1, c1, r2, c2;
            if (ends.size() == 2 && cellRef(ends.at(0), &r1, &c1) && cellRef(ends.at(1), &r2, &c2)
                && r1 <= r2 && c1 <= c2)
                sheet.merge(r1, c1, r2, c2);
        }
    }
    // The stream's own failure goes before the XML error it leads to.
    in.check();
    checkXml(xml, fileName, sheetPart);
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
// Holds one reference to a GObject. The input, the compound document and its stream in
// workbookStream are released in reverse order of their declaration.
template <class T> using GsfPtr = std::unique_ptr<T, GObjectUnref>;

// Low byte first: the bytes 34 12 give 0x1234. The step through quint8 keeps a byte of 0x80 or
// more from being extended with its sign. The caller has to make sure that at + 1 is inside the
// data.
quint16 u16(const QByteArray &d, qsizetype at)
{
    return quint16(quint8(d.at(at))) | quint16(quint8(d.at(at + 1))) << 8;
}

// The workbook stream of a compound document, or empty when there is none.
QByteArray workbookStream(const QString &fileName)
{
    // A static local is initialised once and under a lock, so gsf_init runs before the first use
    // of the library and is not repeated.
    static const bool initialised = (gsf_init(), true);
    Q_UNUSED(initialised);
    GError *error = nullptr;
    GsfPtr<GsfInput> file(gsf_input_stdio_new(QFile::encodeName(fileName).constData(), &error));
    if (error)
        g_error_free(error);
    // No failure here throws. An empty result makes the record readers do nothing, and whether the
    // file can be read at all is left to freexl_open in readXls.
    if (!file)
        return {};
    error = nullptr;
    GsfPtr<GsfInfile> ole(gsf_infile_msole_new(file.get(), &error));
    if (error)
        g_error_free(error);
    if (!ole)
        return {};
    GsfPtr<GsfInput> stream(gsf_infile_child_by_name(ole.get(), "Workbook"));
    if (!stream)
        return {};
    const gsf_off_t size = gsf_input_size(stream.get());
    // An oversized stream is treated like a missing one, before memory is taken for it.
    if (size <= 0 || size > kMaxPartBytes)
        return {};
    QByteArray d(qsizetype(size), Qt::Uninitialized);
    if (!gsf_input_read(stream.get(), size_t(size), reinterpret_cast<guint8 *>(d.data())))
        return {};
    return d;
}

// Reads the strings of a shared string table: the SST record and its CONTINUE records. A
// string's characters may run on into the next record, which then begins with a byte saying
// whether they are one or two bytes wide.
class SstReader
{
public:
    explicit SstReader(QVector<QByteArray> parts)
        : m_parts(std::move(parts))
    {
    }

    QVector<QString> strings()
    {
        QVector<QString> out;
        // The first number counts the uses of strings in the workbook, the second the strings
        // stored; the loop needs the second and reads the first only to get past it.
        quint32 total = 0, unique = 0;
        if (!u32(&total) || !u32(&unique))
            return out;
        qint64 bytes = 0;
        // The stored count is not relied on for memory or for an end: the loop stops as soon as
        // the records run out. The strings read up to then stay, and users of an index test it
        // against their number.
        for (quint32 i = 0; i < unique; ++i) {
            quint16 cch = 0;
            quint8 flags = 0;
            quint16 runs = 0;
            quint32 ext = 0;
            QString text;
            // The order of the tests is the order of the fields: length, flags, the optional run
            // count and extension size, the characters, then the runs of 4 bytes each and the
            // extension. Flag 8 announces the runs, 4 the extension and 1 two-byte characters. The
            // first read that fails ends the list.
            if (!u16(&cch) || !byte(&flags) || ((flags & 8) && !u16(&runs))
                || ((flags & 4) && !u32(&ext)) || !chars(cch, flags & 1, &text)
                || !skip(qint64(runs) * 4) || !skip(ext))
                break;
            // The same budget and weighting as for the shared strings of an .xlsx.
            bytes += text.size() * 2 + 32;
            if (bytes > kMaxReadTextBytes)
                throw Error(QCoreApplication::translate(
                    "SheetParse", "文件太大：工作簿中的文字超过导入的上限（%1 MB）")
                                .arg(kMaxReadTextBytes >> 20));
            out.push_back(std::move(text));
        }
        return out;
    }

private:
    bool atEnd()
    {
        // Also steps over the end of a record and over empty ones, so numbers and skipped bytes
        // can run across records unnoticed. chars() does not use it, since a record that continues
        // characters starts with a width byte.
        while (m_part < m_parts.size() && m_at >= m_parts.at(m_part).size()) {
            ++m_part;
            m_at = 0;
        }
        return m_part >= m_parts.size();
    }
    bool byte(quint8 *b)
    {
        if (atEnd())
            return false;
        *b = quint8(m_parts.at(m_part).at(m_at++));
        return true;
    }
    bool u16(quint16 *v)
    {
        quint8 a, b;
        if (!byte(&a) || !byte(&b))
            return false;
        *v = quint16(a | b << 8);
        return true;
    }
    bool u32(quint32 *v)
    {
        quint16 a, b;
        if (!u16(&a) || !u16(&b))
            return false;
        *v = quint32(a) | quint32(b) << 16;
        return true;
    }
    bool skip(qint64 n)
    {
        while (n > 0) {
            if (atEnd())
                return false;
            // Takes what is left of the current record, then goes round for the rest: skipping 10
            // with 4 left moves 4, then 6 in the next one.
            const qint64 k = std::min<qint64>(n, m_parts.at(m_part).size() - m_at);
            m_at += int(k);
            n -= k;
        }
        return true;
    }
    bool chars(int n, bool wide, QString *out)
    {
        while (n > 0) {
            // Tests the position itself instead of calling atEnd(), which would move into the next
            // record and leave the width byte to be read as a character.
            if (m_part >= m_parts.size())
                return false;
            const QByteArray &p = m_parts.at(m_part);
            if (m_at >= p.size()) {
                // The characters go on in the next record, after its width byte.
                ++m_part;
                m_at = 0;
                if (m_part >= m_parts.size() || m_parts.at(m_part).isEmpty())
                    return false;
                // The width can change in the middle of a string. With 5 characters to go and 3
                // one-byte ones left here, 3 are taken, then the next record's first byte says how
                // to read the other 2.
                wide = quint8(m_parts.at(m_part).at(m_at++)) & 1;
                continue;
            }
            const int avail = (p.size() - m_at) / (wide ? 2 : 1);
            // One byte is left where a two-byte character should be. Going on would take nothing
            // and loop for ever.
            if (avail == 0)
                return false;
            const int k = std::min(n, avail);
            if (wide) {
                // Put together byte by byte, low byte first, so neither the alignment of the data
                // nor the byte order of the machine matters.
                for (int i = 0; i < k; ++i)
                    out->append(QChar(ushort(quint8(p.at(m_at + 2 * i))
                        | quint8(p.at(m_at + 2 * i + 1)) << 8)));
            } else {
                out->append(QString::fromLatin1(p.constData() + m_at, k));
            }
            m_at += k * (wide ? 2 : 1);
            n -= k;
        }
        return true;
    }

    // The records in order, and the reading position as a record number and an offset in it. The
    // position moves forwards only, so strings() works once per object.
    QVector<QByteArray> m_parts;
    int m_part = 0;
    int m_at = 0;
};

// The first code unit of a surrogate that has no partner, or 0 when every one has.
ushort loneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // A high surrogate followed by a low one is a character and both units are passed: D83D
        // DE00 is fine. D83D at the end of the text, or DE00 without a high one before it, is
        // returned.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (ch.isSurrogate())
            return ch.unicode();
    }
    return 0;
}

QString loneSurrogateText(ushort unit)
{
    return QCoreApplication::translate("SheetParse",
        "含有不成对的代理码（U+%1），这不是有效的文字，文件可能已损坏；"
        "请在电子表格程序中改正后另存再导入")
        .arg(QString::number(unit, 16).toUpper());
}

// What the workbook stream holds that FreeXL does not hand on: the records of the globals
// (the shared strings, the first sheet's offset) and of the first sheet.
struct XlsStream
{
    // The whole stream is kept because the sheet's records are read from it later.
    QByteArray data;
    QVector<QString> strings;
    // The offset of the first sheet in data, or -1 when no sheet entry was found.
    qint64 sheetStart = -1;
};

// Reads the globals of the workbook stream. Names and texts with a lone surrogate (which the
// character conversion of FreeXL cannot take) are refused here, naming what holds them.
XlsStream readGlobals(const QString &fileName)
{
    XlsStream s;
    s.data = workbookStream(fileName);
    const QByteArray &d = s.data;
    qsizetype at = 0;
    QVector<QByteArray> sst;
    bool inSst = false;
    while (at + 4 <= d.size()) {
        // Each record starts with two bytes of type and two of length, followed by that many
        // bytes. Testing the length against the stream first lets the code below read inside the
        // body, as long as it also tests len.
        const quint16 type = u16(d, at);
        const quint16 len = u16(d, at + 2);
        if (at + 4 + len > d.size())
            break;
        const qsizetype body = at + 4;
        at = body + len;
        // Continuation records follow other record types as well; only those directly behind the
        // string table, or behind one of its continuations, belong to it.
        if (type == 0x003C && inSst) {
            sst.push_back(d.mid(body, len));
            continue;
        }
        inSst = false;
        if (type == 0x00FC) {
            sst.push_back(d.mid(body, len));
            inSst = true;
        } else if (type == 0x0085 && len >= 8) {
            // Only the first sheet's offset is kept, while the names of all sheets are tested.
            if (s.sheetStart < 0)
                s.sheetStart = qint64(quint32(u16(d, body)) | quint32(u16(d, body + 2)) << 16);
            const int cch = quint8(d.at(body + 6));
            const bool wide = quint8(d.at(body + 7)) & 1;
            // One-byte characters stop at U+00FF and so cannot be surrogates, which is why only
            // wide names are looked at.
            if (wide && 8 + cch * 2 <= len) {
                const QString name(
                    reinterpret_cast<const QChar *>(d.constData() + body + 8), cch);
                if (const ushort unit = loneSurrogate(name))
                    throw unreadable(fileName,
                        QCoreApplication::translate("SheetParse", "工作表的名称")
                            + loneSurrogateText(unit));
            }
        } else if (type == 0x000A) {
            break;
        }
    }
    // Decoding waits until the loop is through, because a string can run from one collected record
    // into the next.
    if (!sst.isEmpty())
        s.strings = SstReader(std::move(sst)).strings();
    return s;
}

// Shared strings with a lone surrogate, which FreeXL's character conversion cannot take (it
// then finds no sheet at all), are refused naming the first cell of the first sheet that
// shows one.
void refuseLoneSurrogates(const QString &fileName, const XlsStream &s)
{
    ushort unit = 0;
    for (const QString &text : s.strings) {
        if ((unit = loneSurrogate(text)))
            break;
    }
    // The common case ends here without a walk through the sheet. From this point on the function
    // throws in any case; the walk only looks for a cell to name.
    if (!unit)
        return;
    const QByteArray &d = s.data;
    // Without a known first sheet the walk starts at the end of the data and the general message
    // below is used.
    qsizetype at = s.sheetStart >= 0 ? qsizetype(s.sheetStart) : d.size();
    while (at + 4 <= d.size()) {
        const quint16 type = u16(d, at);
        const quint16 len = u16(d, at + 2);
        const qsizetype body = at + 4;
        if (body + len > d.size() || type == 0x000A)
            break;
        at = body + len;
        if (type != 0x00FD || len < 10)
            continue;
        // The cell record holds its row at 0, its column at 2 and the string's index in the four
        // bytes at 6. The index is compared unsigned before it becomes an int, so a huge one
        // cannot turn negative.
        const quint32 i = quint32(u16(d, body + 6)) | quint32(u16(d, body + 8)) << 16;
        if (i < quint32(s.strings.size())) {
            if (const ushort u = loneSurrogate(s.strings.at(int(i))))
                throw unreadable(fileName,
                    QCoreApplication::translate("SheetParse", "单元格 %1%2 的文字")
                            .arg(columnLetters(u16(d, body + 2)))
                            .arg(u16(d, body) + 1)
                        + loneSurrogateText(u));
        }
    }
    // The string is used on another sheet or in no cell that was found, so there is no position to
    // give.
    throw unreadable(fileName,
        QCoreApplication::translate("SheetParse", "工作簿中的文字") + loneSurrogateText(unit));
}

// FreeXL leaves the cells of formulas empty, does not tell merged cells and ends a text at a
// NUL character. The cached results of formulas are in the FORMULA records of the sheet (a
// number in the record, a text in the STRING record after it), the merged blocks in its
// MERGEDCELLS records, and the whole texts in the shared strings its LABELSST records name:
// read those of the first sheet and hand on what FreeXL left out.
void readSheetRecords(
    const QString &fileName, const XlsStream &s, const void *handle, SheetSink &sheet)
{
    const QByteArray &d = s.data;
    // Nothing to add when the stream could not be read or its offset points past the end; FreeXL's
    // cells are then handed on alone.
    if (s.sheetStart < 0 || s.sheetStart >= d.size())
        return;
    qsizetype at = qsizetype(s.sheetStart);
    int pendingRow = -1;
    int pendingColumn = -1;
    bool first = true;
    // Tells whether FreeXL has nothing for the cell, so that a value it did read is not replaced.
    // The handle must have its worksheet selected before this is called.
    const auto blank = [&](int r, int c) {
        FreeXL_CellValue v;
        return freexl_get_cell_value(handle, unsigned(r), ushort(c), &v) != FREEXL_OK
            || v.type == FREEXL_CELL_NULL;
    };
    while (at + 4 <= d.size()) {
        const quint16 type = u16(d, at);
        const quint16 len = u16(d, at + 2);
        const qsizetype body = at + 4;
        if (body + len > d.size())
            return;
        at = body + len;
        if (type == 0x0809 && !first)
            return; // the next sheet's BOF: the first sheet had no EOF
        // The sheet's own opening record is the first one met and must not end the reading; only a
        // second one does.
        first = false;
        if (type == 0x000A)
            return;
        if (type == 0x0006 && len >= 14) {
            const int r = u16(d, body);
            const int c = u16(d, body + 2);
            // A new formula record ends the wait for the previous formula's text. Otherwise a
            // later STRING record could land in the wrong cell.
            pendingRow = -1;
            if (!blank(r, c))
                continue;
            ReadCell cell;
            // The eight bytes at 6 are either a double or a marked value. 0xFFFF in the last two
            // marks the latter, a pattern that as a double would be no number; the byte at 6 then
            // tells the kind and the byte at 8 holds a truth value.
            if (u16(d, body + 12) != 0xFFFF) {
                double v;
                // Copied because the bytes need not be aligned for a double.
                memcpy(&v, d.constData() + body + 6, sizeof v);
                cell.kind = ReadCell::Number;
                cell.number = v;
            } else if (quint8(d.at(body + 6)) == 0) {
                // The text is in a record still to come. The position is kept until then, and
                // records of other types in between do not disturb it.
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
            sheet.cell(r, c, std::move(cell));
        } else if (type == 0x00FD && len >= 10) {
            const int r = u16(d, body);
            const int c = u16(d, body + 2);
            const quint32 i = quint32(u16(d, body + 6)) | quint32(u16(d, body + 8)) << 16;
            if (i >= quint32(s.strings.size()))
                continue;
            const QString &text = s.strings.at(int(i));
            if (const ushort unit = loneSurrogate(text))
                throw unreadable(fileName,
                    QCoreApplication::translate("SheetParse", "单元格 %1%2 的文字")
                            .arg(columnLetters(c))
                            .arg(r + 1)
                        + loneSurrogateText(unit));
            // FreeXL's text would end at the NUL. The whole one goes to LaterCells, which hands it
            // on after FreeXL's cells of that row, so SheetBuilder replaces the short text with
            // it.
            if (text.contains(QChar(0))) {
                ReadCell cell;
                cell.kind = ReadCell::Text;
                cell.text = text;
                sheet.cell(r, c, std::move(cell));
            }
        } else if (type == 0x00E5 && len >= 2) {
            const int count = u16(d, body);
            // The stated count is trusted only as far as the record reaches. With 18 bytes there
            // is room for 2 + 2 * 8 = 18, so two blocks are read even if the count says more.
            for (int i = 0; i < count && 2 + (i + 1) * 8 <= len; ++i) {
                const qsizetype m = body + 2 + i * 8;
                const int r1 = u16(d, m), r2 = u16(d, m + 2), c1 = u16(d, m + 4),
                          c2 = u16(d, m + 6);
                if (r1 <= r2 && c1 <= c2)
                    sheet.merge(r1, c1, r2, c2);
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
                    sheet.cell(pendingRow, pendingColumn, std::move(cell));
            }
            // The text belongs to one formula; the position is cleared whether or not it could be
            // used.
            pendingRow = -1;
        }
    }
}

// The cells the sheet's records add, held until FreeXL's cells of their row are handed on,
// so that the first row is whole before any other comes.
class LaterCells : public SheetSink
{
public:
    explicit LaterCells(SheetSink &out)
        : m_out(out)
    {
    }
    // Nothing to pass on: the format was announced to the real sink before the reader started.
    void format(const QString &) override {}
    void cell(int row, int column, ReadCell &&cell) override
    {
        // Tested while collecting, so a position outside the sheet stops the import before any of
        // FreeXL's cells reach the sink.
        checkPosition(row, column);
        m_cells[row].push_back({ column, std::move(cell) });
    }
    // Blocks go through at once, before the cells they cover exist. SheetBuilder allows that
    // because it applies them only in finish().
    void merge(int r1, int c1, int r2, int c2) override { m_out.merge(r1, c1, r2, c2); }

    // Hands on the cells of the rows up to `row`.
    void handOn(int row)
    {
        // The map is sorted by row, so the rows leave in ascending order and the loop can stop at
        // the first one that is too far down. Rows handed on are erased and do not come twice.
        while (!m_cells.empty() && m_cells.begin()->first <= row) {
            auto first = m_cells.begin();
            for (auto &[column, cell] : first->second)
                m_out.cell(first->first, column, std::move(cell));
            m_cells.erase(first);
        }
    }

private:
    SheetSink &m_out;
    std::map<int, QVector<std::pair<int, ReadCell>>> m_cells;
};

void readXls(const QString &fileName, SheetSink &sheet)
{
    // The stream is read and its texts tested before FreeXL opens the file, since a lone surrogate
    // would otherwise show up only as a workbook without sheets.
    const XlsStream stream = readGlobals(fileName);
    refuseLoneSurrogates(fileName, stream);
    const void *handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(fileName).constData(), &handle);
    // Takes the handle before rc is looked at, so it is closed on each throw below. A null handle
    // is left alone by unique_ptr.
    std::unique_ptr<const void, XlsCloser> h(handle);
    if (rc != FREEXL_OK) {
        // An encrypted .xlsx is a compound document holding the encrypted package.
        QFile f(fileName);
        if (f.open(QIODevice::ReadOnly)) {
            // The name stands in the document's directory as UTF-16, hence the zero after each
            // letter: 16 letters are 32 bytes, less the last zero makes 31. The search stops at 4
            // MB to bound the memory used.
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
    // Has to come before the dimensions and the cell values, which FreeXL gives for the selected
    // sheet.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        throw unreadable(fileName, QCoreApplication::translate("SheetParse", "工作簿里没有工作表"));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        throw unreadable(fileName, QCoreApplication::translate("SheetParse", "工作表已损坏"));
    LaterCells later(sheet);
    // Collects the additions of the whole sheet before the first of FreeXL's cells is handed on.
    readSheetRecords(fileName, stream, handle, later);
    for (unsigned int r = 0; r < rows; ++r) {
        // Before row r starts, the additions up to row r - 1 are delivered. Those of row 0 thus
        // come before row 1, while SheetBuilder still takes its width from the first row.
        later.handOn(int(r) - 1);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            const int got = freexl_get_cell_value(handle, r, c, &v);
            if (got != FREEXL_OK)
                throw unreadable(fileName,
                    QCoreApplication::translate("SheetParse", "单元格 %1%2 无法读取：%3")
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
                // FreeXL gives dates as text that starts with the ISO date, so ten characters are
                // enough and a time of day is dropped. A text that is no valid date stays as text.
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
                // Leaves the switch and goes to the next column: an empty cell is not handed on. A
                // formula's result for it comes from LaterCells.
                continue;
            }
            if (cell.kind == ReadCell::Text && cell.text.isEmpty())
                continue;
            sheet.cell(int(r), int(c), std::move(cell));
        }
    }
    // The rest: additions of the last row and of rows below the dimensions FreeXL reported.
    later.handOn(kMaxSheetRows);
}

// --- .csv --------------------------------------------------------------------------------

// Characters that no text a user typed holds: what a wrong decoding leaves behind.
bool implausible(char32_t u)
{
    // The replacement character is what decoders put for bytes they cannot read; the other two are
    // control characters.
    if (u == 0xFFFD || u == 0x1A || u == 0x7F)
        return true;
    if (u < 0x20)
        return u != u'\t' && u != u'\n' && u != u'\r';
    if (u >= 0x80 && u < 0xA0)
        return true;
    if (u >= 0xE000 && u <= 0xF8FF) // private use
        return true;
    // The last two code points of each plane are no characters. The mask drops the lowest bit and
    // the plane, so U+FFFE, U+FFFF and U+1FFFF all match.
    if ((u >= 0xFDD0 && u <= 0xFDEF) || (u & 0xFFFE) == 0xFFFE)
        return true;
    return u >= 0xD800 && u <= 0xDFFF;
}

// Judges text decoded with an encoding the user chose. Characters that no typed text holds
// refuse it at once; and where most ideographs are ones the encoding keeps for rare
// characters (outside GB2312 for the GB encodings, Big5's second level, the second level of
// JIS X 0208), the bytes were most likely written in another encoding.
class Plausibility
{
public:
    explicit Plausibility(const QString &encoding)
        : m_encoding(encoding)
    {
        // The family decides which ideographs count as rare. For an encoding outside the three,
        // only the implausible characters are judged and no encoder is made.
        const QString e = encoding.toUpper();
        if (e.startsWith(QLatin1String("GB")))
            m_family = Gb;
        else if (e.startsWith(QLatin1String("BIG5")))
            m_family = Big5;
        else if (e.startsWith(QLatin1String("SHIFT")) || e == QLatin1String("SJIS"))
            m_family = Sjis;
        if (m_family != None)
            m_encoder = QStringEncoder(encoding.toLatin1().constData(),
                QStringEncoder::Flag::Stateless);
    }

    void feed(QStringView text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t u = text.at(i).unicode();
            if (text.at(i).isHighSurrogate() && i + 1 < text.size()
                && text.at(i + 1).isLowSurrogate()) {
                u = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                ++i;
            }
            // Implausible characters are counted to the end of the text, but at most 100,000
            // ideographs are, as each costs one call of the encoder and such a sample is enough
            // for a share.
            if (implausible(u))
                ++m_bad;
            else if (u >= 0x4E00 && u <= 0x9FFF && m_family != None && m_ideographs < 100000) {
                ++m_ideographs;
                if (rare(QChar(char16_t(u))))
                    ++m_rare;
            }
        }
    }

    // Empty when the text looks like text, else why not.
    QString problem() const
    {
        if (m_bad > 0)
            return QCoreApplication::translate("SheetParse", "有 %1 个无法识别的字符").arg(m_bad);
        // More than half must be rare: 3 of 5 refuse the text (6 > 5), 2 of 4 do not. A text
        // without ideographs gives 0 > 0 and passes.
        if (m_rare * 2 > m_ideographs)
            return QCoreApplication::translate("SheetParse", "%1 个汉字中有 %2 个是少见字")
                .arg(m_ideographs)
                .arg(m_rare);
        return {};
    }

private:
    bool rare(QChar ch)
    {
        // The character is turned back into its bytes, whose position in the code table tells how
        // common it is. Anything but two bytes, such as the four-byte forms of GB18030, lies
        // outside the common sets.
        const QByteArray b = m_encoder.encode(QStringView(&ch, 1));
        if (b.size() != 2)
            return true;
        const int lead = quint8(b.at(0));
        const int trail = quint8(b.at(1));
        switch (m_family) {
        case Gb:
            // The ideographs of GB2312 have a lead byte from B0 to F7 and a trail byte from A1 up.
            // B0 A1 is the first of them and not rare; a trail byte below A1 belongs to the
            // extension.
            return !(lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1);
        case Big5:
            return lead >= 0xC9;
        case Sjis:
            // The second level starts at 98 9F, in the middle of lead byte 98, so for that lead
            // byte the trail byte decides.
            return lead >= 0x98 && !(lead == 0x98 && trail < 0x9F);
        case None:
            break;
        }
        return false;
    }

    enum Family { None, Gb, Big5, Sjis };
    QString m_encoding;
    Family m_family = None;
    QStringEncoder m_encoder;
    qint64 m_bad = 0;
    qint64 m_ideographs = 0;
    qint64 m_rare = 0;
};

QString howToChoose()
{
    return QCoreApplication::translate("SheetParse",
        "请选择文件的编码：命令行用 --encoding（如 --encoding GB18030），导入"
        "窗口里在“编码”中选择；或在电子表格程序中把文件另存为 UTF-8 编码的 CSV");
}

// A text file read in pieces: its byte order mark or the chosen encoding decides the
// decoding; without either it must be UTF-8.
class TextSource
{
public:
    TextSource(const QString &fileName, const QString &encoding)
        : m_fileName(fileName)
        , m_file(fileName)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            throw unreadable(fileName, m_file.errorString());
        if (m_file.size() > kMaxCsvBytes)
            throw unreadable(fileName,
                QCoreApplication::translate("SheetParse", "文件太大：超过导入的上限（%1 MB）")
                    .arg(kMaxCsvBytes >> 20));
        // peek() leaves the bytes in the file, so only a mark that was recognised is read away. A
        // mark goes before the encoding the user chose, since it tells what the file really is.
        const QByteArray head = m_file.peek(3);
        if (head.startsWith("\xEF\xBB\xBF")) {
            m_file.read(3);
            m_decoder = QStringDecoder(QStringDecoder::Utf8);
            m_encoding = QStringLiteral("UTF-8");
        } else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
            m_file.read(2);
            m_decoder = QStringDecoder(
                head.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
            m_encoding = QStringLiteral("UTF-16");
            m_utf16 = true;
        } else if (!encoding.isEmpty()) {
            m_decoder = QStringDecoder(encoding.toLatin1().constData());
            // Whether the name is known depends on the converters Qt finds on the machine, so this
            // is tested before anything is decoded.
            if (!m_decoder.isValid())
                throw unreadable(fileName,
                    QCoreApplication::translate("SheetParse", "本机不能解读“%1”编码")
                        .arg(encoding));
            m_encoding = encoding;
            m_chosen = true;
            m_check = std::make_unique<Plausibility>(encoding);
        } else {
            m_decoder = QStringDecoder(QStringDecoder::Utf8);
            m_encoding = QStringLiteral("UTF-8");
        }
    }

    // The next piece of text; empty at the end.
    QString next()
    {
        // Reads up to 1 MB. An empty result means the end of the file or a failed read, and
        // atEnd() tells the two apart.
        const QByteArray bytes = m_file.read(1 << 20);
        if (bytes.isEmpty() && !m_file.atEnd())
            throw unreadable(m_fileName, m_file.errorString());
        // Text with NUL bytes is no text file, unless it is UTF-16.
        if (!m_utf16 && !m_chosen && bytes.contains('\0'))
            throw unreadable(m_fileName, notSpreadsheet());
        // The decoder keeps the bytes of a character cut at the end of a piece and completes it
        // with the next one, so one decoder has to serve the whole file in order.
        QString text = m_decoder.decode(bytes);
        if (m_decoder.hasError()) {
            // Only here is the user's choice missing, so EncodingNeeded is thrown instead of a
            // plain Error: the caller can tell it apart and ask for an encoding.
            if (!m_chosen && !m_utf16)
                throw EncodingNeeded(
                    QCoreApplication::translate("SheetParse", "文件 %1 不是 UTF-8 编码的文本。%2")
                        .arg(QDir::toNativeSeparators(m_fileName), howToChoose()));
            throw unreadable(m_fileName,
                QCoreApplication::translate("SheetParse", "文件中有不是 %1 编码的字节。%2")
                    .arg(m_encoding, howToChoose()));
        }
        // In UTF-16 zero bytes are normal, so the test for binary content is made on the decoded
        // characters instead.
        if (m_utf16 && text.contains(QChar(0)))
            throw unreadable(m_fileName, notSpreadsheet());
        if (m_check)
            m_check->feed(text);
        return text;
    }

    // After the last piece: refuses a chosen encoding that gave no plausible text.
    void finish()
    {
        // Only a chosen encoding is judged. The share of rare characters is known once all pieces
        // were fed, so this call belongs after the last next().
        if (!m_check)
            return;
        const QString why = m_check->problem();
        if (!why.isEmpty())
            throw unreadable(m_fileName,
                QCoreApplication::translate("SheetParse",
                    "按“%1”编码读出的文字不像正常的文字（%2），文件大概是别的编码。%3")
                    .arg(m_encoding, why, howToChoose()));
    }

private:
    QString m_fileName;
    QFile m_file;
    QStringDecoder m_decoder;
    QString m_encoding;
    bool m_utf16 = false;
    bool m_chosen = false;
    std::unique_ptr<Plausibility> m_check;
};

// Comma- (or tab-) separated values, fed in pieces.
class CsvParser
{
public:
    explicit CsvParser(SheetSink &sink)
        : m_sink(sink)
    {
    }

    void setSeparator(QChar sep) { m_sep = sep; }

    void feed(QStringView text)
    {
        for (const QChar ch : text) {
            // A CR ends a row at once and an LF right behind it is swallowed, so CR LF makes one
            // row and a lone CR or LF one as well. The flag is a member, so the pair may be split
            // between two pieces.
            if (m_crPending) {
                m_crPending = false;
                if (ch == u'\n')
                    continue;
            }
            // A quote inside quotes is decided by the character after it: another quote is a
            // literal one, anything else closes the field and is then handled below. "a""b",c
            // gives a"b and c.
            if (m_quotePending) {
                m_quotePending = false;
                if (ch == u'"') {
                    append(ch);
                    continue;
                }
                m_quoted = false;
            }
            if (m_quoted) {
                if (ch == u'"')
                    m_quotePending = true;
                else
                    append(ch);
            } else if (ch == u'"' && m_field.isEmpty() && !m_wasQuoted) {
                // Reached only for a quote at the very start of a field. m_wasQuoted keeps a
                // second one from opening after the first pair closed, so further quotes are plain
                // characters.
                m_quoted = true;
                m_wasQuoted = true;
            } else if (ch == m_sep) {
                endField();
            } else if (ch == u'\r') {
                endRow();
                m_crPending = true;
            } else if (ch == u'\n') {
                endRow();
            } else {
                append(ch);
            }
        }
    }

    void finish(const QString &fileName)
    {
        // A quote as the last character of the file had no successor to decide it, so it closes
        // its field here.
        if (m_quotePending)
            m_quoted = false;
        if (m_quoted)
            throw unreadable(fileName,
                QCoreApplication::translate("SheetParse", "第 %1 行的引号没有结束").arg(m_row + 1));
        // The last row may lack a line end. "a," has an empty field, but column 1 shows that a row
        // was begun; after a final line end none of the three holds and no row is added.
        if (!m_field.isEmpty() || m_column > 0 || m_wasQuoted)
            endRow();
    }

private:
    void append(QChar ch)
    {
        // Tested before each character, so an unclosed quote cannot take the rest of a large file
        // into one field.
        if (m_field.size() >= kMaxReadText)
            throw Error(QCoreApplication::translate(
                "SheetParse", "文件太大：一个单元格的文字超过 %1 个字符，超过导入的上限")
                            .arg(kMaxReadText));
        m_field += ch;
    }
    void endField()
    {
        // Empty fields give no cell but still move the column on, so "a,,b" puts b in column 2.
        // The values are handed on as text, also where they look like numbers.
        if (!m_field.isEmpty()) {
            checkPosition(m_row, m_column);
            ReadCell cell;
            cell.kind = ReadCell::Text;
            cell.text = m_field;
            m_sink.cell(m_row, m_column, std::move(cell));
        }
        m_field.clear();
        m_wasQuoted = false;
        ++m_column;
    }
    void endRow()
    {
        endField();
        ++m_row;
        m_column = 0;
    }

    SheetSink &m_sink;
    QChar m_sep = u',';
    // Counts rows of the table from zero, not lines of the file: a quoted line break does not
    // raise it.
    int m_row = 0;
    int m_column = 0;
    QString m_field;
    // The state between two characters, kept here because a piece may end anywhere: inside quotes;
    // the field had quotes; a quote waits for its successor; a CR was the last character.
    bool m_quoted = false;
    bool m_wasQuoted = false;
    bool m_quotePending = false;
    bool m_crPending = false;
};

void readCsv(const QString &fileName, const QString &encoding, SheetSink &sheet)
{
    TextSource source(fileName, encoding);
    CsvParser parser(sheet);
    // The first line decides the separator: with tabs and no commas it is tab-separated, as
    // spreadsheets also save text.
    QString start;
    for (;;) {
        // Pieces are gathered until a line end, the end of the file or about a million characters,
        // so a file without line ends is not read whole for this decision.
        const QString piece = source.next();
        start += piece;
        if (piece.isEmpty() || start.contains(u'\n') || start.size() > (1 << 20))
            break;
    }
    const qsizetype eol = start.indexOf(u'\n');
    const QStringView first = QStringView(start).left(eol < 0 ? start.size() : eol);
    // A line with both tabs and commas counts as comma-separated. The separator has to be set
    // before the first feed().
    parser.setSeparator(
        (first.contains(u'\t') && !first.contains(u',')) ? QChar(u'\t') : QChar(u','));
    parser.feed(start);
    // The gathered text was already taken from the source, so it is fed first and reading goes on
    // behind it.
    if (!start.isEmpty()) {
        for (QString piece = source.next(); !piece.isEmpty(); piece = source.next())
            parser.feed(piece);
    }
    // The encoding is judged first: in wrongly decoded text an unclosed quote would be a
    // misleading complaint.
    source.finish();
    parser.finish(fileName);
}

} // namespace

// Gives the first lines as they decode with this encoding, undivided into fields. finish() of the
// source is not called, so implausible text is shown, not refused; bytes the encoding does not
// allow still throw.
QStringList previewLines(const QString &fileName, const QString &encoding, int lines)
{
    TextSource source(fileName, encoding);
    QString text;
    for (QString piece = source.next(); !piece.isEmpty() && text.count(u'\n') < lines;
         piece = source.next())
        text += piece;
    // A text that ends with a line break has an empty last element after the split, and an empty
    // file gives one empty line.
    QStringList out = text.split(u'\n');
    if (out.size() > lines)
        out.resize(lines);
    for (QString &line : out) {
        // The split was at LF, so lines ended by CR LF still carry the CR.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.size() > 200)
            line = line.left(200) + QStringLiteral("…");
    }
    return out;
}

// Lists sheets only for files that start like a zip archive. For others, or a file that cannot be
// opened, the list is empty and no error is thrown; an archive that is damaged or no workbook does
// throw.
QStringList parseSheetNames(const QString &fileName)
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

void parseSpreadsheet(
    const QString &fileName, const QString &encoding, SheetSink &sheet, const QString &sheetName)
{
    if (!sheetName.isEmpty()) {
        // Since only .xlsx files list their names, asking for a named sheet of an .xls or text
        // file ends here as well. The reader below can therefore rely on an .xlsx.
        if (!parseSheetNames(fileName).contains(sheetName))
            throw unreadable(fileName,
                QCoreApplication::translate("SheetParse", "工作簿里没有工作表“%1”").arg(sheetName));
        sheet.format(QStringLiteral("xlsx"));
        readXlsx(fileName, sheet, sheetName);
        return;
    }
    const QFileInfo info(fileName);
    if (!info.exists())
        throw unreadable(fileName, QCoreApplication::translate("SheetParse", "文件不存在"));
    if (!info.isFile())
        throw unreadable(fileName, QCoreApplication::translate("SheetParse", "这不是一个普通文件"));
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw unreadable(fileName, f.errorString());
    // Content goes before the suffix: a workbook called .csv is still read as a workbook. Text has
    // no signature, so for it the suffix decides. The file is closed again because the readers
    // open it by name.
    const QByteArray head = f.read(8);
    f.close();
    const QString suffix = info.suffix().toLower();
    if (head.startsWith("PK\x03\x04")) {
        sheet.format(QStringLiteral("xlsx"));
        readXlsx(fileName, sheet);
    } else if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        sheet.format(QStringLiteral("xls"));
        readXls(fileName, sheet);
    } else if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt")) {
        sheet.format(QStringLiteral("csv"));
        readCsv(fileName, encoding, sheet);
    } else {
        throw unreadable(fileName, notSpreadsheet());
    }
}

// --- collecting ----------------------------------------------------------------------------

void SheetBuilder::tooBig(qint64 rows, qint64 columns) const
{
    throw Error(sizeText(rows, columns));
}

void SheetBuilder::cell(int row, int column, ReadCell &&cell)
{
    checkPosition(row, column);
    if (cell.kind == ReadCell::Blank)
        return;
    // The first cell below row 0 ends the header and fixes the width. A cell of row 0 that came
    // later would no longer widen the table.
    if (row > 0)
        m_headerDone = true;
    else if (!m_headerDone)
        m_width = std::max(m_width, column + 1);
    if (column >= m_width) {
        // Values beyond the header's width are dropped and only their column is noted, once per
        // column however many rows use it. The position check above keeps the index inside the
        // bits.
        if (m_unnamed.isEmpty())
            m_unnamed.resize(kMaxSheetColumns);
        m_unnamed.setBit(column);
        return;
    }
    // The grid is filled up to this row, gaps included, so its full area is tested before the
    // memory is taken: row 99 at width 10 is 100 * 10 = 1000 cells, even if it holds one.
    if (qint64(row + 1) * m_width > kMaxReadCells)
        tooBig(qint64(row) + 1, m_width);
    // The sum only grows: when a cell replaces an earlier one, both texts count.
    m_textBytes += cell.text.size() * 2;
    if (m_textBytes > kMaxReadTextBytes)
        throw Error(QCoreApplication::translate(
            "SheetParse", "文件太大：单元格中的文字超过导入的上限（%1 MB）")
                        .arg(kMaxReadTextBytes >> 20));
    if (m_sheet.rows.size() <= row)
        m_sheet.rows.resize(row + 1);
    QVector<ReadCell> &cells = m_sheet.rows[row];
    // Rows of the header made while the width was still growing can be shorter; finish() brings
    // them all to the final width.
    if (cells.size() < m_width)
        cells.resize(m_width);
    // Counts places in use, so a cell that replaces another at the same place is not counted
    // twice.
    if (cells.at(column).kind == ReadCell::Blank)
        ++m_cells;
    cells[column] = std::move(cell);
    m_lastRow = std::max(m_lastRow, row);
}

// Only remembers the block, as its cells may come later. Upper limits need no test here because
// finish() cuts the block to the table.
void SheetBuilder::merge(int r1, int c1, int r2, int c2)
{
    if (r1 < 0 || c1 < 0 || r1 > r2 || c1 > c2)
        return;
    m_merges.push_back({ r1, c1, r2, c2 });
}

ReadSheet SheetBuilder::finish()
{
    QVector<QVector<ReadCell>> &rows = m_sheet.rows;
    // Rows and width are made even before the blocks are filled, since those loops index each row
    // up to the width.
    rows.resize(m_lastRow + 1);
    if (qint64(rows.size()) * m_width > kMaxReadCells)
        tooBig(rows.size(), m_width);
    for (QVector<ReadCell> &cells : rows)
        cells.resize(m_width);
    // Merged blocks fill only the rows and columns kept, and no more cells than the budget.
    qint64 filled = 0;
    for (const Merge &m : std::as_const(m_merges)) {
        const int r2 = std::min(m.r2, int(rows.size()) - 1);
        const int c2 = std::min(m.c2, m_width - 1);
        if (m.r1 > r2 || m.c1 > c2)
            continue;
        // The top left cell holds the value of the block; without one there is nothing to spread.
        // It is copied, because the writes below may move the row's storage.
        const ReadCell first = rows.at(m.r1).at(m.c1);
        if (first.kind == ReadCell::Blank)
            continue;
        // Added up over all blocks before filling, so many large overlapping ones are stopped too.
        // Rows 1 to 3 by columns 0 to 1 count 3 * 2 = 6.
        filled += qint64(r2 - m.r1 + 1) * (c2 - m.c1 + 1);
        if (filled > kMaxReadCells)
            throw Error(QCoreApplication::translate(
                "SheetParse", "文件太大：合并单元格超过导入的上限（%1 个单元格）")
                            .arg(kMaxReadCells));
        for (int r = m.r1; r <= r2; ++r) {
            for (int c = m.c1; c <= c2; ++c) {
                if (r != m.r1 || c != m.c1)
                    rows[r][c] = first;
            }
        }
    }
    // Going through the bits gives the columns in ascending order, in whatever order their cells
    // came.
    for (int c = 0; c < m_unnamed.size(); ++c) {
        if (m_unnamed.testBit(c))
            m_sheet.unnamedColumns.push_back(c);
    }
    // The collected sheet is moved out, so finish() is called once, after the last cell and block.
    return std::move(m_sheet);
}

// The reverse of the letters in cellRef. Column 27 starts with c = 28: 27 % 26 = 1 gives B, c
// becomes 27 / 26 = 1, which gives A, so the result is "AB". Column 0 is "A" and 26 is "AA".
QString columnLetters(int column)
{
    QString s;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

} // namespace tess
