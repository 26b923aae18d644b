// The JPEG decoder at an eighth of the size, against the JPEG library's own 1/8 scaled decode
// of the same files, written here with the library in the layouts cameras and programs use.

#include "widgets/JpegEighth.h"
#include "widgets/PhotoView.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>
#include <jpeglib.h>

using namespace tess;

namespace {

// A picture with a camera photo's kind of content: smooth gradients under grain, and four
// quadrants of their own colour so that a picture shown turned or mirrored is told apart.
QImage scene(const QSize &size, int grain)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator rng(29);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const bool right = x >= size.width() / 2, low = y >= size.height() / 2;
            const int g = int(rng.bounded(grain));
            const int r = (right ? 200 : 40) + g / 2, gr = (low ? 180 : 50) + g / 3,
                      b = 60 + (x + y) * 100 / (size.width() + size.height()) + g / 4;
            line[x] = qRgb(qMin(r, 255), qMin(gr, 255), qMin(b, 255));
        }
    }
    return image;
}

struct Layout
{
    int lumaH = 2, lumaV = 2; // chroma is 1 × 1
    bool grey = false;
    int restartRows = 0; // restart marker every so many rows of units
    bool progressive = false;
};

// Encodes with the JPEG library itself; `exifOrientation` 0 writes no EXIF segment.
QByteArray encode(const QImage &image, const Layout &l, int quality, int exifOrientation = 0)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = JDIMENSION(image.width());
    c.image_height = JDIMENSION(image.height());
    c.input_components = l.grey ? 1 : 3;
    c.in_color_space = l.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (!l.grey) {
        c.comp_info[0].h_samp_factor = l.lumaH;
        c.comp_info[0].v_samp_factor = l.lumaV;
    }
    c.restart_in_rows = l.restartRows;
    if (l.progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    if (exifOrientation) {
        // A minimal big-endian TIFF with one entry: Orientation (0x0112), SHORT, 1 value.
        QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
        exif.append(char(0));
        exif.append(char(exifOrientation));
        exif.append(QByteArray(2, '\0'));
        exif.append(QByteArray(4, '\0')); // no next directory
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET *>(exif.constData()),
            unsigned(exif.size()));
    }
    QByteArray row(image.width() * c.input_components, '\0');
    while (c.next_scanline < c.image_height) {
        const auto *src = reinterpret_cast<const QRgb *>(image.constScanLine(int(c.next_scanline)));
        for (int x = 0; x < image.width(); ++x) {
            if (l.grey) {
                row[x] = char(qGray(src[x]));
            } else {
                row[3 * x] = char(qRed(src[x]));
                row[3 * x + 1] = char(qGreen(src[x]));
                row[3 * x + 2] = char(qBlue(src[x]));
            }
        }
        JSAMPROW p = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(outSize));
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

// The JPEG library's decode at an eighth of the size, through Qt's reader.
QImage libraryEighth(const QByteArray &bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    reader.setScaledSize(QSize((full.width() + 7) / 8, (full.height() + 7) / 8));
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// Mean and largest difference of two pictures' channels.
std::pair<double, int> difference(const QImage &a, const QImage &b)
{
    qint64 sum = 0;
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d : { qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                     qAbs(qBlue(p) - qBlue(q)) }) {
                sum += d;
                most = qMax(most, d);
            }
        }
    }
    return { double(sum) / (3.0 * a.width() * a.height()), most };
}

QColor colourAt(const QImage &image, double fx, double fy)
{
    return QColor(image.pixel(int(fx * (image.width() - 1)), int(fy * (image.height() - 1))));
}

} // namespace

