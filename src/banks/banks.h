#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

class TextBox;

// Bank files are single-byte Windows-1252 text; every byte maps to one character.
QString decodeWindows1252(const QByteArray& bytes);

// The lines of a text: CR LF, a lone CR and a lone LF each end a line (LF CR is two ends),
// a NUL ends the whole text, and a final line end adds no empty line.
QStringList splitLines(const QString& text);

// Reads a whole bank file; "Cannot open file %s" when it cannot be opened, "Text exceeds memo
// capacity" when its text is beyond what a holder takes.
QStringList readBankFile(const QString& path);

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
    // the banks: an edit made there changes what the phases read.
    void attachHolders(const std::array<TextBox*, Count>& holders);
    bool holdersAttached() const { return m_holders[0] != nullptr; }

private:
    std::array<QStringList, Count> m_lines;
    std::array<TextBox*, Count> m_holders{};
};
