/*
 * Turns the program's arguments into a CommandLine, or into an exit code with the text to print.
 * readCommandLine first rewrites the options whose value may be left out, lets standardAnswer
 * settle the cases that end at once, then checks the options in turn, the first bad one ending the
 * run with code 2. The folder comes last: folderProblem tries it with the system's own calls, and
 * when it is not found undecodedName searches its path for a name that Qt cannot write back as it
 * is on disk.
 */
#include "app/command_line.h"

#include "app/buzzer_keys.h"
#include "base/qt_options.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#ifndef ZENDRILO_VERSION
#define ZENDRILO_VERSION "0"
#endif

namespace {

const QString Program = QStringLiteral("zendrilo");

// A code of 0 or more makes runs() false; the members not set here keep their defaults.
CommandLine ending(int code, const QString& output, const QString& error) {
    CommandLine line;
    line.exitCode = code;
    line.output = output;
    line.error = error;
    return line;
}

// A name's bytes as text: valid UTF-8 as it reads, any other byte as \xHH.
QString shownBytes(const QByteArray& bytes) {
    QString out;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = uchar(bytes[i]);
        // The high bits of the first byte give the character's length: 0xC3 & 0xE0 is 0xC0, so two
        // bytes. A continuation byte such as 0xA9 fits no pattern and gives 0.
        const qsizetype length = lead < 0x80             ? 1
                                 : (lead & 0xE0) == 0xC0 ? 2
                                 : (lead & 0xF0) == 0xE0 ? 3
                                 : (lead & 0xF8) == 0xF0 ? 4
                                                         : 0;
        // Cut at the end of the name, so that a character broken off there comes out shorter than
        // its length and is refused below, not read past the end.
        const QByteArrayView one(bytes.constData() + i, std::min(length, bytes.size() - i));
        // The length alone is not enough: in C3 41 the second byte continues nothing. Only C3 is
        // then escaped, and 41 is read afresh as "A".
        if (length > 0 && one.size() == length && one.isValidUtf8()) {
            out += QString::fromUtf8(one);
            i += length;
        } else {
            out += QStringLiteral("\\x") +
                   QString::number(lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++i;
        }
    }
    return out;
}

// A name on the folder's path that is on disk but is not valid UTF-8: Qt decodes it with U+FFFD
// in place of its bad bytes and cannot name the file again, so the folder seems not to be there.
struct UndecodedName {
    QString shown;     // its bytes, by shownBytes; empty when there is none
    QString folder;    // the folder's path with the name so shown
    bool last = false; // the folder's own name, not one on its way
};

// Walks the path from its start and stops at the first name holding U+FFFD, since the names before
// it can still be encoded and opened. shown stays empty when no such name is met, its parent
// cannot be opened or no entry matches.
UndecodedName undecodedName(const QString& folder) {
    const QStringList names = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Ends in a slash either way, so that names are simply appended; a relative path starts from
    // the current folder.
    QString parent =
        folder.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("./");
    for (qsizetype n = 0; n < names.size(); ++n) {
        if (names[n].contains(QChar::ReplacementCharacter)) {
            UndecodedName found;
            found.last = n == names.size() - 1;
            if (DIR* entries = ::opendir(QFile::encodeName(parent).constData())) {
                while (const dirent* entry = ::readdir(entries)) {
                    const QByteArray bytes(entry->d_name);
                    // The entry must be invalid itself and decode to the name asked for: the bytes
                    // "caf\xE9" match "caf" followed by U+FFFD. A name that really holds U+FFFD on
                    // disk is valid UTF-8 and is passed over.
                    if (!QByteArrayView(bytes).isValidUtf8() &&
                        QString::fromUtf8(bytes) == names[n]) {
                        found.shown = shownBytes(bytes);
                        found.folder = QString(folder).replace(names[n], found.shown);
                        break;
                    }
                }
                ::closedir(entries);
            }
            // Returned even when nothing matched: a path through this name cannot be encoded back
            // to its bytes, so the walk cannot go deeper.
            return found;
        }
        parent += names[n] + QLatin1Char('/');
    }
    return {};
}

// --phones alone is its default port: QCommandLineParser has no option whose value may be left
// out.
QStringList withPhonesValue(QStringList arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // Whatever follows "--" is positional, so a folder named "--phones" is left as it is.
        if (arguments.at(i) == QLatin1String("--"))
            break;
        // Only the bare word is completed; --phones=9000 stays. In "--phones 9000" the port is
        // still 8765, and 9000 is taken as FOLDER.
        if (arguments.at(i) == QLatin1String("--phones") ||
            arguments.at(i) == QLatin1String("-phones"))
            arguments[i] = QStringLiteral("--phones=8765");
    }
    return arguments;
}

