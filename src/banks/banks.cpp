#include "banks/banks.h"

#include "toolkit/edit_box.h"
#include "toolkit/failure.h"

#include <QFile>
#include <QFileInfo>

namespace {

// 0x80 to 0x9F as Windows has them; its five unassigned bytes map to the C1 code points.
constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool checkIndex(int bank) {
    return bank >= 1 && bank <= Banks::Count;
}

} // namespace

QString decodeWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(high[byte - 0x80]) : QChar(byte);
    }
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
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot open file %1").arg(path));
    // A NUL ends the text, so only a file whose text is still too long after it is refused.
    const QByteArray bytes = file.read(Banks::Capacity + 1);
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("Cannot open file %1").arg(path));
    const qsizetype nul = bytes.indexOf('\0');
    const qsizetype length = nul < 0 ? bytes.size() : nul;
    if (length > Banks::Capacity)
        throw Failure(QStringLiteral("Text exceeds memo capacity"));
    return splitLines(decodeWindows1252(bytes.left(length)));
}

Banks::Banks() {
    // What the holders show before anything is loaded.
    m_lines = {QStringList{QStringLiteral("bqfase1")}, QStringList{QStringLiteral("bqfase1")},
               QStringList{}, QStringList{QStringLiteral("bqfase1")}};
}

void Banks::load(int bank, const QString& path) {
    if (!checkIndex(bank))
        return;
    QStringList lines = readBankFile(path);
    if (TextBox* holder = m_holders[bank - 1])
        holder->setPlainText(lines.join(u'\n'));
    m_lines[bank - 1] = std::move(lines);
}

QString Banks::line(int bank, int k) const {
    if (!checkIndex(bank) || k < 0)
        return {};
    const TextBox* holder = m_holders[bank - 1];
    QString text = holder ? holder->line(k) : m_lines[bank - 1].value(k);
    if (text.size() > ItemLength)
        text.truncate(ItemLength);
    return text;
}

int Banks::lineCount(int bank) const {
    if (!checkIndex(bank))
        return 0;
    const TextBox* holder = m_holders[bank - 1];
    return holder ? holder->lineCount() : static_cast<int>(m_lines[bank - 1].size());
}

void Banks::attachHolders(const std::array<TextBox*, Count>& holders) {
    if (holdersAttached())
        return;
    m_holders = holders;
    for (int b = 0; b < Count; ++b) {
        m_holders[b]->setPlainText(m_lines[b].join(u'\n'));
        // The holder now holds the bank; the copy here would only drift from it.
        m_lines[b].clear();
    }
}