class TestJpegEighth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each layout decodes to what the JPEG library makes of it, and the same whether one
    // thread reads the data or many: the stitched reading loses or repeats no block. Where
    // chroma has half the resolution the library rebuilds it with a finer transform, which
    // differs at the sharp colour edges between the scene's quadrants.
    void decodesAsTheLibraryDoes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("lumaH");
        QTest::addColumn<int>("lumaV");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<int>("restartRows");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("largest"); // the largest difference allowed
        // Sizes that are no multiple of a unit, so that padding blocks are read and dropped;
        // the library's own eighth is exact for sizes in whole blocks.
        QTest::newRow("4:2:0") << QSize(2008, 1496) << 2 << 2 << false << 0 << 95 << 64;
        QTest::newRow("4:2:2") << QSize(1992, 1336) << 2 << 1 << false << 0 << 92 << 64;
        QTest::newRow("4:4:4") << QSize(1600, 1208) << 1 << 1 << false << 0 << 97 << 8;
        QTest::newRow("grey") << QSize(2504, 1776) << 1 << 1 << true << 0 << 98 << 8;
        QTest::newRow("restart markers") << QSize(2048, 1536) << 2 << 2 << false << 3 << 95 << 64;
        QTest::newRow("restart markers, 4:4:4")
            << QSize(1336, 1000) << 1 << 1 << false << 1 << 90 << 8;
        QTest::newRow("small") << QSize(40, 24) << 1 << 1 << false << 0 << 75 << 8;
        QTest::newRow("size in no whole blocks") << QSize(2003, 1501) << 2 << 2 << false << 0 << 95 << 64;
    }
    void decodesAsTheLibraryDoes()
    {
        QFETCH(QSize, size);
        QFETCH(int, lumaH);
        QFETCH(int, lumaV);
        QFETCH(bool, grey);
        QFETCH(int, restartRows);
        QFETCH(int, quality);
        QFETCH(int, largest);
        Layout l;
        l.lumaH = lumaH;
        l.lumaV = lumaV;
        l.grey = grey;
        l.restartRows = restartRows;
        const QByteArray bytes = encode(scene(size, 90), l, quality);
        const QImage reference = libraryEighth(bytes);
        const QImage one = decodeJpegEighth(bytes, 1);
        QVERIFY(!one.isNull());
        QCOMPARE(one.size(), QSize((size.width() + 7) / 8, (size.height() + 7) / 8));
        if (size.width() % 8 == 0 && size.height() % 8 == 0) {
            QCOMPARE(one.size(), reference.size());
            const auto [mean, most] = difference(one, reference);
            QVERIFY2(mean < 1.0 && most <= largest,
                qPrintable(QStringLiteral("mean %1, largest %2").arg(mean).arg(most)));
        }
        for (const int threads : { 2, 3, 8 }) {
            const QImage many = decodeJpegEighth(bytes, threads);
            QVERIFY2(many == one, qPrintable(QStringLiteral("%1 threads").arg(threads)));
        }
    }

    // What it does not decode it leaves to the caller: other codings, and data cut short,
    // which must never pass for a whole picture.
    void leavesWhatItCannotDecodeWhole()
    {
        Layout progressive;
        progressive.progressive = true;
        const QImage picture = scene({ 1200, 900 }, 90);
        QVERIFY(decodeJpegEighth(encode(picture, progressive, 90), 4).isNull());
        QVERIFY(decodeJpegEighth(QByteArray("not a picture at all"), 4).isNull());
        QVERIFY(decodeJpegEighth(QByteArray(), 4).isNull());

        const QByteArray whole = encode(picture, Layout(), 95);
        for (const int threads : { 1, 4 }) {
            QVERIFY(decodeJpegEighth(whole.left(whole.size() / 2), threads).isNull());
            QVERIFY(decodeJpegEighth(whole.left(whole.size() - 4000), threads).isNull());
        }
    }

    // Bytes still arriving decode to the very picture the whole bytes give, in whatever
    // pieces they come (small ones split the header and the stuffed bytes' pairs; two
    // readers' pieces come out of order), with restart markers too.
    void decodesWhileTheBytesArrive_data()
    {
        QTest::addColumn<int>("piece");
        QTest::addColumn<bool>("outOfOrder");
        QTest::addColumn<int>("restartRows");
        QTest::newRow("large pieces") << 300000 << false << 0;
        QTest::newRow("small uneven pieces") << 4099 << false << 0;
        QTest::newRow("pieces out of order") << 65536 << true << 0;
        QTest::newRow("restart markers") << 50000 << false << 2;
    }
    void decodesWhileTheBytesArrive()
    {
        QFETCH(int, piece);
        QFETCH(bool, outOfOrder);
        QFETCH(int, restartRows);
        Layout l;
        l.restartRows = restartRows;
        const QByteArray bytes = encode(scene({ 2008, 1496 }, 90), l, 95);
        const QImage whole = decodeJpegEighth(bytes, 8);
        QVERIFY(!whole.isNull());
        // Another picture decoded in between, so that the memory the next decode is given
        // holds none of this one's data: a thread that read ahead of the bytes would read
        // that picture's.
        QVERIFY(!decodeJpegEighth(encode(scene({ 2008, 1496 }, 250).mirrored(), l, 95), 8)
                     .isNull());
        ArrivingBytes in;
        std::thread writer([&] {
            in.start(bytes.size());
            const qsizetype n = bytes.size();
            for (qsizetype at = 0; at < n; at += 2 * qsizetype(piece)) {
                // Two pieces at a time, the later one first when out of order.
                const qsizetype second = std::min<qsizetype>(at + piece, n);
                const qsizetype end = std::min<qsizetype>(second + piece, n);
                const auto write = [&](qsizetype from, qsizetype to) {
                    std::memcpy(in.data() + from, bytes.constData() + from, size_t(to - from));
                    in.pieceArrived(from, to - from);
                };
                if (outOfOrder && end > second) {
                    write(second, end);
                    write(at, second);
                } else {
                    write(at, second);
                    if (end > second)
                        write(second, end);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const QImage arriving = decodeJpegEighth(in, 8);
        writer.join();
        QCOMPARE(in.available(), bytes.size());
        QVERIFY(arriving == whole);
    }

    // Bytes that stop coming give no picture (and no wait without end), and the box's
    // decode says why.
    void bytesThatStopComingGiveNoPicture()
    {
        const QByteArray bytes = encode(scene({ 2008, 1496 }, 90), Layout(), 95);
        QVERIFY(bytes.size() > 1024 * 1024);
        for (const qsizetype stop : { qsizetype(100), bytes.size() / 2, bytes.size() - 10 }) {
            ArrivingBytes in;
            std::thread writer([&] {
                in.start(bytes.size());
                std::memcpy(in.data(), bytes.constData(), size_t(stop));
                in.arrived(stop);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                in.fail(QStringLiteral("连接已断开"));
            });
            QString error;
            const QImage image = PhotoView::decode(in, QSize(96, 116), &error);
            writer.join();
            QVERIFY(image.isNull());
            QCOMPARE(error, QStringLiteral("连接已断开"));
            QVERIFY(in.whole().isNull());
        }
    }

    // A small file whose header claims a huge picture is refused before memory is taken for
    // the blocks it claims (65535 × 65535 in three full planes: 200 MB of DC values alone).
    void aHeaderClaimingMoreBlocksThanItsDataIsRefused()
    {
        Layout full;
        full.lumaH = full.lumaV = 1;
        QByteArray bytes = encode(scene({ 64, 64 }, 90), full, 90);
        const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
        QVERIFY(sof > 0);
        for (const int at : { 5, 6, 7, 8 })
            bytes[sof + at] = char(0xFF);
        long size = 0, resident = 0;
        std::ifstream("/proc/self/statm") >> size >> resident;
        QVERIFY(resident > 0);
        const long residentKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
        QVERIFY(decodeJpegEighth(bytes, 1).isNull());
        rusage usage {};
        QCOMPARE(getrusage(RUSAGE_SELF, &usage), 0);
        // The highest the process ever held, against what it holds now: no 200 MB on top.
        QVERIFY2(usage.ru_maxrss - residentKb < 150 * 1024,
            qPrintable(QStringLiteral("peak %1 kB, before %2 kB").arg(usage.ru_maxrss).arg(residentKb)));
    }

    // A camera's photo shown in the photo box: the right picture, the right way round, at
    // the box's size, as the JPEG library shows it.
    void aCameraPhotoIsShownTheRightWayRound_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("as taken") << 1;
        QTest::newRow("mirrored") << 2;
        QTest::newRow("upside down") << 3;
        QTest::newRow("turned a quarter") << 6;
        QTest::newRow("turned three quarters") << 8;
    }
    void aCameraPhotoIsShownTheRightWayRound()
    {
        QFETCH(int, orientation);
        // Grain enough that the file is a camera photo's few megabytes.
        const QByteArray bytes = encode(scene({ 3200, 2400 }, 200), Layout(), 95, orientation);
        QVERIFY(bytes.size() > 1024 * 1024);
        PhotoView view;
        view.resize(98, 118);
        QVERIFY(view.setPhoto(bytes));
        const QImage shown = view.image();
        QCOMPARE(shown.size(), view.contentsRect().size());

        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage expected = reader.read().scaled(
            shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Each quadrant's colour where the library puts it.
        for (const auto &[fx, fy] : { std::pair { 0.2, 0.2 }, { 0.8, 0.2 }, { 0.2, 0.8 },
                 { 0.8, 0.8 } }) {
            const QColor a = colourAt(shown, fx, fy), b = colourAt(expected, fx, fy);
            QVERIFY2(qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40,
                qPrintable(QStringLiteral("at %1,%2: %3 against %4")
                               .arg(fx)
                               .arg(fy)
                               .arg(a.name(), b.name())));
        }
    }

    // The pixel limit holds for the split decode too: a large JPEG whose header claims more
    // pixels than a photo has is refused from its header.
    void aJpegOfTooManyPixelsIsStillRefused()
    {
        QByteArray bytes = encode(scene({ 3200, 2400 }, 200), Layout(), 95);
        QVERIFY(bytes.size() > 1024 * 1024);
        // The frame header's height and width (after its length and precision).
        const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
        QVERIFY(sof > 0);
        bytes[sof + 5] = char(6000 >> 8);
        bytes[sof + 6] = char(6000 & 0xFF);
        bytes[sof + 7] = char(10000 >> 8);
        bytes[sof + 8] = char(10000 & 0xFF);
        PhotoView view;
        view.resize(98, 118);
        QVERIFY(!view.setPhoto(bytes));
        QVERIFY(!view.hasPicture());
        QCOMPARE(view.errorText(), QStringLiteral("图片太大：10000 × 6000 像素，照片最多 5000 万像素"));
    }
};

QTEST_MAIN(TestJpegEighth)
#include "tst_jpegeighth.moc"
