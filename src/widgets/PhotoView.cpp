#include "PhotoView.h"

#include "JpegEighth.h"

#include "data/ArrivingBytes.h"
#include "data/Photo.h"

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QTransform>

namespace tess {

PhotoView::PhotoView(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
}

namespace {

QString tooLarge(const QSize &size)
{
    return PhotoView::tr("图片太大：%1 × %2 像素，照片最多 %3 万像素")
        .arg(size.width())
        .arg(size.height())
        .arg(Photo::kMaxPixels / 10000);
}

// Whether a picture of `full` pixels (as its header says) is past the limit; `error` then
// says so.
bool refusedForSize(const QSize &full, QString *error)
{
    if (!full.isValid() || qint64(full.width()) * full.height() <= Photo::kMaxPixels)
        return false;
    if (error)
        *error = tooLarge(full);
    return true;
}

// A picture turned as its EXIF orientation says, in the order the image reader applies it:
// mirrored and flipped first, then turned a quarter clockwise.
QImage oriented(QImage image, QImageIOHandler::Transformations t)
{
    if (t == QImageIOHandler::TransformationNone)
        return image;
    image = std::move(image).mirrored(t & QImageIOHandler::TransformationMirror,
        t & QImageIOHandler::TransformationFlip);
    if (t & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// A JPEG of at least this many bytes, shown at an eighth of its size or less, is decoded by
// the threads of decodeJpegEighth; smaller ones cost little either way.
constexpr qsizetype kSplitDecodeBytes = 1024 * 1024;

// Whether a JPEG of `bytes` bytes and `full` pixels, shown at `size`, is one for the threads.
bool splitDecode(qsizetype bytes, const QSize &full, const QSize &size, const QByteArray &format)
{
    return !size.isEmpty() && bytes >= kSplitDecodeBytes && full.isValid()
        && full.width() >= 8 * size.width() && full.height() >= 8 * size.height()
        && format == "jpeg";
}

int decodeThreads()
{
    return std::min(QThread::idealThreadCount(), 8);
}

// The bytes of a picture's header that the image reader looks at: its dimensions, its kind
// and its EXIF orientation are in the first segments.
constexpr qsizetype kHeaderBytes = 128 * 1024;

} // namespace

QString PhotoView::sizeProblem(QIODevice *device)
{
    QImageReader reader(device);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > Photo::kMaxPixels)
        return tooLarge(size);
    return {};
}

QImage PhotoView::decode(const QByteArray &bytes, const QSize &size, QString *error)
{
    QByteArray data = bytes; // shares the bytes; QBuffer needs a non-const array
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (refusedForSize(full, error))
        return {};
    QImage image;
    // A camera's photo in a small box: the JPEG library would decode it at an eighth of its
    // size too, but on one thread.
    if (splitDecode(bytes.size(), full, size, reader.format())) {
        image = decodeJpegEighth(bytes, decodeThreads());
        if (!image.isNull())
            image = oriented(std::move(image), reader.transformation());
    }
    if (image.isNull()) {
        reader.setAutoTransform(true);
        if (!size.isEmpty() && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(size);
        image = reader.read();
    }
    if (image.isNull()) {
        if (error)
            *error = reader.errorString();
        return image;
    }
    if (!size.isEmpty() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (error)
        error->clear();
    return image;
}

QImage PhotoView::decode(const ArrivingBytes &bytes, const QSize &size, QString *error)
{
    const qsizetype total = bytes.total();
    if (total >= kSplitDecodeBytes && !size.isEmpty()) {
        // The header alone says whether the threads take it, and how to turn it.
        const qsizetype have = bytes.waitFor(kHeaderBytes);
        if (!bytes.failed()) {
            QByteArray head = QByteArray::fromRawData(bytes.constData(), have);
            QBuffer buffer(&head);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            const QSize full = reader.size();
            if (refusedForSize(full, error))
                return {};
            if (splitDecode(total, full, size, reader.format())) {
                QImage image = decodeJpegEighth(bytes, decodeThreads());
                if (!image.isNull()) {
                    image = oriented(std::move(image), reader.transformation());
                    if (image.size() != size)
                        image = image.scaled(
                            size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    if (error)
                        error->clear();
                    return image;
                }
            }
        }
    }
    const QByteArray whole = bytes.whole();
    if (bytes.failed()) {
        if (error)
            *error = bytes.failure();
        return {};
    }
    return whole.isEmpty() ? QImage() : decode(whole, size, error);
}

bool PhotoView::showDecoded(
    const QByteArray &bytes, const QImage &image, const QSize &size, const QString &error)
{
    m_bytes = bytes;
    if (size != contentsRect().size()) {
        redecode();
    } else {
        m_image = m_bytes.isEmpty() ? QImage() : image;
        m_error = m_bytes.isEmpty() ? QString() : error;
        update();
    }
    return m_bytes.isEmpty() || hasPicture();
}

bool PhotoView::setPhoto(const QByteArray &bytes)
{
    m_bytes = bytes;
    redecode();
    return m_bytes.isEmpty() || hasPicture();
}

void PhotoView::clear()
{
    setPhoto({});
}

void PhotoView::redecode()
{
    m_error.clear();
    m_image = m_bytes.isEmpty() ? QImage() : decode(m_bytes, contentsRect().size(), &m_error);
    update();
}

void PhotoView::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(contentsRect(), m_image);
}

void PhotoView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (!m_bytes.isEmpty() && m_image.size() != contentsRect().size())
        redecode();
}

void PhotoView::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pressed(event->button(), event->position().toPoint());
    QFrame::mousePressEvent(event);
}

} // namespace tess
