#include "TextLimit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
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

enum class Lines { One, Many };

bool refused(char32_t c, Lines lines)
{
    if (lines == Lines::Many && (c == u'\n' || c == u'\t'))
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// `input` without what a box never holds: lone surrogates and control characters (a
// multi-line box keeps line breaks and tabs).
QString cleaned(QStringView input, Lines lines)
{
    QString out;
    out.reserve(input.size());
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (c.isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate()) {
            out += c;
            out += input[++i];
        } else if (!c.isSurrogate() && !refused(c.unicode(), lines)) {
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

// What changed from `old` to `now`: `now` shares its first `head` and its last `tail` units
// with `old`, never splitting a surrogate pair. Returns the size of the part between them.
qsizetype changedPart(const QString &old, const QString &now, qsizetype *head, qsizetype *tail)
{
    const qsizetype common = qMin(old.size(), now.size());
    qsizetype h = 0;
    while (h < common && old[h] == now[h])
        ++h;
    if (h > 0 && now[h - 1].isHighSurrogate())
        --h;
    qsizetype t = 0;
    while (t < common - h && old[old.size() - 1 - t] == now[now.size() - 1 - t])
        ++t;
    if (t > 0 && now[now.size() - t].isLowSurrogate())
        --t;
    *head = h;
    *tail = t;
    return now.size() - h - t;
}

// The new part of `now`, put right: without refused characters and cut to fit `room`
// characters together with the rest of the text. Null when it can stay as it is.
QString fittedChange(
    const QString &old, const QString &now, int room, Lines lines, qsizetype *head, qsizetype *size)
{
    qsizetype tail = 0;
    *size = changedPart(old, now, head, &tail);
    if (*size <= 0)
        return QString();
    const QString part = fitted(cleaned(QStringView(now).mid(*head, *size), lines),
        room - codePoints(QStringView(now).left(*head)) - codePoints(QStringView(now).right(tail)));
    if (part.size() == *size)
        return QString();
    return part.isNull() ? QStringLiteral("") : part;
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
        qsizetype head = 0;
        qsizetype size = 0;
        const QString part = fittedChange(m_last, input, m_room, Lines::One, &head, &size);
        if (part.isNull())
            return Acceptable;
        // The cursor stays where the input ended, or keeps its place in the text after it.
        if (pos >= head + size)
            pos -= int(size - part.size());
        else if (pos > head)
            pos = int(qMin<qsizetype>(pos, head + part.size()));
        input.replace(head, size, part);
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

// The same rules for a multi-line box, which has no validator: the document is put right
// as soon as it changed, in the same undo step as the change.
class PlainTextLimit : public QObject
{
public:
    PlainTextLimit(QPlainTextEdit *box, int limit)
        : QObject(box)
        , m_box(box)
        , m_limit(limit)
        , m_room(qMax(limit, codePoints(box->toPlainText())))
        , m_last(box->toPlainText())
    {
        connect(box->document(), &QTextDocument::contentsChanged, this, &PlainTextLimit::check);
        // Tab and Shift+Tab move on, as in every other box; Ctrl+Tab types a tab.
        box->setTabChangesFocus(true);
        box->installEventFilter(this);
    }

    int limit() const { return m_limit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Tab || key->modifiers() != Qt::ControlModifier)
            return false;
        if (!m_box->isReadOnly())
            m_box->insertPlainText(QStringLiteral("\t"));
        return true;
    }

private:
    void check()
    {
        QTextDocument *doc = m_box->document();
        const QString now = doc->toPlainText();
        if (m_fixing) {
            m_last = now;
            return;
        }
        // setPlainText and clear switch the undo history off while they fill the box: that
        // is the program's own text, kept whole.
        if (!doc->isUndoRedoEnabled()) {
            m_room = qMax(m_limit, codePoints(now));
            m_last = now;
            return;
        }
        qsizetype head = 0;
        qsizetype size = 0;
        const QString part = fittedChange(m_last, now, m_room, Lines::Many, &head, &size);
        m_last = now;
        if (part.isNull())
            return;
        // The plain text has one character for each position of the document.
        QTextCursor cursor(doc);
        cursor.joinPreviousEditBlock();
        cursor.setPosition(int(head));
        cursor.setPosition(int(head + size), QTextCursor::KeepAnchor);
        m_fixing = true;
        cursor.insertText(part);
        m_fixing = false;
        cursor.endEditBlock();
    }

    QPlainTextEdit *m_box;
    int m_limit;
    int m_room;
    bool m_fixing = false;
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

void setTextLimit(QPlainTextEdit *box, int limit)
{
    new PlainTextLimit(box, limit);
}

int textLimit(const QPlainTextEdit *box)
{
    for (QObject *child : box->children()) {
        if (auto *l = dynamic_cast<PlainTextLimit *>(child))
            return l->limit();
    }
    return -1;
}

} // namespace tess
