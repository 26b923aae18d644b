/*
 * Checks that PhotoView turns encoded picture bytes into an image the size of its contents
 * rectangle, and that DateBox keeps its tick and its date in step. The helpers build the input in
 * memory: real encoded pictures, a fixed GIF, and PNG headers that claim a size without holding
 * pixels. Each test makes its own widget, feeds it through setPhoto, setDate or a FieldTable and
 * reads the state back, so no widget state passes from one test to the next.
 */
#include "widgets/DateBox.h"
#include "widgets/FieldTable.h"
#include "widgets/PhotoView.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

namespace {

QByteArray encoded(const QSize &size, const char *format, QColor colour = Qt::red)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 1 x 1 GIF (Qt reads GIF but does not write it).
QByteArray tinyGif()
{
    return QByteArray::fromHex("47494638396101000100800000ff000000000021f90401000000002c0000"
                               "0000010001000002024401003b");
}

// A PNG of `width` × `height` pixels with no pixels: its dimensions alone are in its header
// chunk, and a reader that decoded it would take gigabytes.
QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray chunk("IHDR");
    // PNG numbers are big-endian, so the top byte goes first: 10000 (0x2710) becomes 00 00 27 10.
    for (const quint32 v : { width, height })
        for (int i = 3; i >= 0; --i)
            chunk.append(char(v >> (8 * i)));
    // The length is given because the bytes include NULs, where a plain C string would end.
    chunk.append("\x08\x02\x00\x00\x00", 5);
    // A PNG chunk's CRC-32 covers its type and data but not its length, so it is taken over
    // `chunk` before the length is put in front.
    quint32 crc = 0xFFFFFFFF;
    for (const char ch : chunk) {
        crc ^= quint8(ch);
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so it masks the
        // polynomial without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    // Eight signature bytes, then the chunk length 13: two numbers of four bytes and the five
    // bytes after them.
    QByteArray png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0d", 12);
    png.append(chunk);
    for (int i = 3; i >= 0; --i)
        png.append(char(crc >> (8 * i)));
    // An empty data chunk and the end chunk: a reader reads the header up to the data.
    png.append(QByteArray::fromHex("0000000049444154" "35af061e" "0000000049454e44" "ae426082"));
    return png;
}

} // namespace

