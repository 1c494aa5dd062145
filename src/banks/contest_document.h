#pragma once

#include "banks/banks.h"
#include "banks/setup_document.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// Why a text cannot be a bank line: a character Windows-1252 has no byte for, or a line end or
// a NUL, which would move or end every record after it. Nothing when it can.
std::optional<QString> lineRefusal(const QString& text);

// A puzzle word line's letters: what comes before the end mark (all of it when it has none).
QString wordOf(const QString& line);
// The word line for the letters: them, then the end mark.
QString wordLineFor(const QString& letters);

// A bank file as it was on disk when the editor last read or wrote it, to tell whether another
// program has changed it since. Its bytes decide, not its modification time: a time that
// changed alone (the same bytes saved again, a file touched) loses nothing, and a time that did
// not change proves nothing where the file system keeps whole seconds or two.
struct DiskFile {
    FileKind kind = FileKind::Missing;
    qint64 size = 0;
    QByteArray hash; // of its bytes
    // The file the bank's name led to (through a link), canonical; empty when there was none.
    // Not part of its content: it tells a link made since to a file elsewhere.
    QString file;

    // The file at path as it is now (a regular file is read whole).
    static DiskFile at(const QString& path);
    static DiskFile of(const QByteArray& bytes);
    // Whether nothing anyone wrote would be lost by writing over one with the other: the same
    // kind and, for a file, the same bytes.
    bool sameContent(const DiskFile& other) const;
    // Whether the file at path is still this one by sameContent (a file of another size is not
    // read at all).
    bool stillAt(const QString& path) const;
};

// One bank file as a contest author edits it: the bytes the file held when it was opened and
// the lines changed since. A record (a question, a quote, a puzzle, the heading) that the
// author did not change is written back byte for byte, with its line ends, its spaces and
// whatever the phases would not read; a changed one is written whole in Windows-1252 with
// CR LF. Lines are decoded only when they are read, so a large bank opens at once.
class BankDocument {
public:
    enum class State {
        Missing, // no file: the bank starts empty
        Loaded,
        Refused, // the program would not load it: it is shown, never written
    };

    using Lines = BankText::Lines;

    BankDocument() = default;
    // A bank of these bytes, as the program reads them.
    BankDocument(int bank, QByteArray bytes);
    // The bank file at path; never fails: a file that cannot be used is Missing or Refused.
    static BankDocument open(int bank, const QString& path);

    int bank() const { return m_bank; }
    State state() const { return m_state; }
    // The checker's words for a file that is missing or that the program refuses.
    QString problem() const { return m_problem; }
    bool editable() const { return m_state != State::Refused; }

    int lineCount() const { return m_text.size(); }
    // Line k whole (not cut as the phases cut it), "" past the end.
    QString line(int k) const { return m_text.line(k); }
    // Lines first to first + count, "" past the end.
    QStringList lines(int first, int count) const { return m_text.lines(first, count); }

    // Sets line k, adding empty lines up to it. Throws a Failure with lineRefusal's reason, or
    // when the bank is refused. Setting a line back to what the file holds makes it unchanged
    // again, and empty lines added at the end and never given a text go away again.
    void setLine(int k, const QString& text);
    // Takes `count` lines out from `first` (for a quote removed); insertLines puts them back
    // as they were.
    Lines takeLines(int first, int count);
    void insertLines(int at, const Lines& lines);
    // New lines of these texts (each must pass lineRefusal).
    Lines newLines(const QStringList& texts);

    // The file's bytes as a save writes them.
    QByteArray bytes() const;
    // The bytes the file holds now, as far as this document knows.
    const QByteArray& onDisk() const { return m_onDisk; }
    // The file as this document last read or wrote it.
    const DiskFile& disk() const { return m_disk; }
    void setDisk(const DiskFile& disk) { m_disk = disk; }
    void markSaved(const QByteArray& bytes, const DiskFile& disk);

private:
    int recordOf(int k) const;
    void mustBeEditable() const;

    int m_bank = 0;
    State m_state = State::Missing;
    QString m_problem;
    BankText m_text; // the opened bytes and the lines changed since
    QByteArray m_onDisk;
    DiskFile m_disk;
};

// A contest folder's four banks as the editor holds them.
class ContestDocument {
public:
    // Opens the four banks of the folder.
    void open(const QString& folder);
    QString folder() const { return m_folder; }
    QString path(int bank) const;

    BankDocument& bank(int b) { return m_banks.at(std::size_t(b - 1)); }
    // The contest's own file, concurso.ini: saved with the banks, in the same safe way.
    SetupDocument& setup() { return m_setup; }
    const SetupDocument& setup() const { return m_setup; }
    QString setupPath() const;
    const BankDocument& bank(int b) const { return m_banks.at(std::size_t(b - 1)); }

    // Whether a save would write something.
    bool needsSave() const;
    // The banks a save would write whose file another program has changed (or made, or taken
    // away) since this document read or wrote it; not those that are no longer a file, or
    // that became a link to a file outside the folder, which a save refuses.
    QList<int> changedElsewhere() const;
    // The author writes over the other program's change of bank b: its file as it is now counts
    // as the one this document read.
    void overwriteChange(int b);
    // Reads bank b from its file again; the author's changes to it are gone.
    void reload(int b);

    // Writes every bank whose bytes differ from its file: to a temporary file in the folder,
    // synced, the old file kept as NAME.bak, the new one renamed over it (over the file a link
    // points to, for a link). A bank whose file another program changed since, that is no
    // longer a file, or that became a link to another file outside the folder (another
    // contest's bank, say), is not written. Returns the names written; when a bank cannot be
    // written the others are written all the same, and a Failure says why and, when there were
    // others, which banks were written and which were not.
    //
    // With changedMeanwhile, a bank that another program changed since is no failure: it is
    // listed there, not written, for the author to decide (changedElsewhere() names it too).
    // A save that came in between the author's last look and this one's write is found so.
    QStringList save(QList<int>* changedMeanwhile = nullptr);

    // Called between writing a bank's temporary file and putting it in place (a failure there
    // leaves the old file whole).
    void setBeforeReplace(std::function<void(const QString& path)> hook) {
        m_beforeReplace = std::move(hook);
    }

private:
    // Writes the file; returns it as it now is on disk, or nothing when another program changed
    // it since it was expected (nothing is written then).
    std::optional<DiskFile> writeFile(const QString& path, const QByteArray& bytes,
                                      const DiskFile& expected);

    QString m_folder;
    std::array<BankDocument, 4> m_banks;
    SetupDocument m_setup;
    DiskFile m_setupDisk;
    std::function<void(const QString& path)> m_beforeReplace;
};
