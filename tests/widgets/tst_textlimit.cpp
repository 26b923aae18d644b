/*
 * Checks that setTextLimit holds user input in QLineEdit and QPlainTextEdit to a number of
 * characters, while text set by the program is shown whole. The limit counts code points, not
 * UTF-16 units, and a cut falls between characters as the user sees them, so half a flag or half a
 * surrogate pair never gets in. Tests set the limit, put a starting text in the box, send input
 * through enter() as key presses, a paste or an input method, and compare the text that results.
 * Most do so for several of these ways, since each reaches the box by a different path.
 */
#include "support/Gui.h"
#include "widgets/TextLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBoundaryFinder>

using namespace tess;
using tess::test::GuiCase;

namespace {

// One code point but two QChars, which tells counting characters from counting UTF-16 units.
const QString kGrin = QStringLiteral("\U0001F600");
// Two code points, four QChars, one character on screen: it needs two places and must not be
// split.
const QString kFlag = QStringLiteral("\U0001F1E8\U0001F1F3");
// A family of three: three people joined by two zero-width joiners, one character on screen.
const QString kFamily = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");

QString times(const QString &s, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// A high half followed by a low half is stepped over as a pair; a surrogate met in any other
// position is alone. In D83D, x, DE00 the first half is followed by x, so the answer is true at
// once. The size check comes first so that a high half at the very end is not read past.
bool hasLoneSurrogate(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return true;
    }
    return false;
}

enum class Way { Typed, Pasted, InputMethod };

// Puts `text` into the box at its cursor the way a user would.
void enter(QWidget *box, Way way, const QString &text)
{
    switch (way) {
    case Way::Typed: {
        // One key press per character as the user sees it (the platforms deliver a
        // surrogate pair, or a flag, in one key press).
        QTextBoundaryFinder chars(QTextBoundaryFinder::Grapheme, text);
        // toNextBoundary gives -1 after the last boundary, which ends the loop. A flag goes out as
        // one piece of four QChars, from 0 to 4.
        for (qsizetype at = 0, next = chars.toNextBoundary(); next > at;
             at = next, next = chars.toNextBoundary())
            QTest::sendKeyEvent(
                QTest::Click, box, Qt::Key_unknown, text.mid(at, next - at), Qt::NoModifier);
        break;
    }
    case Way::Pasted:
        // This replaces what the system clipboard held, so tests running side by side on one
        // desktop could disturb each other.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::InputMethod: {
        // An input method first shows the text as a preedit, which is not yet part of the box's
        // text, and then commits it. The second event carries no preedit and so ends the
        // composition.
        QInputMethodEvent preedit(text, {});
        QApplication::sendEvent(box, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
        break;
    }
    }
}

} // namespace

// Lets QtTest carry a Way in a data column. The macro must stand at global scope, outside the
// unnamed namespace, and ahead of the first addColumn<Way>.
Q_DECLARE_METATYPE(Way)

class TestTextLimit : public QObject
{
    Q_OBJECT

    GuiCase gui;

    // Adds six rows for one case: three ways of input, each in a normal and a password box. The
    // values must be streamed in the order in which the columns were added. Cursor positions count
    // QChars, not characters, as QLineEdit does.
    void addWays(const char *name, const QString &before, int cursor, const QString &input,
        const QString &after, int cursorAfter)
    {
        // Only the first pair spells out its type; the others take theirs from it.
        for (auto [way, wayName] : { std::pair { Way::Typed, "typed" }, { Way::Pasted, "pasted" },
                 { Way::InputMethod, "input method" } }) {
            for (auto mode : { QLineEdit::Normal, QLineEdit::Password }) {
                QTest::addRow(
                    "%s, %s%s", name, wayName, mode == QLineEdit::Password ? ", password box" : "")
                    << way << int(mode) << before << cursor << input << after << cursorAfter;
            }
        }
    }

private Q_SLOTS:
    void init() { gui.init(GuiCase::NoDatabase); }
    void cleanup() { gui.cleanup(); }

