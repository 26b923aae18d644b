#include "TextLimit.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QValidator>

namespace tess {

namespace {

int codePoints(QStringView s)
{
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i, ++n) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
    }
    return n;
}

bool refused(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// `input` without what a single-line box never holds: lone surrogates and control
// characters.
QString cleaned(QStringView input)
{
    QString out;
    out.reserve(input.size());
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (c.isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate()) {
            out += c;
            out += input[++i];
        } else if (!c.isSurrogate() && !refused(c.unicode())) {
            out += c;
        }
    }
    return out;
}

// The longest start of `text` that has at most `room` code points and ends on a boundary
// between two characters as the user sees them.
QString fitted(const QString &text, int room)
{
    if (room <= 0)
        return QString();
    qsizetype end = 0;
    for (int n = 0; n < room && end < text.size(); ++n)
        end += (text[end].isHighSurrogate() && end + 1 < text.size()) ? 2 : 1;
    if (end >= text.size())
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(end);
    if (!graphemes.isAtBoundary())
        end = qMax<qsizetype>(0, graphemes.toPreviousBoundary());
    return text.left(end);
}

class TextLimitValidator : public QValidator
{
public:
    TextLimitValidator(QLineEdit *box, int limit)
        : QValidator(box)
        , m_box(box)
        , m_limit(limit)
        , m_room(qMax(limit, codePoints(box->text())))
        , m_last(box->text())
    {
        // The text the box last took, so that a change can be told apart from what was
        // there before it.
        connect(box, &QLineEdit::textChanged, this, [this](const QString &t) { m_last = t; });
    }

    int limit() const { return m_limit; }

    State validate(QString &input, int &pos) const override
    {
        // setText clears the box's undo history before the text is checked, while every
        // user edit (typing, paste, drop, input method) is on it: text without an undo
        // step is the program's own and is taken whole. A stored value longer than the
        // limit widens the box to its length, so that the user can correct it in place.
        // (The text this validator trimmed comes back the same way and changes nothing.)
        if (!m_box->isUndoAvailable()) {
            if (!m_trimming)
                m_room = qMax(m_limit, codePoints(input));
            m_trimming = false;
            return Acceptable;
        }
        m_trimming = false;
        const QString &old = m_last;
        // What changed: the part of `input` between what it shares with the previous text
        // at the start and at the end, never splitting a surrogate pair.
        const qsizetype common = qMin(old.size(), input.size());
        qsizetype head = 0;
        while (head < common && old[head] == input[head])
            ++head;
        if (head > 0 && input[head - 1].isHighSurrogate())
            --head;
        qsizetype tail = 0;
        while (tail < common - head && old[old.size() - 1 - tail] == input[input.size() - 1 - tail])
            ++tail;
        if (tail > 0 && input[input.size() - tail].isLowSurrogate())
            --tail;
        const qsizetype insertedSize = input.size() - head - tail;
        if (insertedSize <= 0)
            return Acceptable;

        const QStringView before = QStringView(input).left(head);
        const QStringView after = QStringView(input).right(tail);
        const QString inserted = fitted(cleaned(QStringView(input).mid(head, insertedSize)),
            m_room - codePoints(before) - codePoints(after));
        if (inserted.size() == insertedSize)
            return Acceptable;

        // The cursor stays where the input ended, or keeps its place in the text after it.
        if (pos >= input.size() - tail)
            pos -= insertedSize - inserted.size();
        else if (pos > head)
            pos = int(qMin<qsizetype>(pos, head + inserted.size()));
        input = before.toString() + inserted + after.toString();
        m_trimming = true;
        return Acceptable;
    }

private:
    QLineEdit *m_box;
    int m_limit;
    // How many characters the box may hold: the limit, or the length of a longer text the
    // program put in it.
    mutable int m_room;
    // Set when the text was trimmed: the box puts the trimmed text back through setText.
    mutable bool m_trimming = false;
    QString m_last;
};

} // namespace

void setTextLimit(QLineEdit *box, int limit)
{
    box->setMaxLength(32767);
    box->setValidator(new TextLimitValidator(box, limit));
}

int textLimit(const QLineEdit *box)
{
    const auto *v = dynamic_cast<const TextLimitValidator *>(box->validator());
    return v ? v->limit() : -1;
}

} // namespace tess
