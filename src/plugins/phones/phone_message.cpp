/*
 * Turns one JSON text from a phone into a PhoneMessage, checking its size before parsing and each
 * number's range before casting it.
 */
#include "plugins/phones/phone_message.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

PhoneMessage readPhoneMessage(QByteArrayView text) {
    if (text.size() > PhoneMessage::MaxBytes)
        return {};
    // Text that is not a JSON object gives an empty one, whose missing "c" reads as -1 and is
    // refused below.
    const QJsonObject object = QJsonDocument::fromJson(text.toByteArray()).object();
    const QString kind = object.value(QLatin1String("t")).toString();
    const double phoneMs = object.value(QLatin1String("c")).toDouble(-1);
    // A page's clock counts from its load: never negative, and under thirty years.
    if (!std::isfinite(phoneMs) || phoneMs < 0 || phoneMs > 1e12)
        return {};
    PhoneMessage message;
    // 1234.5 ms becomes 1234500 µs; the limit above keeps the product within 1e15.
    message.phoneUs = qint64(phoneMs * 1000.0);
    if (kind == QLatin1String("press")) {
        message.kind = PhoneMessage::Press;
    } else if (kind == QLatin1String("pong")) {
        const double sent = object.value(QLatin1String("s")).toDouble(-1);
        // Under 2^53 a double still holds each whole µs exactly.
        if (!std::isfinite(sent) || sent < 1 || sent > 9e15)
            return {};
        message.kind = PhoneMessage::Pong;
        message.sentUs = qint64(sent);
    }
    return message;
}
