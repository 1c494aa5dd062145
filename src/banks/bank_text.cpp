/*
 * Keeps a bank's bytes untouched and works on a list of small line records, each pointing into
 * those bytes, into m_texts, or to neither, which reads as an empty line. Construction records the
 * offsets, and reading decodes a line on demand, its own text winning over its bytes. Edits change
 * only the records and m_texts, so offsets stay valid and a save can still copy unchanged lines
 * byte for byte.
 */
#include "banks/bank_text.h"

#include "base/windows1252.h"

#include <algorithm>

BankText::BankText(QByteArray bytes) : m_bytes(std::move(bytes)) {
    // A NUL ends the text (and would stop the walker's search).
    if (const qsizetype nul = m_bytes.indexOf('\0'); nul >= 0) {
        // The tail is copied before the cut that would lose it: "a", NUL, "b" leaves one byte of
        // text and a two-byte tail that starts with the NUL.
        m_tail = m_bytes.mid(nul);
        m_bytes.truncate(nul);
    }
    // Offsets are narrowed to 32 bits below, and NoBytes must stay free to mean a line without
    // bytes.
    Q_ASSERT(m_bytes.size() < qsizetype(Line::NoBytes));
    forEachLine(m_bytes, [this](qsizetype start, qsizetype end, qsizetype) {
        m_lines.push_back({quint32(start), quint32(end), -1});
    });
}

// Must agree with write, which fills exactly this many characters: a Windows-1252 byte decodes to
// one QChar, so the byte count serves. A line with neither bytes nor text gives end - end, zero.
qsizetype BankText::length(const Line& line) const {
    return line.text >= 0 ? m_texts[std::size_t(line.text)].size()
                          : qsizetype(line.end) - (line.fromBytes() ? line.start : line.end);
}

QChar* BankText::write(const Line& line, QChar* out) const {
    if (line.text >= 0) {
        const QString& text = m_texts[std::size_t(line.text)];
        return std::copy(text.constBegin(), text.constEnd(), out);
    }
    const QByteArray bytes = textBytes(line);
    return decodeWindows1252Into(bytes.data(), bytes.size(), out);
}

QString BankText::line(int k) const {
    if (k < 0 || k >= size())
        return {};
    const Line& line = at(k);
    QString text(length(line), Qt::Uninitialized);
    write(line, text.data());
    return text;
}

QStringList BankText::lines(int first, int count) const {
    QStringList out;
    out.reserve(std::max(count, 0));
    for (int k = first; k < first + count; ++k)
        out << line(k);
    return out;
}

QString BankText::joined(int from, int to) const {
    from = std::max(from, 0);
    to = std::min(to, size());
    if (from >= to)
        return {};
    // One line feed fewer than there are lines: lengths 2, 0 and 4 give 2 + 6 = 8 characters,
    // allocated once.
    qsizetype total = to - from - 1;
    for (int k = from; k < to; ++k)
        total += length(at(k));
    QString text(total, Qt::Uninitialized);
    QChar* out = text.data();
    for (int k = from; k < to; ++k) {
        if (k > from)
            *out++ = u'\n';
        out = write(at(k), out);
    }
    return text;
}

QByteArray BankText::textBytes(const Line& line) const {
    if (!line.fromBytes())
        return {};
    return QByteArray::fromRawData(m_bytes.constData() + line.start, line.end - line.start);
}

LineEnd BankText::lineEnd(const Line& line) const {
    if (!line.fromBytes() || line.end == m_bytes.size())
        return LineEnd::None;
    if (m_bytes[line.end] == '\n')
        return LineEnd::Lf;
    // The bounds check comes first, as a CR may be the last byte. In "ab", CR, LF the line ends at
    // 2 and next gives 4.
    return line.end + 1 < m_bytes.size() && m_bytes[line.end + 1] == '\n' ? LineEnd::CrLf
                                                                          : LineEnd::Cr;
}

quint32 BankText::next(const Line& line) const {
    switch (lineEnd(line)) {
    case LineEnd::CrLf:
        return line.end + 2;
    case LineEnd::Cr:
    case LineEnd::Lf:
        return line.end + 1;
    case LineEnd::None:
        break;
    }
    return line.end;
}

qint32 BankText::keep(const QString& text) {
    if (!m_unused.empty()) {
        const qint32 slot = m_unused.back();
        m_unused.pop_back();
        m_texts[std::size_t(slot)] = text;
        return slot;
    }
    m_texts.push_back(text);
    return static_cast<qint32>(m_texts.size() - 1);
}

void BankText::replaceLines(int first, int count, const QStringList& lines) {
    first = std::clamp(first, 0, size());
    // Clipped against the clamped first: with 5 lines, first 4 and count 3 replace one line.
    count = std::clamp(count, 0, size() - first);
    const auto from = m_lines.begin() + first;
    for (auto line = from; line != from + count; ++line)
        if (line->text >= 0) {
            m_texts[std::size_t(line->text)].clear();
            m_unused.push_back(line->text);
        }
    const auto rest = m_lines.erase(from, from + count);
    Lines added;
    added.reserve(std::size_t(lines.size()));
    for (const QString& line : lines)
        added.push_back({Line::NoBytes, 0, keep(line)});
    // rest is still valid here because keep touches only m_texts and m_unused, never m_lines.
    m_lines.insert(rest, added.begin(), added.end());
}

void BankText::setLine(int k, const QString& text) {
    if (k < 0)
        return;
    while (size() <= k)
        m_lines.push_back(Line{});
    Line& line = m_lines[std::size_t(k)];
    // Text that cannot be encoded never equals the bytes, so it is kept as the line's own.
    if (line.fromBytes() && textBytes(line) == encodeWindows1252(text))
        line.text = -1;
    else if (line.text >= 0)
        m_texts[std::size_t(line.text)] = text;
    else
        line.text = keep(text);
}

BankText::Lines BankText::takeLines(int first, int count) {
    first = std::clamp(first, 0, size());
    count = std::clamp(count, 0, size() - first);
    const auto from = m_lines.begin() + first;
    // The records still index m_texts, so their slots are not handed to m_unused.
    Lines taken(from, from + count);
    m_lines.erase(from, from + count);
    return taken;
}

void BankText::insertLines(int at, const Lines& lines) {
    at = std::clamp(at, 0, size());
    m_lines.insert(m_lines.begin() + at, lines.begin(), lines.end());
}

BankText::Lines BankText::newLines(const QStringList& texts) {
    Lines out;
    for (const QString& text : texts)
        out.push_back({Line::NoBytes, 0, keep(text)});
    return out;
}

void BankText::dropAddedEmptyLines() {
    // Stops at the first line from the end that came from the bytes, even an empty one, or that
    // holds text.
    while (!m_lines.empty() && !m_lines.back().fromBytes() &&
           (m_lines.back().text < 0 || m_texts[std::size_t(m_lines.back().text)].isEmpty()))
        m_lines.pop_back();
}
