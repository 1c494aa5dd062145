#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>

// The host's own contest beside the banks: the teams' names and pictures, the quote round's two
// authors and the final's problem, from the optional "concurso.ini" in the contest folder
// (QSettings' INI format, UTF-8). Every key is optional; what the file leaves out is the
// program's own.
struct ContestSetup {
    static constexpr int Teams = 4;
    static constexpr int Authors = 2;
    static constexpr int ScenarioLines = 8;
    static constexpr int Terms = 4;
    // A file beyond this size is refused.
    static constexpr qint64 MaxFileSize = 1024 * 1024;
    // A team picture beyond these is refused, as a cue beyond its caps is.
    static constexpr qint64 MaxPictureBytes = 32 * 1024 * 1024;
    static constexpr int MaxPictureSide = 8000;

    static QString fileName() { return QStringLiteral("concurso.ini"); }

    // How a team's name is drawn in the picture the program makes for it: the face, its pixel
    // height (made smaller, down to MinNamePixels, for a long name) and the width the name has
    // beside the emblem in the 153 x 89 frame. A name still wider at the smallest is cut.
    static QString nameFamily() { return QStringLiteral("Lemondrop"); }
    static QStringList nameFamilySubstitutes() {
        return {QStringLiteral("Comfortaa"), QStringLiteral("DejaVu Sans")};
    }
    static constexpr int NamePixels = 26;
    static constexpr int MinNamePixels = 16;
    static constexpr int NameWidth = 104;

    std::array<QString, Teams> names;
    // A picture's file name in the contest folder, "" for the program's own.
    std::array<QString, Teams> pictures;
    // The imagem values as the file gives them, a refused one too (for the checker).
    std::array<QString, Teams> pictureValues;
    // Whether the file gave the slot's name.
    std::array<bool, Teams> named{};
    std::array<QString, Authors> authors;
    QStringList scenario;
    // The solution sheet: each term with its small mark ("" for none) and its answer; the first
    // answer is on show from the start, the others are revealed.
    std::array<QString, Terms> terms;
    std::array<QString, Terms> marks;
    std::array<QString, Terms> answers;
    // The file's bytes as read, empty when there is no file.
    QByteArray fileBytes;
    // The folder the pictures are in, ending in a separator.
    QString folder;

    // The program's own contest.
    static ContestSetup builtIn();
    // The file's settings over the built-ins. path names the file in messages. A file that is
    // not UTF-8, is beyond MaxFileSize or does not parse throws a Failure naming it and the line.
    static ContestSetup fromBytes(const QByteArray& bytes, const QString& path);
    // The folder's file, or the built-ins when there is none; throws as fromBytes, and on a file
    // that is not a regular file.
    static ContestSetup read(const QString& folder);

    // The contest on show in this program, the built-ins until one is made current.
    static const ContestSetup& current();
    static void makeCurrent(const ContestSetup& setup);

    // What the contest takes of the file, as bytes for the journal's fingerprint: empty when it
    // is the program's own contest (no file, or one that changes nothing), so that such a
    // folder's fingerprint is its banks' alone.
    QByteArray fingerprint() const;

    // Slot 1 to 4.
    QString name(int slot) const { return names.at(slot - 1); }
    // The full path of the slot's picture, "" for the program's own.
    QString picturePath(int slot) const;
    // Whether the slot shows anything but the program's own picture.
    bool ownPicture(int slot) const {
        return named.at(slot - 1) || !pictures.at(slot - 1).isEmpty();
    }
};

// One setting line of the file, as the checker and the editor see it.
struct SetupEntry {
    int line = 0; // from 1
    QString group;
    QString key;
};

// The file's lines as a reader of INI files sees them; badLines are those that are neither blank,
// a comment, a [group] nor key=value: (line, text).
struct SetupSyntax {
    QList<SetupEntry> entries;
    QList<int> groupLines; // the lines of the [group] headings
    QStringList groups;    // those groups, in order
    QList<std::pair<int, QString>> badLines;
};
SetupSyntax setupSyntax(const QByteArray& bytes);

// The file's values by "group/key", as QSettings reads them (a list joined with ", "); empty for
// bytes that are not INI.
QHash<QString, QString> setupValues(const QByteArray& bytes);

// Whether group/key is one the file knows.
bool knownSetupGroup(const QString& group);
bool knownSetupKey(const QString& group, const QString& key);

// The whole file with the program's own contest in it, every line commented out.
QByteArray commentedBuiltInSetup();
