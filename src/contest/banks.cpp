#include "contest/banks.h"

#include "base/failure.h"
#include "contest/windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

bool checkIndex(int bank) {
    return bank >= 1 && bank <= Banks::Count;
}

} // namespace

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
    // The bytes now hold no NUL, as forEachLine wants.
    forEachLine(m_bytes, [this](qsizetype start, qsizetype end, qsizetype) {
        m_lines.push_back({static_cast<quint32>(start), static_cast<quint32>(end)});
    });
}

qsizetype BankText::length(const Span& span) const {
    return span.start == Edited ? m_edited[span.end].size() : span.end - span.start;
}

QChar* BankText::write(const Span& span, QChar* out) const {
    if (span.start == Edited) {
        const QString& text = m_edited[span.end];
        return std::copy(text.constBegin(), text.constEnd(), out);
    }
    return decodeWindows1252Into(m_bytes.constData() + span.start, span.end - span.start, out);
}

QString BankText::line(int k) const {
    if (k < 0 || k >= size())
        return {};
    const Span& span = m_lines[std::size_t(k)];
    QString text(length(span), Qt::Uninitialized);
    write(span, text.data());
    return text;
}

QString BankText::joined(int from, int to) const {
    from = std::max(from, 0);
    to = std::min(to, size());
    if (from >= to)
        return {};
    qsizetype total = to - from - 1;
    for (auto k = std::size_t(from); k < std::size_t(to); ++k)
        total += length(m_lines[k]);
    QString text(total, Qt::Uninitialized);
    QChar* out = text.data();
    for (auto k = std::size_t(from); k < std::size_t(to); ++k) {
        if (k > std::size_t(from))
            *out++ = u'\n';
        out = write(m_lines[k], out);
    }
    return text;
}

void BankText::replaceLines(int first, int count, const QStringList& lines) {
    first = std::clamp(first, 0, size());
    count = std::clamp(count, 0, size() - first);
    const auto at = m_lines.begin() + first;
    // The edited lines replaced leave their places to the new ones, now or at a later edit, so
    // that typing in a line, or joining and splitting lines, does not pile up places.
    for (auto span = at; span != at + count; ++span)
        if (span->start == Edited) {
            m_edited[span->end].clear();
            m_unused.push_back(span->end);
        }
    const auto rest = m_lines.erase(at, at + count);
    std::vector<Span> added;
    added.reserve(std::size_t(lines.size()));
    for (const QString& line : lines) {
        quint32 slot;
        if (!m_unused.empty()) {
            slot = m_unused.back();
            m_unused.pop_back();
            m_edited[slot] = line;
        } else {
            slot = static_cast<quint32>(m_edited.size());
            m_edited.push_back(line);
        }
        added.push_back({Edited, slot});
    }
    m_lines.insert(rest, added.begin(), added.end());
}

Banks::Banks() {
    // What the banks hold before anything is loaded.
    m_text = {BankText(QByteArrayLiteral("bqfase1")), BankText(QByteArrayLiteral("bqfase1")),
              BankText(), BankText(QByteArrayLiteral("bqfase1"))};
}

void Banks::load(int bank, const QString& path) {
    if (!checkIndex(bank))
        return;
    m_text[bank - 1] = BankText(readBankBytes(path));
}

QString Banks::line(int bank, int k) const {
    if (!checkIndex(bank))
        return {};
    QString text = m_text[bank - 1].line(k);
    if (text.size() > ItemLength)
        text.truncate(ItemLength);
    return text;
}

int Banks::lineCount(int bank) const {
    return checkIndex(bank) ? m_text[bank - 1].size() : 0;
}

QString Banks::joined(int bank, int from, int to) const {
    return checkIndex(bank) ? m_text[bank - 1].joined(from, to) : QString();
}

void Banks::replaceLines(int bank, int first, int count, const QStringList& lines) {
    if (checkIndex(bank))
        m_text[bank - 1].replaceLines(first, count, lines);
}
