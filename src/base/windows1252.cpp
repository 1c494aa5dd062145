/*
 * Converts between Windows-1252 bytes and UTF-16 text, one byte to one code unit. Both directions
 * share one table, in which entry i stands for byte 0x80 + i, so a decoded text encodes back to
 * the same bytes.
 */
#include "base/windows1252.h"

namespace {

// 0x80 to 0x9F as Windows has them; its five unassigned bytes map to the C1 code points.
constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int windows1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (high[i] == c)
            return 0x80 + i;
    // U+0080 ends here: byte 0x80 decodes to 0x20AC, so no byte gives U+0080.
    return -1;
}

} // namespace

QChar* decodeWindows1252Into(const char* bytes, qsizetype size, QChar* out) {
    for (const char* const end = bytes + size; bytes != end; ++bytes) {
        // Where char is signed, bytes from 0x80 up would be negative without the cast and miss the
        // table.
        const auto byte = static_cast<unsigned char>(*bytes);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(high[byte - 0x80]) : QChar(byte);
    }
    return out;
}

QString decodeWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    decodeWindows1252Into(bytes.constData(), bytes.size(), text.data());
    return text;
}

std::optional<QByteArray> encodeWindows1252(const QString& text, qsizetype* unencodable) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = windows1252Byte(text[i].unicode());
        // Characters outside the 16-bit range are two units, neither of which has a byte, so the
        // position reported is that of the first.
        if (b < 0) {
            if (unencodable)
                *unencodable = i;
            return std::nullopt;
        }
        bytes += char(b);
    }
    return bytes;
}

bool inWindows1252(QChar c) {
    return windows1252Byte(c.unicode()) >= 0;
}
