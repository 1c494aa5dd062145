#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// What one text message from a phone says, read whole or not at all: a pong to the program's
// ping {"t":"pong","s":µs,"c":ms} or a press {"t":"press","c":ms} (c: the phone's clock,
// performance.now()). Anything else, longer than MaxBytes or with times out of range, is None.
struct PhoneMessage {
    static constexpr qsizetype MaxBytes = 256;
    enum Kind { None, Pong, Press };
    Kind kind = None;
    qint64 sentUs = 0;  // a pong's: the ping's moment on the program's clock
    qint64 phoneUs = 0; // the phone's clock, in µs
};

PhoneMessage readPhoneMessage(QByteArrayView text);
