#pragma once

#include <QByteArray>
#include <QFrame>
#include <QImage>

class QIODevice;

namespace tess {

class ArrivingBytes;

// A picture box for a stored photo. The stored bytes (BMP, JPEG, GIF or anything else a user
// chose) are decoded in memory, straight to the size of the box, and the picture is
// stretched to fill it. Nothing goes through a file, so any number of boxes can show photos
// at once, whatever the working directory allows. Bytes that are no readable picture leave
// the box empty; the box stays usable.
class PhotoView : public QFrame
{
    Q_OBJECT

public:
    explicit PhotoView(QWidget *parent = nullptr);

    // Shows the picture in `bytes`; empty bytes empty the box. Returns false, with an empty
    // box, when the bytes cannot be decoded (errorText() then says why).
    bool setPhoto(const QByteArray &bytes);
    void clear();

    // Whether a picture is shown now.
    bool hasPicture() const { return !m_image.isNull(); }
    // The decoded picture, at the size of the box.
    const QImage &image() const { return m_image; }
    // Why the last bytes could not be decoded; empty when they could.
    const QString &errorText() const { return m_error; }

    // Decodes `bytes` scaled to `size` (ignoring the aspect ratio, as the box stretches).
    // JPEG is scaled while it is decoded, so even a camera's full-size photo costs little.
    // A null image (and `error` set) when the bytes are no readable picture.
    // A picture of more than Photo::kMaxPixels is not decoded (its dimensions are read from
    // its header first): a null image, and `error` says why.
    static QImage decode(const QByteArray &bytes, const QSize &size, QString *error = nullptr);
    // The same for bytes still arriving: a camera's JPEG is decoded while it comes, anything
    // else once it is all there. Bytes that stop coming give a null image, `error` saying why.
    static QImage decode(const ArrivingBytes &bytes, const QSize &size, QString *error = nullptr);

    // Shows `image`, decoded from `bytes` elsewhere for a box of `size` (decode()), with
    // `error` as decode() gave it; decoded again when the box has another size by now.
    bool showDecoded(
        const QByteArray &bytes, const QImage &image, const QSize &size, const QString &error);

    // Why the picture in `device` is too large to be a photo, from its header alone; empty
    // when it is not (or its dimensions cannot be told).
    static QString sizeProblem(QIODevice *device);

Q_SIGNALS:
    // A mouse button went down on the box, at `pos` within it.
    void pressed(Qt::MouseButton button, const QPoint &pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void redecode();

    QByteArray m_bytes;
    QImage m_image;
    QString m_error;
};

} // namespace tess