// [ADDRESS:]PORT, an IPv6 address in brackets; false when it is not one.
bool readPhones(const QString& value, CommandLine::Phones& phones) {
    QString port = value;
    // The last colon parts the port from the address, as an IPv6 address has colons of its own:
    // "[::1]:9000" gives "[::1]" and "9000". Without a colon the whole value is the port.
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        QString address = value.first(colon);
        if (address.startsWith(QLatin1Char('[')) && address.endsWith(QLatin1Char(']')))
            address = address.sliced(1, address.size() - 2);
        // Only numeric addresses pass: host names are not looked up, and an empty address, as in
        // ":9000", is refused too.
        if (QHostAddress(address).isNull())
            return false;
        phones.address = address;
        port = value.sliced(colon + 1);
    }
    bool ok = false;
    const uint number = port.toUInt(&ok);
    // toUInt takes a leading plus, which is refused here. The range is checked before the cast
    // below, where 65536 would become 0, the free port.
    if (!ok || number > 65535 || port.startsWith(QLatin1Char('+')))
        return false;
    phones.port = quint16(number);
    return true;
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's own options are words after one dash (-platform xcb); the program's then take one
    // dash or two alike.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Zendrilo, a quiz show for a live contest of four teams.\n"
                       "Reads the contest (bqfase1.txt to bqfase4.txt, erro.wav, acerto.wav and "
                       "letra.wav) from FOLDER, or from the program's own folder."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Read before the parser sees the arguments (it has no option whose value may be left out);
    // here for the help alone.
    parser.addOption(QCommandLineOption(
        QStringLiteral("audience"),
        QStringLiteral("Opens a second window for the audience, full screen on the first screen "
                       "that is not the host's; --audience=N opens it on screen N, counted from "
                       "0.")));
    const QCommandLineOption choose(
        QStringLiteral("choose-folder"),
        QStringLiteral("Asks for the contest folder with the desktop's folder dialog."));
    parser.addOption(choose);
    const QCommandLineOption buzzerKeys(
        QStringLiteral("buzzer-keys"),
        QStringLiteral("The four keys a buzzer box types, teams 1 to 4, as Qt names them: "
                       "1,2,3,4 or F5,F6,F7,F8."),
        QStringLiteral("KEYS"));
    parser.addOption(buzzerKeys);
    const QCommandLineOption report(
        QStringLiteral("report"),
        QStringLiteral("Opens no window: writes the report of the folder's last contest (the "
                       "teams, their scores over the evening, every step) to FILE, as CSV when "
                       "its name ends in .csv, as a PDF otherwise."),
        QStringLiteral("FILE"));
    parser.addOption(report);
    const QCommandLineOption paper(
        QStringLiteral("paper"),
        QStringLiteral("The paper of --report's PDF: a4 (the default) or letter."),
        QStringLiteral("PAPER"));
    parser.addOption(paper);
    const QCommandLineOption phones(
        QStringLiteral("phones"),
        QStringLiteral("Lets the teams' phones on the room's network buzz, each through its "
                       "team's join address (F2 shows them): --phones listens on port 8765 of "
                       "every address of the machine, --phones=PORT on that port, "
                       "--phones=ADDRESS:PORT on that address alone; port 0 is a free one."),
        QStringLiteral("PORT"));
    parser.addOption(phones);
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("The contest folder (default: the program's "
                                                "own)."),
                                 QStringLiteral("[FOLDER]"));
    addQtOptions(parser);

    // Without even the program's name there is nothing to parse: the defaults come back, and with
    // them the program runs.
    if (arguments.isEmpty())
        return {};
    QString folder;
    // An answer ends the run here. Past this point the parser has read the arguments, which
    // isSet() and value() below need, and folder holds the FOLDER argument if one was given.
    if (const auto answer =
            standardAnswer(parser, withPhonesValue(withoutAudienceOption(arguments)), help, version,
                           Program, QLatin1String(ZENDRILO_VERSION), &folder))
        return ending(answer->exitCode, answer->output, answer->error);
    CommandLine line;
    line.chooseFolder = parser.isSet(choose);
    // Taken from the arguments as they came, since the parser was given them without this option.
    line.audience = audienceOption(arguments);
    if (parser.isSet(buzzerKeys)) {
        const BuzzerKeyList keys = parseBuzzerKeys(parser.value(buzzerKeys));
        if (!keys.error.isEmpty())
            return ending(2, {}, QStringLiteral("%1: %2\n").arg(Program, keys.error));
        line.buzzerKeys = keys.keys;
    }
    if (parser.isSet(report)) {
        line.report = parser.value(report);
        // An empty report means that none was asked for, so "--report=" would otherwise open the
        // window.
        if (line.report.isEmpty())
            return ending(2, {}, QStringLiteral("%1: --report wants a file name\n").arg(Program));
    }
    // Comes after --report, because it looks at line.report. Case is ignored ("A4" is a4), but the
    // message repeats the word as typed.
    if (parser.isSet(paper)) {
        const QString name = parser.value(paper).toLower();
        if (name != QLatin1String("a4") && name != QLatin1String("letter"))
            return ending(2, {},
                          QStringLiteral("%1: --paper is a4 or letter, not \"%2\"\n")
                              .arg(Program, parser.value(paper)));
        if (line.report.isEmpty())
            return ending(2, {}, QStringLiteral("%1: --paper goes with --report\n").arg(Program));
        line.letterPaper = name == QLatin1String("letter");
    }
    if (parser.isSet(phones)) {
        // readPhones may set the address and then refuse the port, so it fills a local that
        // reaches the line only when whole.
        CommandLine::Phones asked;
        if (!readPhones(parser.value(phones), asked))
            return ending(2, {},
                          QStringLiteral("%1: --phones=%2 is not a port or ADDRESS:PORT\n")
                              .arg(Program, parser.value(phones)));
        line.phones = asked;
    }
    // Without FOLDER nothing is checked here and line.folder stays empty, which stands for the
    // program's own folder.
    if (!parser.positionalArguments().isEmpty()) {
        if (const QString problem = folderProblem(folder); !problem.isEmpty())
            return ending(2, {}, QStringLiteral("%1: %2\n").arg(Program, problem));
        line.folder = QFileInfo(folder).absoluteFilePath();
    }
    return line;
}

QString folderProblem(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    // As the program will read it: the folder opened, and its files reachable.
    int error = 0;
    // O_DIRECTORY makes a plain file fail in the open itself, with ENOTDIR.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Opening needs only the right to read; reaching the files inside needs the right to search,
    // so a folder of mode 0444 opens but fails here. errno is copied before close(), which may
    // change it.
    if (descriptor < 0 || ::faccessat(descriptor, ".", X_OK, 0) != 0)
        error = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    if (error == 0)
        return {};
    QString why = QString::fromLocal8Bit(std::strerror(error));
    QString shown = folder;
    // Not there for Qt, there all the same: its name is the reason.
    if (const UndecodedName name = error == ENOENT ? undecodedName(folder) : UndecodedName();
        !name.shown.isEmpty()) {
        why = name.last ? QStringLiteral("the folder's name is not valid UTF-8; rename it")
                        : QStringLiteral("the name of the folder \"%1\" on its path is not "
                                         "valid UTF-8; rename it")
                              .arg(name.shown);
        shown = name.folder;
    }
    return QStringLiteral("the contest folder \"%1\" cannot be read: %2").arg(shown, why);
}
