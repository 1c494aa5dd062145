#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QStringList>

namespace zw {

// Decodes a JPEG picture; corrupt or truncated data throws a Failure.
QImage decodeJpeg(const QByteArray& bytes);

// The size a JPEG picture has, from its header alone.
QSize jpegSize(const QByteArray& bytes);

// Decodes an embedded picture (":/assets/name.jpg") the first time it is asked for; later calls
// share that one decoded picture.
QImage embeddedPicture(const QString& resourcePath);
// Starts decoding embedded pictures, in order, on a thread of their own, for later calls of
// embeddedPicture() (which wait for a picture not decoded yet). Safe to call before the
// application exists.
void decodeEmbeddedPicturesAhead(const QStringList& resourcePaths);
// The size of an embedded picture, without decoding it.
QSize embeddedPictureSize(const QString& resourcePath);

} // namespace zw
