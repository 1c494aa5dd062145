#pragma once

#include <QString>
#include <optional>

// Reads a score or bet text as a signed 32-bit integer: leading spaces skipped, an optional
// sign before decimal digits, or "$", "x", "X", "0x", "0X" before up to eight hexadecimal
// digits (wrapping into 32 bits); nothing may follow. Empty when the text is not an integer.
std::optional<qint32> parseIntegerText(const QString& text);

// The same, failing with "'%s' is not a valid integer value".
qint32 integerValue(const QString& text);
