#include "PhotoView.h"

#include "JpegEighth.h"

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
    if (full.isValid() && qint64(full.width()) * full.height() > Photo::kMaxPixels) {
        if (error)
            *error = tooLarge(full);
        return {};
    }
    QImage image;
    // A camera's photo in a small box: the JPEG library would decode it at an eighth of its
    // size too, but on one thread.
    if (!size.isEmpty() && bytes.size() >= kSplitDecodeBytes && full.isValid()
        && full.width() >= 8 * size.width() && full.height() >= 8 * size.height()
        && reader.format() == "jpeg") {
        image = decodeJpegEighth(bytes, std::min(QThread::idealThreadCount(), 8));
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
