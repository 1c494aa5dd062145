#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace zw {

// Decodes a JPEG picture; corrupt or truncated data throws a Failure.
QImage decodeJpeg(const QByteArray& bytes);

// The size a JPEG picture has, from its header alone.
QSize jpegSize(const QByteArray& bytes);

// Decodes an embedded picture (":/assets/name.jpg") the first time it is asked for; later calls
// share that one decoded picture.
QImage embeddedPicture(const QString& resourcePath);
// The size of an embedded picture, without decoding it.
QSize embeddedPictureSize(const QString& resourcePath);

} // namespace zw
