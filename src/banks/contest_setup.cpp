/*
 * Turns the bytes of the contest's INI file into a ContestSetup laid over the built-in values, and
 * holds the one setup the whole program shares. read() picks between the built-ins and the
 * folder's file, whose bytes go to fromBytes(). That checks size, encoding and line syntax in
 * turn, throwing a Failure at the first that does not hold, and then lets QSettings parse a
 * temporary copy. setupSyntax() and setupValues() show the same bytes as lines and as values
 * without throwing on bad content. fingerprint() and commentedBuiltInSetup() both measure or print
 * against builtIn(), so the built-in tables are the one source of defaults.
 */
#include "banks/contest_setup.h"

#include "banks/bank_layout.h"
#include "banks/banks.h"
#include "base/failure.h"

#include <QDir>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <optional>

namespace {

// One name per slot, slot 1 first; builtIn() indexes this up to Teams, so the two must stay the
// same length.
const char* const builtInNames[] = {"Tarvo", "Quenda", "Melko", "Oxbrin"};

// The final's scenario, line by line; every line but the last ends with a space.
const char* const builtInScenario[] = {
    "Derla estava no bar com o namorado Quelmo. Em ",
    "meio a uma conversa, passa uma mulher muito ",
    "bonita em frente à mesa do casal, e Quelmo a \"seca\" ",
    "com os olhos. Indignada com a ousadia do ",
    "namorado, Derla decide dar o troco: espera até ",
    "que Quelmo esteja olhando para ela, e sorri de ",
    "forma simpática para o rapaz da mesa do lado, o ",
    "que deixa Quelmo furioso.",
};
// The next three tables are read by the same index: entry 1 of each makes the row "S", mark "D",
// answer "Quelmo olhando".
const char* const builtInTerms[] = {"R", "S", "S", "OE"};
const char* const builtInMarks[] = {"", "D", "+", ""};
const char* const builtInAnswers[] = {"sorrir", "Quelmo olhando", "Quelmo irritado",
                                      "Quelmo \"seca\" a mulher"};

// Keys count from 1 and the arrays from 0, hence the n - 1 wherever a key's value is stored.
QString keyOf(const char* stem, int n) {
    return QString::fromLatin1(stem) + QString::number(n);
}

// The number after stem in key, 0 when key is not stem and a number in 1 to last.
int numbered(const QString& key, const char* stem, int last) {
    const QString s = QString::fromLatin1(stem);
    // Exactly one character may follow the stem, so "equipe" and "equipe12" both give 0, and last
    // can be no more than 9.
    if (!key.startsWith(s) || key.size() != s.size() + 1)
        return 0;
    // digitValue() is -1 for a character that is no digit, which the range test turns into 0 as it
    // does "equipe0" and "equipe5".
    const int n = key.back().digitValue();
    return n >= 1 && n <= last ? n : 0;
}

// Whether a picture's name names a file of the folder itself, never one elsewhere.
bool inFolder(const QString& name) {
    // picturePath() joins the name straight onto the folder, so separators of both kinds are
    // refused; the leading dot rules out ".." and also names such as ".foto.png".
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.startsWith(QLatin1Char('.'));
}

// Built on first use rather than at start-up. makeCurrent() assigns into this same object, so a
// reference taken from current() stays valid but shows the new contest afterwards.
ContestSetup& currentSetup() {
    static ContestSetup setup = ContestSetup::builtIn();
    return setup;
}

// The line (from 1) the first byte that is not UTF-8 lies on, 0 when all are.
int firstBadUtf8Line(const QByteArray& bytes) {
    // Splitting before decoding is sound because a line feed byte cannot be part of a longer UTF-8
    // sequence.
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // A fresh decoder for each line keeps one line's error from marking the next. Stateless
        // makes a sequence cut short at the line's end an error instead of one held over for more
        // input. The decoding happens in the conversion to QString, so that must come before
        // hasError().
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(decoder(lines[i]));
        if (decoder.hasError())
            return i + 1;
    }
    return 0;
}

