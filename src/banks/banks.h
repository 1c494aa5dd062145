#pragma once

#include "banks/bank_layout.h"
#include "banks/bank_text.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// What stands at a path once links are followed.
enum class FileKind {
    Regular,
    Missing,
    BrokenLink, // a link to nothing (or to itself, round a loop)
    Folder,
    Pipe,
    Socket,
    CharacterDevice,
    BlockDevice,
    Unreachable, // a folder on the way cannot be searched
};
FileKind fileKind(const QString& path);

// A regular file's bytes, with the size its file told when they were read.
struct RegularFile {
    QByteArray bytes;
    qint64 size = 0;
};

// Up to `limit` bytes of the file at path when it is a regular file; nothing when it is anything
// else or cannot be read. Nothing but a regular file is ever opened, and it is opened without
// waiting, so a pipe or a device put in a file's place can never block the reader.
std::optional<RegularFile> readRegularFile(const QString& path, qint64 limit);

// What the program takes of a bank file as readRegularFile read it: its bytes up to a NUL.
// "Cannot open file %s" when there is no regular file to read, "Text exceeds memo capacity" when
// its text is beyond what a bank takes.
QByteArray bankText(const std::optional<RegularFile>& file, const QString& path);

// A whole bank file's bytes up to a NUL; "Cannot open file %s" when it cannot be opened or is
// not a regular file, "Text exceeds memo capacity" when its text is beyond what a bank takes.
QByteArray readBankBytes(const QString& path);

// The four banks: phase I and II questions, phase III quotes, phase IV puzzles. The phases read
// them; the inspection page shows them and writes the host's edits back.
class Banks {
public:
    static constexpr int Count = BankLayout::BankCount;
    // The most characters a bank takes: far beyond any contest, small enough to stay quick.
    static constexpr qsizetype Capacity = 64 * 1024 * 1024;
    // An item is cut to this many characters.
    static constexpr int ItemLength = 4096;

    Banks();

    static QString fileName(int bank) { return BankLayout::fileName(bank); }

    // Replaces bank b (1 to 4) with the file's lines; on failure the bank keeps what it had.
    void load(int bank, const QString& path);
    // Line k of bank b, cut to ItemLength, or "" when the bank has no line k.
    QString line(int bank, int k) const;
    int lineCount(int bank) const;
    // Lines from to before `to` of bank b, uncut, joined by line feeds.
    QString joined(int bank, int from, int to) const;
    // The host's edit: `count` lines from `first` replaced by the given ones.
    void replaceLines(int bank, int first, int count, const QStringList& lines);

private:
    std::array<BankText, Count> m_text;
};
