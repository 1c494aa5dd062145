/*
 * Reads a contest's settings file with ContestSetup::read and reports, sorted by line, what the
 * program refuses, ignores or would show differently. A missing file gives an empty report, and a
 * file that read() refuses gives a single problem, as there are then no values to look at.
 * Otherwise two views of the same content are compared: setupSyntax supplies the groups and keys
 * with their lines, and ContestSetup supplies the values. Picture files are also opened and
 * decoded.
 */
#include "checker/setup_check.h"

#include "banks/banks.h"
#include "banks/contest_setup.h"
#include "base/failure.h"
#include "views/team_name_fit.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>

namespace {

// "a.ini:3: message" -> 3, for the program's own refusals.
int lineOf(const QString& message, const QString& path) {
    // The path is cut off by its length alone, without being compared, so the caller must pass it
    // spelled just as the message begins.
    const QString rest = message.mid(path.size());
    static const QRegularExpression number(QStringLiteral("^:(\\d+):"));
    const QRegularExpressionMatch match = number.match(rest);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The message without "path:line: " in front, and without the program's last words.
QString bare(const QString& message, const QString& path) {
    // Takes the same path as lineOf. Both ":3: message" and ": message" come out as "message",
    // since the number in the pattern is optional.
    QString text = message.mid(path.size());
    static const QRegularExpression head(QStringLiteral("^(:\\d+)?: "));
    text.remove(head);
    // Removed and then added again, so that the ending stands there once whether or not the
    // message already had it.
    text.remove(QStringLiteral("; o programa usa o seu próprio concurso"));
    return text + QStringLiteral("; o programa usa o seu próprio concurso");
}

// Returns an empty string when the picture can be used. The checks run from cheap to costly, and
// the first one that fails gives the message.
QString pictureProblem(const QString& folder, const QString& name) {
    // Both slashes are refused on every platform, and the leading dot also rules out "..", so the
    // name cannot lead out of the folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return QStringLiteral("a imagem \"%1\" não é um arquivo da pasta do concurso: o programa "
                              "mostra a sua própria")
            .arg(name);
    const QString path = QDir(folder).filePath(name);
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("a imagem %1 não foi encontrada").arg(name);
    if (!info.isFile())
        return QStringLiteral("%1 não é um arquivo").arg(name);
    if (info.size() > ContestSetup::MaxPictureBytes)
        return QStringLiteral("a imagem %1 tem mais de 32 MiB: o programa não a mostra").arg(name);
    QImageReader reader(path);
    // The content decides, not the extension: a PNG named foto.jpg passes as PNG, while a text
    // file named foto.png has no known format and is refused.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "png")
        return QStringLiteral("%1 não é uma imagem JPEG nem PNG").arg(name);
    // Asked before any pixels are decoded, so an oversized picture is turned away without the
    // memory for it.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > ContestSetup::MaxPictureSide ||
        size.height() > ContestSetup::MaxPictureSide)
        return QStringLiteral("a imagem %1 tem mais de 8000 × 8000 pixels: o programa não a "
                              "mostra")
            .arg(name);
    // Zero lifts Qt's own limit on image memory; the side check above already bounds the picture.
    // At 8 bytes a pixel, 8000 × 8000 takes 512,000,000 bytes, which Qt's default would refuse.
    reader.setAllocationLimit(0);
    // Decoding the whole picture finds damage that a readable header hides.
    if (reader.read().isNull())
        return QStringLiteral("a imagem %1 não pode ser lida: %2").arg(name, reader.errorString());
    return {};
}

} // namespace

