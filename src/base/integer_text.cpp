/*
 * Turns typed text into a signed 32-bit integer: parseIntegerText() strips spaces, picks the base
 * from the prefix and hands the digits to one of two parsers, and integerValue() turns an empty
 * result into a Failure.
 */
#include "base/integer_text.h"

#include "base/failure.h"

#include <limits>

namespace {

int hexDigit(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

std::optional<qint32> parseHex(QStringView digits) {
    // Eight digits fill 32 bits exactly, so value cannot overflow; leading zeros count towards the
    // eight.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<quint32>(d);
    }
    // The top bit becomes the sign: FFFFFFFF gives -1.
    return static_cast<qint32>(value);
}

std::optional<qint32> parseDecimal(QStringView digits, bool negative) {
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Lets 2147483648 through because it is valid after a minus; the check below refuses it
        // without one. Stopping here also keeps long input from overflowing value.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

} // namespace

std::optional<qint32> parseIntegerText(const QString& text) {
    QStringView rest(text);
    while (!rest.isEmpty() && rest.front() == u' ')
        rest = rest.mid(1);
    if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X'))
        return parseHex(rest.mid(1));
    if (rest.startsWith(u"0x") || rest.startsWith(u"0X"))
        return parseHex(rest.mid(2));
    // A sign is taken only on the decimal path, so "-$F" is refused, as is "- 5".
    const bool negative = rest.startsWith(u'-');
    if (negative || rest.startsWith(u'+'))
        rest = rest.mid(1);
    return parseDecimal(rest, negative);
}

qint32 integerValue(const QString& text) {
    if (const auto value = parseIntegerText(text))
        return *value;
    throw Failure(QStringLiteral("'%1' is not a valid integer value").arg(text));
}
