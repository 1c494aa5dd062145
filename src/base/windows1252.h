#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Bank files are single-byte Windows-1252 text; every byte maps to one character (the five bytes
// Windows leaves unassigned to the C1 code points), so decoding is one to one.
QString decodeWindows1252(const QByteArray& bytes);

// Decodes size bytes into out, which has room for them; returns the end of what it wrote.
QChar* decodeWindows1252Into(const char* bytes, qsizetype size, QChar* out);

// The bytes Windows-1252 has for a text, as decodeWindows1252 reads them back; nothing when a
// character has no byte (its position in unencodable).
std::optional<QByteArray> encodeWindows1252(const QString& text, qsizetype* unencodable = nullptr);

// Whether Windows-1252 has a byte for the character.
bool inWindows1252(QChar c);
