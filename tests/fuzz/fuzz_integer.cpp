// Score and bet texts: the program's reading of any text as an integer must equal a plain
// reading of the rule done here, and integerValue must fail exactly when that says invalid.
#include "base/failure.h"
#include "base/integer_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

bool isDecimal(char16_t c) {
    return c >= '0' && c <= '9';
}

int hexValue(char16_t c) {
    static const char16_t digits[] = u"0123456789abcdef";
    static const char16_t upper[] = u"0123456789ABCDEF";
    for (int d = 0; d < 16; ++d)
        if (c == digits[d] || c == upper[d])
            return d;
    return -1;
}

// The rule as written, over the text's UTF-16 units: spaces skipped; "$", "x", "X", "0x" or
// "0X" and then one to eight hex digits, taken modulo 2^32; or an optional sign and decimal
// digits whose value lies in the 32-bit range; nothing after either.
std::optional<int32_t> reference(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const std::u16string rest = text.substr(i);

    size_t prefix = 0;
    if (!rest.empty() && (rest[0] == u'$' || rest[0] == u'x' || rest[0] == u'X'))
        prefix = 1;
    else if (rest.size() >= 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X'))
        prefix = 2;
    if (prefix > 0) {
        const std::u16string digits = rest.substr(prefix);
        if (digits.empty() || digits.size() > 8)
            return std::nullopt;
        uint64_t value = 0;
        for (const char16_t c : digits) {
            if (hexValue(c) < 0)
                return std::nullopt;
            value = value * 16 + uint64_t(hexValue(c));
        }
        const uint32_t bits = static_cast<uint32_t>(value % (uint64_t(1) << 32));
        return bits < 0x80000000u ? int32_t(bits) : int32_t(int64_t(bits) - (int64_t(1) << 32));
    }

    size_t start = 0;
    const bool negative = !rest.empty() && rest[0] == u'-';
    if (!rest.empty() && (rest[0] == u'-' || rest[0] == u'+'))
        start = 1;
    std::u16string digits = rest.substr(start);
    if (digits.empty())
        return std::nullopt;
    for (const char16_t c : digits)
        if (!isDecimal(c))
            return std::nullopt;
    // Leading zeros count for nothing; more than ten digits left is beyond any 32-bit value.
    const size_t first = digits.find_first_not_of(u'0');
    digits = first == std::u16string::npos ? std::u16string(u"0") : digits.substr(first);
    if (digits.size() > 10)
        return std::nullopt;
    int64_t magnitude = 0;
    for (const char16_t c : digits)
        magnitude = magnitude * 10 + (c - u'0');
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < -2147483648LL || value > 2147483647LL)
        return std::nullopt;
    return int32_t(value);
}

std::string show(const std::optional<int32_t>& value) {
    return value ? std::to_string(*value) : std::string("invalid");
}

[[noreturn]] void mismatch(const QString& text, const char* what) {
    std::fprintf(stderr,
                 "MISMATCH for the text (%lld units):", static_cast<long long>(text.size()));
    for (const QChar c : text)
        std::fprintf(stderr, " %04X", c.unicode());
    std::fprintf(stderr, "\n%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<int32_t> expected = reference(text.toStdU16String());

    const std::optional<qint32> got = parseIntegerText(text);
    if (got != expected) {
        const std::string what =
            "parseIntegerText gives " + show(got) + ", the reference " + show(expected);
        mismatch(text, what.c_str());
    }

    try {
        const qint32 value = integerValue(text);
        if (!expected || value != *expected) {
            const std::string what =
                "integerValue gives " + std::to_string(value) + ", the reference " + show(expected);
            mismatch(text, what.c_str());
        }
    } catch (const Failure& failure) {
        if (expected)
            mismatch(text, "integerValue fails on a valid text");
        const QString message =
            QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value");
        if (failure.message() != message) {
            const std::string what = "integerValue says: " + failure.message().toStdString();
            mismatch(text, what.c_str());
        }
    }
    return 0;
}
