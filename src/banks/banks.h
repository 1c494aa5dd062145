#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class TextBox;

// Bank files are single-byte Windows-1252 text; every byte maps to one character.
QString decodeWindows1252(const QByteArray& bytes);

// The lines of a text: CR LF, a lone CR and a lone LF each end a line (LF CR is two ends),
// a NUL ends the whole text, and a final line end adds no empty line.
QStringList splitLines(const QString& text);

// Reads a whole bank file; "Cannot open file %s" when it cannot be opened, "Text exceeds memo
// capacity" when its text is beyond what a holder takes.
QStringList readBankFile(const QString& path);

// One bank as read: its bytes up to a NUL and where each line lies in them, so that a bank of any
// size loads in one pass and a line is decoded only when it is read.
class BankText {
public:
    BankText() = default;
    // The lines of the bytes by the rule of splitLines.
    explicit BankText(QByteArray bytes);

    int size() const { return static_cast<int>(m_starts.size()); }
    // Line k, or "" when there is none.
    QString line(int k) const;
    // Lines from to before `to`, with a line feed between them, as a holder shows them.
    QString joined(int from, int to) const;
    QString joined() const { return joined(0, size()); }

private:
    QByteArray m_bytes;
    std::vector<quint32> m_starts;
    std::vector<quint32> m_ends;
};

// The four banks: phase I and II questions, phase III quotes, phase IV puzzles.
class Banks {
public:
    static constexpr int Count = 4;
    // The most characters a holder takes: far beyond any contest, small enough to stay quick.
    static constexpr qsizetype Capacity = 64 * 1024 * 1024;
    // An item is cut to this many characters.
    static constexpr int ItemLength = 4096;

    Banks();

    static QString fileName(int bank) { return QStringLiteral("bqfase%1.txt").arg(bank); }

    // Replaces bank b (1 to 4) with the file's lines; on failure the bank keeps what it had.
    void load(int bank, const QString& path);
    // Line k of bank b, or "" when the bank has no line k.
    QString line(int bank, int k) const;
    int lineCount(int bank) const;

    // Hands the banks to the holders on the inspection page. From then on the holders are
    // the banks: an edit made there changes what the phases read. The first FirstLines lines
    // go in at once; fillHolders moves the rest, so that a large bank neither holds up the
    // page nor the clicks made while it fills.
    static constexpr int FirstLines = 4096;
    void attachHolders(const std::array<TextBox*, Count>& holders);
    bool holdersAttached() const { return m_holders[0] != nullptr; }
    // Moves further lines into the holders for about budgetMs; false once all are there.
    bool fillHolders(int budgetMs);

private:
    // Lines not yet in its holder follow the holder's lines.
    std::array<BankText, Count> m_lines;
    std::array<int, Count> m_moved{};
    std::array<TextBox*, Count> m_holders{};
};