    void inputCountsCharactersAndKeepsThemWhole_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<int>("echoMode");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursorAfter");

        const QString a19 = times(QStringLiteral("a"), 19);
        // Twenty emoji are forty QChars, so the cursor ends at 40 although the limit is 20.
        addWays("twenty emoji fit", QString(), 0, times(kGrin, 20), times(kGrin, 20), 40);
        addWays("the twenty-first emoji does not", QString(), 0, times(kGrin, 21), times(kGrin, 20),
            40);
        // Nineteen letters and one emoji make twenty characters but 21 QChars, hence the cursor at
        // 21.
        addWays("an emoji as the twentieth character", a19, 19, kGrin, a19 + kGrin, 21);
        addWays("a flag does not fit in one place", a19, 19, kFlag, a19, 19);
        // The family is five code points, and three places are free. Filling them would leave a
        // couple in place of the family, so the whole character is dropped.
        addWays("a family does not fit in three places", times(QStringLiteral("a"), 17), 17,
            kFamily, times(QStringLiteral("a"), 17), 17);
        // Ten characters are there and ten places free, so ten of the fifteen x go in at 5 and the
        // cursor stops at 15. The tail is not pushed out to make room.
        addWays("input in the middle is cut, the rest stays", QStringLiteral("abcdefghij"), 5,
            times(QStringLiteral("x"), 15),
            QStringLiteral("abcde") + times(QStringLiteral("x"), 10) + QStringLiteral("fghij"), 15);
        // The input has 21 characters, and the last is dropped.
        addWays("Chinese text", QString(), 0,
            QStringLiteral("人事部门一二三四五六七八九十甲乙丙丁戊己庚"),
            QStringLiteral("人事部门一二三四五六七八九十甲乙丙丁戊己"), 20);
    }

    void inputCountsCharactersAndKeepsThemWhole()
    {
        QFETCH(Way, way);
        QFETCH(int, echoMode);
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, input);
        QFETCH(QString, after);
        QFETCH(int, cursorAfter);
        QLineEdit box;
        box.setEchoMode(QLineEdit::EchoMode(echoMode));
        setTextLimit(&box, 20);
        box.setText(before);
        box.setCursorPosition(cursor);
        box.show();
        box.setFocus();
        enter(&box, way, input);
        QCOMPARE(box.text(), after);
        QVERIFY(!hasLoneSurrogate(box.text()));
        QCOMPARE(box.cursorPosition(), cursorAfter);
    }

    void controlCharactersAndLoneSurrogatesAreRefused_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("after");
        // The control characters stand between letters, so the expected "abcdef" shows that each
        // is taken out by itself and the text after it survives, even after a NUL.
        const QString mixed = QStringLiteral("a") + QChar(0) + QStringLiteral("b\tc\r\nd")
            + QChar(0x2028) + QStringLiteral("e") + QChar(0x85) + QChar(0x7f)
            + QStringLiteral("f\u0001");
        // The x keeps the two halves apart, so neither completes a pair and both must go.
        const QString lone = QString(QChar(0xD83D)) + QStringLiteral("x") + QChar(0xDE00);
        for (auto [way, name] :
            { std::pair { Way::Pasted, "pasted" }, { Way::InputMethod, "input method" } }) {
            QTest::addRow("NUL, tab, line breaks, other controls, %s", name)
                << way << mixed << QStringLiteral("abcdef");
            QTest::addRow("halves of surrogate pairs, %s", name)
                << way << lone << QStringLiteral("x");
            QTest::addRow("only a NUL, %s", name) << way << QString(QChar(0)) << QString();
        }
    }

    void controlCharactersAndLoneSurrogatesAreRefused()
    {
        QFETCH(Way, way);
        QFETCH(QString, input);
        QFETCH(QString, after);
        QLineEdit box;
        setTextLimit(&box, 20);
        box.show();
        box.setFocus();
        enter(&box, way, input);
        QCOMPARE(box.text(), after);
        // The box goes on taking input after a refusal.
        enter(&box, Way::Pasted, QStringLiteral("gh"));
        QCOMPARE(box.text(), after + QStringLiteral("gh"));
    }

    void storedTextLongerThanTheLimitIsShownAndKeptWhole()
    {
        QLineEdit box;
        setTextLimit(&box, 20);
        // 25 characters against a limit of 20. textLimit goes on reporting 20, while the box makes
        // room for 25.
        const QString stored = QStringLiteral("database.example.org,5432");
        box.setText(stored);
        QCOMPARE(box.text(), stored);
        QCOMPARE(textLimit(&box), 20);
        box.show();
        box.setFocus();

        // The box holds as much as the stored value, so it can be corrected in place ...
        box.setCursorPosition(stored.size());
        enter(&box, Way::Typed, QStringLiteral("9"));
        QCOMPARE(box.text(), stored);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), stored.chopped(1));
        // The backspace left 24 characters, so the 3 takes the last place and the 1 is refused.
        enter(&box, Way::Typed, QStringLiteral("31"));
        QCOMPARE(box.text(), stored.chopped(1) + QStringLiteral("3"));
        // Replacing eight characters by two leaves 19, fewer than the limit of 20.
        box.setSelection(0, 8);
        enter(&box, Way::Pasted, QStringLiteral("db"));
        QCOMPARE(box.text(), QStringLiteral("db.example.org,5433"));
        box.setCursorPosition(2);
        // Six of the seven digits fit, 19 + 6 = 25: deleting by hand does not shrink the room that
        // the stored value opened.
        enter(&box, Way::Pasted, QStringLiteral("1234567"));
        QCOMPARE(box.text(), QStringLiteral("db123456.example.org,5433"));
        // ... and a shorter text from the program brings the limit back.
        box.setText(QStringLiteral("short"));
        box.setCursorPosition(5);
        // Back at a limit of 20, five characters are there and fifteen of the thirty x fit.
        enter(&box, Way::Pasted, times(QStringLiteral("x"), 30));
        QCOMPARE(box.text(), QStringLiteral("short") + times(QStringLiteral("x"), 15));
    }

    void textSetByTheProgramIsTakenAsItIs()
    {
        // Whatever a stored value holds, showing it changes nothing.
        QLineEdit box;
        setTextLimit(&box, 20);
        // 29 characters with a tab among them: too long and holding a control character, both of
        // which would be refused from a user.
        const QString stored = times(kGrin, 25) + QStringLiteral("\ttab");
        box.setText(stored);
        QCOMPARE(box.text(), stored);
        box.clear();
        QCOMPARE(box.text(), QString());
    }

    void boxWithoutLimit()
    {
        QLineEdit box;
        // -1 means that no limit was set, so it cannot be mistaken for a limit of 0.
        QCOMPARE(textLimit(&box), -1);
        QPlainTextEdit lines;
        QCOMPARE(textLimit(&lines), -1);
    }

    void multiLineBoxCountsCharactersAndKeepsLineBreaks_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("after");
        const QString nul(QChar(0));
        for (auto [way, name] : { std::pair { Way::Typed, "typed" }, { Way::Pasted, "pasted" },
                 { Way::InputMethod, "input method" } }) {
            // The box starts with "ab" and a limit of 15, so 13 of the 16 emoji fit.
            QTest::addRow("fifteen emoji, %s", name)
                << way << times(kGrin, 16) << QStringLiteral("ab") + times(kGrin, 13);
            // "ab" and twelve x make 14. The one place left is too small for the flag's two code
            // points.
            QTest::addRow("a flag on the last place, %s", name)
                << way << times(QStringLiteral("x"), 12) + kFlag
                << QStringLiteral("ab") + times(QStringLiteral("x"), 12);
        }
        for (auto [way, name] :
            { std::pair { Way::Pasted, "pasted" }, { Way::InputMethod, "input method" } }) {
            // Unlike the single-line box, this one keeps line breaks and tabs; a CR LF pair
            // becomes one line break.
            QTest::addRow("line breaks and tabs stay, NUL goes, %s", name)
                << way << QStringLiteral("1\n2\t3") + nul + QStringLiteral("4\r\n5")
                << QStringLiteral("ab1\n2\t34\n5");
            // Fourteen line breaks meet 13 free places, so one is dropped.
            QTest::addRow("a line break counts once, %s", name)
                << way << QStringLiteral("\n\n\n\n\n\n\n\n\n\n\n\n\n\n")
                << QStringLiteral("ab\n\n\n\n\n\n\n\n\n\n\n\n\n");
        }
    }

    void multiLineBoxCountsCharactersAndKeepsLineBreaks()
    {
        QFETCH(Way, way);
        QFETCH(QString, input);
        QFETCH(QString, after);
        QPlainTextEdit box;
        setTextLimit(&box, 15);
        QCOMPARE(textLimit(&box), 15);
        box.setPlainText(QStringLiteral("ab"));
        // setPlainText leaves the cursor at the start, and the input has to go in after "ab".
        box.moveCursor(QTextCursor::End);
        box.show();
        box.setFocus();
        enter(&box, way, input);
        QCOMPARE(box.toPlainText(), after);
        QVERIFY(!hasLoneSurrogate(box.toPlainText()));
        // One undo step takes back a paste or a commit, cut or not.
        if (way != Way::Typed) {
            box.undo();
            QCOMPARE(box.toPlainText(), QStringLiteral("ab"));
        }
    }

    // Tab and Shift+Tab move the focus out of a multi-line box, never typing a tab;
    // Ctrl+Tab types one, counted as one character.
    void tabMovesTheFocusOutOfAMultiLineBox()
    {
        QWidget window;
        // Without an explicit tab order the focus follows the order of creation, so `before` and
        // `after` are the box's neighbours.
        auto *before = new QLineEdit(&window);
        auto *box = new QPlainTextEdit(&window);
        auto *after = new QLineEdit(&window);
        setTextLimit(box, 3);
        box->setPlainText(QStringLiteral("ab"));
        window.show();
        // focusWidget() reports a widget only while its window is active, so the test waits for
        // that before moving the focus.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        box->moveCursor(QTextCursor::End);
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), before);
        QCOMPARE(box->toPlainText(), QStringLiteral("ab"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->toPlainText(), QStringLiteral("ab\t"));
        // The first tab filled the third and last place, so this one is refused, and it must not
        // move the focus instead.
        QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(box->toPlainText(), QStringLiteral("ab\t"));
        box->setReadOnly(true);
        box->moveCursor(QTextCursor::Start);
        QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(box->toPlainText(), QStringLiteral("ab\t"));
    }

    void multiLineBoxShowsStoredTextWhole()
    {
        QPlainTextEdit box;
        setTextLimit(&box, 15);
        // 35 characters, counting the line break as one. The "!" finds no room until the backspace
        // frees one place, which the N then takes.
        const QString stored = QStringLiteral("a stored reason\nlonger than fifteen");
        box.setPlainText(stored);
        QCOMPARE(box.toPlainText(), stored);
        box.show();
        box.setFocus();
        box.moveCursor(QTextCursor::End);
        enter(&box, Way::Pasted, QStringLiteral("!"));
        QCOMPARE(box.toPlainText(), stored);
        QTest::keyClick(&box, Qt::Key_Backspace);
        enter(&box, Way::Typed, QStringLiteral("N!"));
        QCOMPARE(box.toPlainText(), stored.chopped(1) + QStringLiteral("N"));
        // Clearing the box ends the extra room: of twenty y only fifteen go in.
        box.clear();
        enter(&box, Way::Pasted, times(QStringLiteral("y"), 20));
        QCOMPARE(box.toPlainText(), times(QStringLiteral("y"), 15));
    }
};

QTEST_MAIN(TestTextLimit)
#include "tst_textlimit.moc"
