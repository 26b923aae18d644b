#include "TextValue.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace tess {

void appendUtf8(QByteArray &out, const QString &text)
{
    const qsizetype at = out.size();
    out.resize(at + 3 * text.size());
    char *d = out.data() + at;
    // Read through constData(), which never touches the string (utf16() would make a copy
    // of a literal's text, and a null string into an empty one).
    const QChar *const begin = text.constData();
    const QChar *const end = begin + text.size();
    for (const QChar *p = begin; p != end; ++p) {
        const char16_t c = p->unicode();
        if (c < 0x80) {
            *d++ = char(c);
        } else if (c < 0x800) {
            *d++ = char(0xc0 | (c >> 6));
            *d++ = char(0x80 | (c & 0x3f));
        } else if (c >= 0xd800 && c < 0xe000) {
            out.resize(at);
            out.append(text.toUtf8());
            return;
        } else {
            *d++ = char(0xe0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3f));
            *d++ = char(0x80 | (c & 0x3f));
        }
    }
    out.resize(d - out.constData());
}


QString textOf(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("");
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return value.toString();
    }
}

QString storedText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

namespace {

bool isBlank(QChar c)
{
    // The blanks a user can type: space, tab, line breaks, and the ideographic space of a
    // Chinese input method.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
        || c == QLatin1Char('\n') || c == QChar(0x3000);
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

double numericValue(const QString &text)
{
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        if (!isBlank(c))
            t.append(c);
    }
    int i = 0;
    const int n = t.size();
    QString number;
    if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        number.append(t.at(i++));
    int digits = 0;
    while (i < n && isDigit(t.at(i))) {
        number.append(t.at(i++));
        ++digits;
    }
    if (i < n && t.at(i) == QLatin1Char('.')) {
        number.append(t.at(i++));
        while (i < n && isDigit(t.at(i))) {
            number.append(t.at(i++));
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when digits follow it; "1e" and "1e+" stop before the "e".
    if (i < n && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (t.at(j) == QLatin1Char('+') || t.at(j) == QLatin1Char('-')))
            exponent.append(t.at(j++));
        const int start = j;
        while (j < n && isDigit(t.at(j)))
            exponent.append(t.at(j++));
        if (j > start)
            number.append(exponent);
    }
    // What was read is plain ASCII in C form (toDouble takes "5." and ".5" too); a failure
    // here is a number out of range.
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

std::optional<double> numberOf(const QString &text)
{
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        if (c == QChar(0xFF0C))
            t.append(QLatin1Char(','));
        else if (!isBlank(c))
            t.append(c);
    }
    if (t.isEmpty())
        return 0.0;
    static const QRegularExpression number(QStringLiteral(
        "^[+-]?(?:\\d{1,3}(?:,\\d{3})+|\\d*)(?:\\.\\d*)?(?:[eE][+-]?\\d+)?$"));
    static const QRegularExpression digitBeforeExponent(QStringLiteral("^[^eE]*\\d"));
    if (!number.match(t).hasMatch() || !digitBeforeExponent.match(t).hasMatch())
        return std::nullopt;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace tess
