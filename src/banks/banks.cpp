#include "banks/banks.h"

#include "toolkit/edit_box.h"
#include "toolkit/failure.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// 0x80 to 0x9F as Windows has them; its five unassigned bytes map to the C1 code points.
constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool checkIndex(int bank) {
    return bank >= 1 && bank <= Banks::Count;
}

QChar* decodeInto(const char* bytes, qsizetype size, QChar* out) {
    for (const char* const end = bytes + size; bytes != end; ++bytes) {
        const auto byte = static_cast<unsigned char>(*bytes);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(high[byte - 0x80]) : QChar(byte);
    }
    return out;
}

// A whole bank file's bytes up to a NUL, with the failures a holder gives.
QByteArray readBankBytes(const QString& path) {
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot open file %1").arg(path));
    // A NUL ends the text, so only a file whose text is still too long after it is refused.
    // Reading no more than the file holds keeps a small bank from reserving the whole capacity
    // (a file that tells no size is read up to the capacity).
    const qint64 size = file.isSequential() ? 0 : file.size();
    const qint64 wanted =
        size > 0 ? std::min<qint64>(size, Banks::Capacity + 1) : Banks::Capacity + 1;
    QByteArray bytes = file.read(wanted);
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("Cannot open file %1").arg(path));
    const qsizetype nul = bytes.indexOf('\0');
    const qsizetype length = nul < 0 ? bytes.size() : nul;
    if (length > Banks::Capacity)
        throw Failure(QStringLiteral("Text exceeds memo capacity"));
    bytes.truncate(length);
    return bytes;
}

} // namespace

QString decodeWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    decodeInto(bytes.constData(), bytes.size(), text.data());
    return text;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    const QChar* p = text.constData();
    const QChar* const end = p + text.size();
    while (p != end && *p != QChar(0)) {
        const QChar* start = p;
        while (p != end && *p != QChar(0) && *p != u'\r' && *p != u'\n')
            ++p;
        lines.append(QString(start, p - start));
        if (p != end && *p == u'\r')
            ++p;
        if (p != end && *p == u'\n')
            ++p;
    }
    return lines;
}

QStringList readBankFile(const QString& path) {
    return splitLines(decodeWindows1252(readBankBytes(path)));
}

BankText::BankText(QByteArray bytes) : m_bytes(std::move(bytes)) {
    static_assert(Banks::Capacity < std::numeric_limits<quint32>::max());
    // A NUL ends the text (and would stop the search below).
    if (const qsizetype nul = m_bytes.indexOf('\0'); nul >= 0)
        m_bytes.truncate(nul);
    const char* const begin = m_bytes.constData();
    const char* const end = begin + m_bytes.size();
    const char* p = begin;
    // The bytes now hold no NUL and QByteArray ends them with one, so the C library's fast
    // search finds each line end.
    while (p != end) {
        const char* start = p;
        p += std::strcspn(p, "\r\n");
        m_starts.push_back(static_cast<quint32>(start - begin));
        m_ends.push_back(static_cast<quint32>(p - begin));
        if (p != end && *p == '\r')
            ++p;
        if (p != end && *p == '\n')
            ++p;
    }
}

QString BankText::line(int k) const {
    if (k < 0 || k >= size())
        return {};
    const quint32 start = m_starts[std::size_t(k)];
    QString text(m_ends[std::size_t(k)] - start, Qt::Uninitialized);
    decodeInto(m_bytes.constData() + start, text.size(), text.data());
    return text;
}

QString BankText::joined(int from, int to) const {
    from = std::max(from, 0);
    to = std::min(to, size());
    if (from >= to)
        return {};
    qsizetype length = to - from - 1;
    for (auto k = std::size_t(from); k < std::size_t(to); ++k)
        length += m_ends[k] - m_starts[k];
    QString text(length, Qt::Uninitialized);
    QChar* out = text.data();
    for (auto k = std::size_t(from); k < std::size_t(to); ++k) {
        if (k > std::size_t(from))
            *out++ = u'\n';
        out = decodeInto(m_bytes.constData() + m_starts[k], m_ends[k] - m_starts[k], out);
    }
    return text;
}

Banks::Banks() {
    // What the holders show before anything is loaded.
    m_lines = {BankText(QByteArrayLiteral("bqfase1")), BankText(QByteArrayLiteral("bqfase1")),
               BankText(), BankText(QByteArrayLiteral("bqfase1"))};
}

void Banks::load(int bank, const QString& path) {
    if (!checkIndex(bank))
        return;
    BankText text(readBankBytes(path));
    if (TextBox* holder = m_holders[bank - 1]) {
        holder->setPlainText(text.joined());
        text = BankText();
    }
    m_lines[bank - 1] = std::move(text);
    m_moved[bank - 1] = 0;
}

QString Banks::line(int bank, int k) const {
    if (!checkIndex(bank) || k < 0)
        return {};
    const TextBox* holder = m_holders[bank - 1];
    const BankText& rest = m_lines[bank - 1];
    QString text;
    if (!holder)
        text = rest.line(k);
    else if (const int shown = holder->lineCount(); k < shown)
        text = holder->line(k);
    else
        text = rest.line(m_moved[bank - 1] + k - shown);
    if (text.size() > ItemLength)
        text.truncate(ItemLength);
    return text;
}

int Banks::lineCount(int bank) const {
    if (!checkIndex(bank))
        return 0;
    const TextBox* holder = m_holders[bank - 1];
    const int rest = m_lines[bank - 1].size() - m_moved[bank - 1];
    return holder ? holder->lineCount() + rest : rest;
}

void Banks::attachHolders(const std::array<TextBox*, Count>& holders) {
    if (holdersAttached())
        return;
    m_holders = holders;
    for (int b = 0; b < Count; ++b) {
        BankText& text = m_lines[b];
        m_moved[b] = std::min(text.size(), FirstLines);
        m_holders[b]->setPlainText(text.joined(0, m_moved[b]));
        if (m_moved[b] == text.size()) {
            // The holder now holds the bank; the copy here would only drift from it.
            text = BankText();
            m_moved[b] = 0;
        } else {
            // Filling is no edit of the host's to undo.
            m_holders[b]->document()->setUndoRedoEnabled(false);
        }
    }
}

bool Banks::fillHolders(int budgetMs) {
    constexpr int Step = 512;
    QElapsedTimer clock;
    clock.start();
    bool more = false;
    for (int b = 0; b < Count; ++b) {
        BankText& text = m_lines[b];
        if (!m_holders[b] || text.size() == 0)
            continue;
        while (m_moved[b] < text.size() && !clock.hasExpired(budgetMs)) {
            const int to = std::min(text.size(), m_moved[b] + Step);
            QTextCursor end(m_holders[b]->document());
            end.movePosition(QTextCursor::End);
            end.insertText(QLatin1Char('\n') + text.joined(m_moved[b], to));
            m_moved[b] = to;
        }
        if (m_moved[b] < text.size()) {
            more = true;
            continue;
        }
        text = BankText();
        m_moved[b] = 0;
        m_holders[b]->document()->setUndoRedoEnabled(true);
    }
    return more;
}
