#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a JPEG picture; corrupt or truncated data throws a Failure.
QImage decodeJpeg(const QByteArray& bytes);

// Decodes an embedded picture (":/assets/name.jpg").
QImage embeddedPicture(const QString& resourcePath);