// QSettings reads an unquoted value with commas as a list, and toString() on a list of several
// items is empty. Joining gives the text back: nome=Ana,Bia becomes "Ana, Bia", with the space put
// in whether or not the file had it.
QString valueText(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// A value as QSettings writes and reads it, in quotes whatever it holds.
QString quoted(const QString& value) {
    // Backslashes are doubled first; done second, that step would also double those put before the
    // quotes. The text a "seca" comes out as "a \"seca\"".
    QString text = value;
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QHash<QString, QString> setupValues(const QByteArray& bytes) {
    QHash<QString, QString> values;
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/zendrilo-setup-XXXXXX.ini"));
    // QSettings opens the copy by its name, so the bytes must be flushed out of this object's
    // buffer first. A failure here gives the same empty result as bytes that are not INI.
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return values;
    QSettings settings(copy.fileName(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return values;
    for (const QString& key : settings.allKeys())
        values.insert(key, valueText(settings.value(key)));
    return values;
}

ContestSetup ContestSetup::builtIn() {
    ContestSetup setup;
    // Pictures, pictureValues, named, fileBytes and folder keep their empty defaults, which is how
    // a setup says that the program's own pictures are in use.
    for (int i = 0; i < Teams; ++i)
        setup.names[i] = QString::fromLatin1(builtInNames[i]);
    setup.authors = {BankLayout::Tolvask, BankLayout::Brenmyr};
    for (const char* line : builtInScenario)
        setup.scenario << QString::fromUtf8(line);
    for (int i = 0; i < Terms; ++i) {
        setup.terms[i] = QString::fromUtf8(builtInTerms[i]);
        setup.marks[i] = QString::fromUtf8(builtInMarks[i]);
        setup.answers[i] = QString::fromUtf8(builtInAnswers[i]);
    }
    return setup;
}

bool knownSetupGroup(const QString& group) {
    return numbered(group, "equipe", ContestSetup::Teams) || group == QLatin1String("citacoes") ||
           group == QLatin1String("final");
}

bool knownSetupKey(const QString& group, const QString& key) {
    if (numbered(group, "equipe", ContestSetup::Teams))
        return key == QLatin1String("nome") || key == QLatin1String("imagem");
    if (group == QLatin1String("citacoes"))
        return numbered(key, "autor", ContestSetup::Authors) != 0;
    // The limits come from the same constants fromBytes() loops over: "linha8" and "termo4" are
    // known, "linha9" and "termo5" are not.
    if (group == QLatin1String("final"))
        return numbered(key, "linha", ContestSetup::ScenarioLines) ||
               numbered(key, "termo", ContestSetup::Terms) ||
               numbered(key, "marca", ContestSetup::Terms) ||
               numbered(key, "resposta", ContestSetup::Terms);
    return false;
}

// A plain line scan beside QSettings, which gives values but no line numbers for messages to point
// at.
SetupSyntax setupSyntax(const QByteArray& bytes) {
    SetupSyntax syntax;
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    const QList<QByteArray> lines = text.split('\n');
    QString group;
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also takes off the CR of a CR LF line end.
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // "[]" has nothing between its brackets and counts as bad. A bad heading leaves group
            // as it was, so the keys after it are listed under the heading before.
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3) {
                syntax.badLines.append({i + 1, line});
                continue;
            }
            group = line.mid(1, line.size() - 2).trimmed();
            syntax.groupLines << i + 1;
            syntax.groups << group;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // -1 means no equals sign, 0 a line such as "=x" with no key before it.
        if (equals <= 0) {
            syntax.badLines.append({i + 1, line});
            continue;
        }
        SetupEntry entry;
        entry.line = i + 1;
        entry.group = group;
        // The first equals sign ends the key, so nome=a=b has the key "nome". Keys above the first
        // heading get an empty group.
        entry.key = line.left(equals).trimmed();
        syntax.entries << entry;
    }
    return syntax;
}

ContestSetup ContestSetup::fromBytes(const QByteArray& bytes, const QString& path) {
    // Tested first, so that the scans below run on at most MaxFileSize bytes.
    if (bytes.size() > MaxFileSize)
        throw Failure(QStringLiteral("%1: arquivo de mais de 1 MiB; o programa usa o seu próprio "
                                     "concurso")
                          .arg(path));
    if (const int bad = firstBadUtf8Line(bytes))
        throw Failure(QStringLiteral("%1:%2: o texto não é UTF-8; o programa usa o seu próprio "
                                     "concurso")
                          .arg(path)
                          .arg(bad));
    // Checked before QSettings sees the bytes, since its status could not name the line; badLines
    // is in file order, so the message points to the first.
    const SetupSyntax syntax = setupSyntax(bytes);
    if (!syntax.badLines.isEmpty())
        throw Failure(QStringLiteral("%1:%2: a linha não é [grupo] nem chave=valor; o programa "
                                     "usa o seu próprio concurso")
                          .arg(path)
                          .arg(syntax.badLines.first().first));

    // The values exactly as QSettings reads them, from a private copy of the bytes read.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/zendrilo-setup-XXXXXX.ini"));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        throw Failure(QStringLiteral("%1: não foi possível ler o arquivo").arg(path));
    QSettings settings(copy.fileName(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        throw Failure(QStringLiteral("%1: o arquivo não é do formato INI; o programa usa o seu "
                                     "próprio concurso")
                          .arg(path));

    ContestSetup setup = builtIn();
    setup.fileBytes = bytes;
    const auto value = [&settings](const QString& group,
                                   const QString& key) -> std::optional<QString> {
        // A missing key gives nothing and keeps the built-in, while a key present without a value
        // gives "": marca2= clears the built-in "D".
        const QString full = group + QLatin1Char('/') + key;
        if (!settings.contains(full))
            return std::nullopt;
        return valueText(settings.value(full));
    };
    for (int slot = 1; slot <= Teams; ++slot) {
        const QString group = keyOf("equipe", slot);
        // A name equal to the built-in one does not set named, so nome=Tarvo in slot 1 leaves
        // ownPicture() false unless there is a picture too.
        if (const auto name = value(group, QStringLiteral("nome"));
            name && *name != setup.names[slot - 1]) {
            setup.names[slot - 1] = *name;
            setup.named[slot - 1] = true;
        }
        // The value is kept for the checker in either case; one that inFolder() refuses, such as
        // ../x.png, leaves pictures empty and the program's own picture in place.
        if (const auto picture = value(group, QStringLiteral("imagem"))) {
            setup.pictureValues[slot - 1] = *picture;
            if (inFolder(*picture))
                setup.pictures[slot - 1] = *picture;
        }
    }
    for (int a = 1; a <= Authors; ++a)
        if (const auto author = value(QStringLiteral("citacoes"), keyOf("autor", a)))
            setup.authors[a - 1] = *author;
    // A scenario of the file's is its lines alone: the program's lines never fill its gaps.
    QStringList scenario;
    // One linha key is enough to replace the whole built-in scenario. With linha3 alone, eight
    // lines are gathered, the five empty ones at the end are dropped, and three remain, the first
    // two blank.
    bool ownScenario = false;
    for (int n = 1; n <= ScenarioLines; ++n) {
        const auto line = value(QStringLiteral("final"), keyOf("linha", n));
        ownScenario = ownScenario || line;
        scenario << line.value_or(QString());
    }
    if (ownScenario) {
        while (!scenario.isEmpty() && scenario.back().isEmpty())
            scenario.removeLast();
        setup.scenario = scenario;
    }
    // Unlike the scenario, these are merged key by key: a file with termo1 alone keeps the
    // built-in marks and answers.
    for (int n = 1; n <= Terms; ++n) {
        if (const auto term = value(QStringLiteral("final"), keyOf("termo", n)))
            setup.terms[n - 1] = *term;
        if (const auto mark = value(QStringLiteral("final"), keyOf("marca", n)))
            setup.marks[n - 1] = *mark;
        if (const auto answer = value(QStringLiteral("final"), keyOf("resposta", n)))
            setup.answers[n - 1] = *answer;
    }
    return setup;
}

ContestSetup ContestSetup::read(const QString& folder) {
    // An empty folder stays empty, which makes the path relative to the working directory; adding
    // a slash would point it at the root.
    QString dir = folder;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    const QString path = dir + fileName();
    ContestSetup setup;
    const FileKind kind = fileKind(path);
    // A missing file alone means the built-ins; anything else at that path must be readable or the
    // caller gets a Failure.
    if (kind == FileKind::Missing) {
        setup = builtIn();
    } else {
        // The extra byte leaves room for a file to show itself longer than MaxFileSize, which is
        // what fromBytes() tests.
        const std::optional<RegularFile> file = readRegularFile(path, MaxFileSize + 1);
        if (!file)
            throw Failure(QStringLiteral("%1: não é um arquivo que se possa ler; o programa usa o "
                                         "seu próprio concurso")
                              .arg(path));
        setup = fromBytes(file->bytes, path);
    }
    // Set after both branches, as neither builtIn() nor fromBytes() fills it and picturePath()
    // needs it.
    setup.folder = dir;
    return setup;
}

const ContestSetup& ContestSetup::current() {
    return currentSetup();
}

void ContestSetup::makeCurrent(const ContestSetup& setup) {
    currentSetup() = setup;
}

QByteArray ContestSetup::fingerprint() const {
    const ContestSetup own = builtIn();
    // Only what the contest shows is compared; fileBytes, pictureValues, named and folder are left
    // out, so editing a comment in the file or moving the folder changes nothing here.
    if (names == own.names && pictures == own.pictures && authors == own.authors &&
        scenario == own.scenario && terms == own.terms && marks == own.marks &&
        answers == own.answers)
        return {};
    // Items are parted by 0x1F and fields by 0x1E, so "AB" then "" differs from "A" then "B". The
    // order of the fields is part of the result: changing it would give the same contest another
    // fingerprint.
    QStringList parts;
    for (const auto* list : {&names, &pictures, &terms, &marks, &answers})
        parts << QStringList(list->begin(), list->end()).join(QChar(0x1F));
    // The authors' array has another length, hence another type, and cannot join the loop's list.
    parts << QStringList(authors.begin(), authors.end()).join(QChar(0x1F))
          << scenario.join(QChar(0x1F));
    return parts.join(QChar(0x1E)).toUtf8();
}

QString ContestSetup::picturePath(int slot) const {
    // at() throws std::out_of_range for a slot outside 1 to 4.
    const QString& name = pictures.at(slot - 1);
    return name.isEmpty() ? QString() : folder + name;
}

QByteArray commentedBuiltInSetup() {
    // Since each line is blank or starts with ";", reading this text back through fromBytes()
    // gives the built-ins and an empty fingerprint.
    const ContestSetup setup = ContestSetup::builtIn();
    QStringList lines;
    lines << QStringLiteral("; O concurso do próprio programa. Tire o \";\" de uma linha para "
                            "mudá-la;")
          << QStringLiteral("; uma chave que falta fica como o programa a tem. imagem: um "
                            "arquivo JPEG ou PNG")
          << QStringLiteral("; desta pasta (vazio: a imagem do próprio programa).");
    // Headings are commented out too, so a key takes effect in its group only once its heading is
    // uncommented with it.
    for (int slot = 1; slot <= ContestSetup::Teams; ++slot) {
        lines << QString() << QStringLiteral(";[equipe%1]").arg(slot)
              << QStringLiteral(";nome=") + quoted(setup.names[slot - 1])
              << QStringLiteral(";imagem=");
    }
    lines << QString() << QStringLiteral(";[citacoes]");
    for (int a = 1; a <= ContestSetup::Authors; ++a)
        lines << QStringLiteral(";autor%1=").arg(a) + quoted(setup.authors[a - 1]);
    lines << QString() << QStringLiteral(";[final]");
    // The quotes matter most here: the scenario's lines end in a space, which QSettings would trim
    // from an unquoted value.
    for (int n = 1; n <= setup.scenario.size(); ++n)
        lines << QStringLiteral(";linha%1=").arg(n) + quoted(setup.scenario[n - 1]);
    for (int n = 1; n <= ContestSetup::Terms; ++n)
        lines << QStringLiteral(";termo%1=").arg(n) + quoted(setup.terms[n - 1])
              << QStringLiteral(";marca%1=").arg(n) + quoted(setup.marks[n - 1])
              << QStringLiteral(";resposta%1=").arg(n) + quoted(setup.answers[n - 1]);
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}
