#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstring>
#include <vector>

// How a line of a bank ends in its bytes.
enum class LineEnd : quint8 { None, CrLf, Cr, Lf };

// Where a bank's lines end: CR LF, a lone CR and a lone LF each end a line (LF CR is two ends),
// and a final line end adds no empty line. Calls f(start, end, next) for each line of bytes that
// hold no NUL: the line's text lies from start to end, its line end from end to next (offsets in
// bytes).
template <class F> void forEachLine(const QByteArray& bytes, F&& f) {
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    const char* p = begin;
    // QByteArray ends its bytes with a NUL, so the C library's fast search finds each line end.
    while (p != end) {
        const char* start = p;
        p += std::strcspn(p, "\r\n");
        const char* textEnd = p;
        if (p != end && *p == '\r')
            ++p;
        if (p != end && *p == '\n')
            ++p;
        f(start - begin, textEnd - begin, p - begin);
    }
}

// A bank's text: its bytes and where each line lies in them, so that a bank of any size loads in
// one pass and a line is decoded only when it is read. The program reads a bank up to a NUL; the
// bytes from the NUL on are kept apart and never read as lines. A line changed since (by the host
// on the inspection page, by an author in the editor) is kept as text of its own beside the
// bytes, with its place in them when it came from them.
class BankText {
public:
    struct Line {
        static constexpr quint32 NoBytes = 0xFFFFFFFF;
        quint32 start = NoBytes; // its text in the bytes: start to end
        quint32 end = 0;
        qint32 text = -1; // its own text, when changed or new

        bool fromBytes() const { return start != NoBytes; }
        bool changed() const { return !fromBytes() || text >= 0; }
    };
    using Lines = std::vector<Line>;

    BankText() = default;
    // The lines of the bytes, read up to a NUL.
    explicit BankText(QByteArray bytes);

    // The bytes up to the NUL, and from the NUL on ("" without one).
    const QByteArray& bytes() const { return m_bytes; }
    const QByteArray& tail() const { return m_tail; }

    int size() const { return static_cast<int>(m_lines.size()); }
    const Line& at(int k) const { return m_lines[std::size_t(k)]; }
    // Line k, or "" when there is none.
    QString line(int k) const;
    // Lines first to first + count, "" past the end.
    QStringList lines(int first, int count) const;
    QStringList lines() const { return lines(0, size()); }
    // Lines from to before `to`, with a line feed between them, as a bank view shows them.
    QString joined(int from, int to) const;
    QString joined() const { return joined(0, size()); }

    // A line's text and its line end as the bytes hold them (none for a line not from them).
    // (The text is the bytes' own, not a copy.)
    QByteArray textBytes(const Line& line) const;
    LineEnd lineEnd(const Line& line) const;
    // Where the line's line end in the bytes ends.
    quint32 next(const Line& line) const;

    // Replaces `count` lines from `first` with the given ones (both clipped to the text). The
    // own texts of the lines replaced are taken again by later lines, so that typing in a line,
    // or joining and splitting lines, does not pile them up: lines taken out by takeLines must
    // not come back after a replaceLines.
    void replaceLines(int first, int count, const QStringList& lines);
    // Sets line k, adding empty lines up to it; the text the bytes hold makes it unchanged.
    void setLine(int k, const QString& text);
    // Takes `count` lines out from `first`; insertLines puts them back as they were.
    Lines takeLines(int first, int count);
    void insertLines(int at, const Lines& lines);
    // New lines of these texts, to insert.
    Lines newLines(const QStringList& texts);
    // Takes away the empty lines at the end that the bytes never had.
    void dropAddedEmptyLines();

private:
    qsizetype length(const Line& line) const;
    QChar* write(const Line& line, QChar* out) const;
    qint32 keep(const QString& text);

    QByteArray m_bytes;
    QByteArray m_tail;
    Lines m_lines;
    std::vector<QString> m_texts;
    // Places of m_texts that replaceLines left unused, taken again before m_texts grows.
    std::vector<qint32> m_unused;
};