SetupReport checkSetup(const QString& folder, const QStringList& authorLines) {
    SetupReport report;
    const QString name = ContestSetup::fileName();
    // With an empty folder, adding the slash would give "/concurso.ini", a file at the root, so
    // the bare name is used instead.
    report.path = folder.isEmpty() ? name : QDir::cleanPath(folder + u'/' + name);
    const FileKind kind = fileKind(report.path);
    if (kind == FileKind::Missing)
        return report;
    report.present = true;
    ContestSetup setup;
    try {
        setup = ContestSetup::read(folder.isEmpty() ? QStringLiteral(".") : folder);
    } catch (const Failure& failure) {
        QString path = report.path;
        // read() was given "." here, so its messages begin with "./concurso.ini". Cutting off only
        // the 12 characters of report.path would leave "ni:3: …", and neither pattern would match.
        if (folder.isEmpty())
            path = QStringLiteral("./") + name;
        report.problems.append({lineOf(failure.message(), path), bare(failure.message(), path)});
        return report;
    }
    QList<Problem>& out = report.problems;
    // Works on the bytes read() kept instead of reading the disk again, so lines and values belong
    // to the same content.
    const SetupSyntax syntax = setupSyntax(setup.fileBytes);
    for (int g = 0; g < syntax.groups.size(); ++g)
        if (!knownSetupGroup(syntax.groups[g]))
            out.append({syntax.groupLines[g],
                        QStringLiteral("grupo desconhecido [%1]: os grupos são [equipe1] a "
                                       "[equipe4], [citacoes] e [final]")
                            .arg(syntax.groups[g])});
    for (const SetupEntry& entry : syntax.entries) {
        if (entry.group.isEmpty()) {
            out.append({entry.line, QStringLiteral("chave \"%1\" fora de um grupo: o programa não "
                                                   "a usa")
                                        .arg(entry.key)});
            continue;
        }
        // Keys of an unknown group are passed over: the group itself was reported above, and one
        // problem is enough.
        if (knownSetupKey(entry.group, entry.key) || !knownSetupGroup(entry.group))
            continue;
        static const QRegularExpression laterLine(QStringLiteral("^linha(\\d+)$"));
        if (entry.group == QLatin1String("final") && laterLine.match(entry.key).hasMatch())
            out.append({entry.line, QStringLiteral("%1: o enunciado tem no máximo oito linhas "
                                                   "(linha1 a linha8); esta não aparece")
                                        .arg(entry.key)});
        else
            out.append({entry.line, QStringLiteral("chave desconhecida \"%1\" em [%2]: o "
                                                   "programa não a usa")
                                        .arg(entry.key, entry.group)});
    }
    const auto lineOfKey = [&syntax](const QString& group, const QString& key) {
        int line = 0;
        for (const SetupEntry& entry : syntax.entries)
            if (entry.group == group && entry.key == key)
                line = entry.line; // the last one is the one read
        return line;
    };
    const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
    for (int slot = 1; slot <= ContestSetup::Teams; ++slot) {
        const QString group = QStringLiteral("equipe%1").arg(slot);
        // An empty picture is the program's own.
        if (const int line = lineOfKey(group, QStringLiteral("imagem"));
            line && !setup.pictureValues[slot - 1].isEmpty())
            if (const QString problem =
                    pictureProblem(dir, setup.pictures[slot - 1].isEmpty()
                                            ? QString() // refused by the program: say why
                                            : setup.pictures[slot - 1]);
                !problem.isEmpty()) {
                // A value in the file with an empty entry in pictures means the name was refused
                // on reading. pictureProblem then got an empty name, so its message would quote
                // nothing and is replaced.
                QString shown = problem;
                if (setup.pictures[slot - 1].isEmpty())
                    shown = QStringLiteral("a imagem não é um arquivo da pasta do concurso "
                                           "(sem pastas nem nome começado por \".\"): o programa "
                                           "mostra a sua própria");
                out.append({line, shown});
            }
        if (const int line = lineOfKey(group, QStringLiteral("nome"))) {
            const QString& team = setup.names[slot - 1];
            if (team.trimmed().isEmpty())
                out.append({line, QStringLiteral("nome da equipe %1 em branco").arg(slot)});
            else if (setup.named[slot - 1] && !TeamNameFit::fits(team))
                out.append({line, QStringLiteral("o nome \"%1\" não cabe no quadro da equipe: "
                                                 "aparece como \"%2\"")
                                      .arg(team, TeamNameFit::shown(team))});
        }
    }
    // Runs only for authors the file itself names. The comparison is exact, so a difference in
    // case or spacing counts as no match.
    for (int a = 1; a <= ContestSetup::Authors; ++a)
        if (const int line =
                lineOfKey(QStringLiteral("citacoes"), QStringLiteral("autor%1").arg(a));
            line && !authorLines.contains(setup.authors[a - 1]))
            out.append({line, QStringLiteral("nenhuma linha de autor do bqfase3.txt traz \"%1\": "
                                             "esse nome nunca é marcado")
                                  .arg(setup.authors[a - 1])});
    std::stable_sort(out.begin(), out.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return report;
}
