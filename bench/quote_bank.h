#pragma once

// A large quote bank for the scale benchmarks: exactly `quotes` quotes of two lines, Windows-1252,
// CR LF, filling exactly `bytes` bytes. The same every time.
#include <cstddef>
#include <cstdint>
#include <string>

inline std::string makeQuoteBank(std::size_t quotes = 200000, std::size_t bytes = 16u << 20) {
    static const char* const words[] = {
        "a",     "vida",      "\xe9",          "curta",   "e",       "a",      "arte",
        "longa", "quem",      "n\xe3o",        "arrisca", "petisca", "o",      "tempo",
        "cura",  "tudo",      "cora\xe7\xe3o", "de",      "pedra",   "p\xe3o", "\xe1gua",
        "mole",  "em",        "dura",          "tanto",   "bate",    "at\xe9", "que",
        "fura",  "sabedoria", "paci\xeancia",  "luz"};
    constexpr std::size_t wordCount = sizeof(words) / sizeof(words[0]);
    const std::string heading = "Cita\xe7\xf5\x65s geradas para o teste de escala\r\n";
    std::string out;
    out.reserve(bytes);
    out += heading;
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    // Each quote takes its share of the bytes: the text, CR LF, the author line.
    const double share = double(bytes - heading.size()) / double(quotes);
    for (std::size_t n = 0; n < quotes; ++n) {
        const bool tolvask = (next() >> 16) & 1;
        const char* author = tolvask ? "Tolvask\r\n" : "Brenmyr\r\n";
        const std::size_t end = std::size_t(share * double(n + 1));
        const std::size_t begin = std::size_t(share * double(n));
        const std::size_t length = end - begin - 2 - 9;
        std::string text = std::to_string(n + 1) + ": ";
        while (text.size() < length) {
            text += words[(next() >> 16) % wordCount];
            text += ' ';
        }
        text.resize(length);
        if (text.back() == ' ')
            text.back() = '.';
        out += text;
        out += "\r\n";
        out += author;
    }
    return out;
}