class TestPhotoView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesOfEachKindFillTheBox_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("JPEG") << encoded({ 300, 400 }, "JPG");
        QTest::newRow("BMP") << encoded({ 30, 40 }, "BMP");
        QTest::newRow("GIF") << tinyGif();
    }
    void picturesOfEachKindFillTheBox()
    {
        QFETCH(QByteArray, bytes);
        PhotoView view;
        view.resize(98, 118);
        QVERIFY(view.setPhoto(bytes));
        QVERIFY(view.hasPicture());
        // Stretched to the box inside its border, whatever the picture's own shape.
        QCOMPARE(view.image().size(), view.contentsRect().size());
        QVERIFY(view.errorText().isEmpty());
    }

    void bytesThatAreNoPictureLeaveAnEmptyUsableBox()
    {
        PhotoView view;
        view.resize(98, 118);
        QVERIFY(view.setPhoto(encoded({ 10, 10 }, "JPG")));
        // The box held a picture until now, so this also shows that refused bytes drop the old
        // one.
        QVERIFY(!view.setPhoto(QByteArray("this is a text file, not a picture\n")));
        QVERIFY(!view.hasPicture());
        QVERIFY(!view.errorText().isEmpty());
        // Half a JPEG header is no picture either.
        QVERIFY(!view.setPhoto(encoded({ 10, 10 }, "JPG").left(20)));
        QVERIFY(!view.hasPicture());
        view.repaint();
        QVERIFY(view.setPhoto(encoded({ 10, 10 }, "BMP")));
        QVERIFY(view.hasPicture());
        // Empty bytes mean no photo rather than an error: setPhoto returns true, which is why
        // hasPicture is asked separately.
        QVERIFY(view.setPhoto({}));
        QVERIFY(!view.hasPicture());
    }

    void aCameraSizedJpegIsDecodedToTheBoxInMemory()
    {
        const QByteArray big = encoded({ 6000, 4000 }, "JPG", Qt::darkCyan);
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        PhotoView view;
        view.resize(98, 118);
        // The result is checked only once the directory is restored, because a failing QVERIFY
        // returns at once and would leave later tests in a directory that is being deleted.
        const bool shown = view.setPhoto(big);
        QDir::setCurrent(before);
        QVERIFY(shown);
        QCOMPARE(view.image().size(), view.contentsRect().size());
        // Dark cyan has a green value of 128; the bound of 100 leaves room for JPEG loss.
        QCOMPARE(QColor(view.image().pixel(10, 10)).green() > 100, true);
        // No file was written anywhere near the working directory.
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList {});
    }

    // A picture of more pixels than a photo has is told from its header and never decoded;
    // one just within the limit is shown.
    void aPictureOfTooManyPixelsIsNeverDecoded()
    {
        PhotoView view;
        view.resize(98, 118);
        // 65535 × 65535 is 4294836225, more than a signed 32-bit int can hold.
        QVERIFY(!view.setPhoto(pngHeader(65535, 65535)));
        QVERIFY(!view.hasPicture());
        QCOMPARE(view.errorText(), QStringLiteral("图片太大：65535 × 65535 像素，照片最多 5000 万像素"));
        // 10000 × 5001 is 50010000, one row over the limit of 50 million; 10000 × 5000 below meets
        // it exactly and is accepted.
        QByteArray header = pngHeader(10000, 5001);
        QBuffer buffer(&header);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(PhotoView::sizeProblem(&buffer),
            QStringLiteral("图片太大：10000 × 5001 像素，照片最多 5000 万像素"));
        QVERIFY(view.setPhoto(encoded({ 10000, 5000 }, "JPG")));
        QVERIFY(view.hasPicture());
    }

    void aResizedBoxDecodesAgainAtItsNewSize()
    {
        PhotoView view;
        view.resize(50, 60);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.setPhoto(encoded({ 300, 400 }, "JPG")));
        QCOMPARE(view.image().size(), view.contentsRect().size());
        // A visible widget gets its resize event during the call, so the new image can be compared
        // at once.
        view.resize(100, 120);
        QCOMPARE(view.image().size(), view.contentsRect().size());
    }

    void dateBoxTickMeansADate()
    {
        DateBox box;
        QVERIFY(!box.hasDate());
        QVERIFY(box.date().isNull());
        QVERIFY(!box.dateEdit()->isEnabled());
        box.setDate(QDate(2006, 3, 7));
        QVERIFY(box.hasDate());
        QVERIFY(box.dateEdit()->isEnabled());
        QCOMPARE(box.date(), QDate(2006, 3, 7));
        QCOMPARE(box.dateEdit()->text(), QStringLiteral("2006-03-07"));
        // Unticking makes date() null, whatever day the disabled editor still holds.
        box.checkBox()->click();
        QVERIFY(box.date().isNull());
        QVERIFY(!box.dateEdit()->isEnabled());
        box.setDate(QDate());
        QVERIFY(!box.hasDate());
    }

    void dateBoxLoadsAndSavesThroughAFieldTable()
    {
        DateBox box;
        FieldTable form { FieldTable::dateField(&box, QStringLiteral("Birth")) };
        // With a single field the loader can ignore the name it is asked for. The ISO string has
        // to arrive as a real date, and a null value has to clear the tick.
        form.load([](const QString &) { return QVariant(QStringLiteral("1980-12-31")); });
        QVERIFY(box.hasDate());
        QCOMPARE(form.values().first().value.toDate(), QDate(1980, 12, 31));
        form.load([](const QString &) { return QVariant(); });
        QVERIFY(!box.hasDate());
        QVERIFY(form.values().first().value.isNull());
    }
};

QTEST_MAIN(TestPhotoView)
#include "tst_photoview.moc"
