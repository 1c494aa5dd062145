/*
 * Checks how the settings in concurso.ini replace, or leave alone, the contest built into the
 * program. Bytes go straight through ContestSetup::fromBytes, or are written to a temporary folder
 * and read from there by ContestSetup::read; the resulting fields are then compared with literals
 * or with ContestSetup::builtIn(). A file that is turned down arrives as a thrown Failure, whose
 * message the tests examine. Each slot ending in _data fills the table that its namesake fetches
 * column by column, and the slots share no state, so they can run singly or in any order.
 */
#include "banks/banks.h"
#include "banks/contest_setup.h"
#include "base/failure.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using Read = std::function<QString(const ContestSetup&)>;

QByteArray utf8(const char* text) {
    return QByteArray(text);
}

// The message a refused file gives, "" when it is taken.
QString refusal(const QByteArray& bytes) {
    // An empty result stands for acceptance, so a Failure without a message would look the same as
    // a file that was taken.
    try {
        // The path is only a label for the message, as the bytes are passed in directly. The texts
        // expected in refused_data begin with it, so the two must change together.
        ContestSetup::fromBytes(bytes, QStringLiteral("/pasta/concurso.ini"));
        return {};
    } catch (const Failure& failure) {
        return failure.message();
    }
}

} // namespace

// Lets Read travel in a test table as a column type. The macro has to stand at global scope, hence
// its place after the unnamed namespace closes.
Q_DECLARE_METATYPE(Read)

class TestContestSetup : public QObject {
    Q_OBJECT
private slots:
    // Each key given and left out: what it gives, and what stays the program's own without it.
    void eachKey_data() {
        // QFETCH finds columns by these names, and each row must stream its values in this order
        // and with these exact types.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Read>("read");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("builtIn");
        struct Key {
            const char* group;
            const char* key;
            Read read;
            const char* builtIn;
        };
        // Builds a reader from a pointer to member, so that one row can read the same field from
        // both the built-in setup and the parsed one. Both captures are by value because the
        // reader is called after this function has returned. Indexes start at 0 while the keys
        // count from 1: equipe4 is index 3.
        const auto at = [](auto member, int i) {
            return Read([member, i](const ContestSetup& s) { return (s.*member)[i]; });
        };
        // The scenario is a list whose length depends on the file, so value(i) is used: past the
        // end it gives an empty string where an index would be out of range.
        const auto scenarioLine = [](int i) {
            return Read([i](const ContestSetup& s) { return s.scenario.value(i); });
        };
        const Key keys[] = {
            {"equipe1", "nome", at(&ContestSetup::names, 0), "Tarvo"},
            {"equipe2", "nome", at(&ContestSetup::names, 1), "Quenda"},
            {"equipe3", "nome", at(&ContestSetup::names, 2), "Melko"},
            {"equipe4", "nome", at(&ContestSetup::names, 3), "Oxbrin"},
            {"equipe1", "imagem", at(&ContestSetup::pictures, 0), ""},
            {"equipe4", "imagem", at(&ContestSetup::pictures, 3), ""},
            {"citacoes", "autor1", at(&ContestSetup::authors, 0), "Tolvask"},
            {"citacoes", "autor2", at(&ContestSetup::authors, 1), "Brenmyr"},
            {"final", "linha1", scenarioLine(0), "Derla estava no bar com o namorado Quelmo. Em "},
            {"final", "linha8", scenarioLine(7), "que deixa Quelmo furioso."},
            {"final", "termo1", at(&ContestSetup::terms, 0), "R"},
            {"final", "termo4", at(&ContestSetup::terms, 3), "OE"},
            {"final", "marca1", at(&ContestSetup::marks, 0), ""},
            {"final", "marca2", at(&ContestSetup::marks, 1), "D"},
            {"final", "marca3", at(&ContestSetup::marks, 2), "+"},
            {"final", "resposta1", at(&ContestSetup::answers, 0), "sorrir"},
            {"final", "resposta2", at(&ContestSetup::answers, 1), "Quelmo olhando"},
            {"final", "resposta4", at(&ContestSetup::answers, 3), "Quelmo \"seca\" a mulher"},
        };
        for (const Key& k : keys) {
            // For the first row this gives "[equipe1]\nnome=Zé Ninguém\n": an unquoted value with
            // a space and accents inside, which must come back whole.
            const QByteArray given = QByteArray("[") + k.group + "]\n" + k.key + "=Zé Ninguém\n";
            QTest::addRow("%s/%s given", k.group, k.key)
                << given << k.read << QStringLiteral("Zé Ninguém") << QString::fromUtf8(k.builtIn);
            // Another key of the same group, and the same key of another group.
            const QByteArray other =
                QByteArray("[") + k.group + "]\nfoo=1\n[outro]\n" + k.key + "=Zé\n";
            // Here the expected value is the built-in one. For equipe1/nome the file holds foo=1
            // under [equipe1] and nome=Zé under [outro], and the name must still be Tarvo: neither
            // an unknown key nor a key under the wrong group may count.
            QTest::addRow("%s/%s left out", k.group, k.key)
                << other << k.read << QString::fromUtf8(k.builtIn) << QString::fromUtf8(k.builtIn);
        }
    }
    void eachKey() {
        QFETCH(QByteArray, file);
        QFETCH(Read, read);
        QFETCH(QString, given);
        QFETCH(QString, builtIn);
        // Holds the table itself to the program's defaults first, so a changed default fails here
        // and is not mistaken for a parsing error.
        QCOMPARE(read(ContestSetup::builtIn()), builtIn);
        QCOMPARE(read(ContestSetup::fromBytes(file, QStringLiteral("concurso.ini"))), given);
    }

    // Values as QSettings writes them: quoted to keep their spaces, commas and escapes.
    void valuesAsQSettingsWritesThem_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("trailing space") << QStringLiteral("Derla estava no bar. Em ");
        QTest::newRow("commas") << QStringLiteral("bonita, e Quelmo a \"seca\" ");
        QTest::newRow("accents") << QStringLiteral("simpática até à mesa");
        QTest::newRow("semicolon and equals") << QStringLiteral("a; b = c");
        // The value is C:\x with one backslash. QSettings doubles it in the file, so reading has
        // to undo the escape.
        QTest::newRow("backslash") << QStringLiteral("C:\\x");
    }
    void valuesAsQSettingsWritesThem() {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("concurso.ini"));
        {
            // The inner block matters: QSettings writes its pending changes when it is destroyed,
            // and the file must be complete before it is read below.
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue(QStringLiteral("final/linha1"), value);
            settings.setValue(QStringLiteral("equipe2/nome"), value);
        }
        const ContestSetup setup = ContestSetup::read(dir.path());
        QCOMPARE(setup.scenario.value(0), value);
        // name() counts teams from 1, while the named array counts from 0, so name(2) and named[1]
        // are both equipe2. Team 1 has no key in this file, so its flag must stay false.
        QCOMPARE(setup.name(2), value);
        QVERIFY(setup.named[1]);
        QVERIFY(!setup.named[0]);
    }

    // The scenario of the file is its own lines: the program's never fill its gaps.
    void scenarioIsTheFilesAlone() {
        const ContestSetup setup = ContestSetup::fromBytes(
            utf8("[final]\nlinha1=Primeira\nlinha3=Terceira\n"), QStringLiteral("concurso.ini"));
        // The missing linha2 becomes an empty string that keeps linha3 in third place, and the
        // list ends at the last line given, with three entries and not the built-in eight.
        QCOMPARE(setup.scenario, (QStringList{"Primeira", "", "Terceira"}));
    }

    // A name given as the program's own is the program's own: its picture stays.
    void builtInNameKeepsItsPicture() {
        const ContestSetup setup = ContestSetup::fromBytes(
            utf8("[equipe1]\nnome=Tarvo\n[equipe2]\nnome=Outros\n"), QStringLiteral("c"));
        QVERIFY(!setup.ownPicture(1));
        QVERIFY(setup.ownPicture(2));
    }

    // A picture is a file of the folder, never one a name reaches elsewhere.
    void picturesStayInTheFolder_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain") << QByteArray("time.png") << QStringLiteral("time.png");
        QTest::newRow("up") << QByteArray("../x.png") << QString();
        QTest::newRow("absolute") << QByteArray("/etc/x.png") << QString();
        QTest::newRow("sub folder") << QByteArray("a/x.png") << QString();
        QTest::newRow("hidden") << QByteArray(".x.png") << QString();
    }
    void picturesStayInTheFolder() {
        // A name that would leave the folder does not refuse the file: read() returns normally and
        // the picture is simply empty.
        QFETCH(QByteArray, name);
        QFETCH(QString, kept);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("concurso.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[equipe3]\nimagem=" + name + "\n");
        // Closing flushes the buffered bytes, without which read() could find an empty file.
        file.close();
        const ContestSetup setup = ContestSetup::read(dir.path());
        QCOMPARE(setup.pictures[2], kept);
        // The third team again, counted from 1 here and from 0 in pictures. Without a picture the
        // path must be empty, not the bare folder.
        QCOMPARE(setup.picturePath(3),
                 kept.isEmpty() ? QString() : dir.path() + QLatin1Char('/') + kept);
    }

    // Files the program refuses: the message names the file and the line.
    void refused_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("not UTF-8")
            << QByteArray("[equipe1]\nnome=Jos\xE9\n")
            << QStringLiteral("/pasta/concurso.ini:2: o texto não é UTF-8; o programa usa o seu "
                              "próprio concurso");
        QTest::newRow("not a line of INI")
            << QByteArray("[equipe1]\nnome=A\nsem sinal de igual\n")
            << QStringLiteral("/pasta/concurso.ini:3: a linha não é [grupo] nem chave=valor; o "
                              "programa usa o seu próprio concurso");
        QTest::newRow("group not closed")
            << QByteArray("; nota\n[equipe1\n")
            << QStringLiteral("/pasta/concurso.ini:2: a linha não é [grupo] nem chave=valor; o "
                              "programa usa o seu próprio concurso");
        // Semicolons make the content one long comment, so size is the only ground for refusal,
        // and the message carries no line number. The "exactly 1 MiB" row below shows that the
        // limit itself is still accepted.
        QTest::newRow("over 1 MiB") << QByteArray(ContestSetup::MaxFileSize + 1, ';')
                                    << QStringLiteral("/pasta/concurso.ini: arquivo de mais de 1 "
                                                      "MiB; o programa usa o seu próprio concurso");
        QTest::newRow("comments and blanks") << QByteArray("; a\n# b\n\n   \n") << QString();
        QTest::newRow("exactly 1 MiB") << QByteArray(ContestSetup::MaxFileSize, ';') << QString();
    }
    void refused() {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QCOMPARE(refusal(file), message);
    }

    // What is not a regular file is never opened, and is refused by name.
    void notARegularFile() {
        QTemporaryDir dir;
        // A folder bearing the file's name exists but is not a regular file, so it must not be
        // treated as a missing file either.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("concurso.ini")));
        try {
            ContestSetup::read(dir.path());
            QFAIL("a folder was taken for the file");
        } catch (const Failure& failure) {
            QVERIFY2(failure.message().startsWith(dir.path() + QStringLiteral("/concurso.ini: ")),
                     qPrintable(failure.message()));
        }
    }

    // Bytes mangled at random (a bounded run, the same every time): each file is taken or
    // refused with a message, never anything else.
    void mangledFiles() {
        // The fixed seed makes a failing run repeatable.
        QRandomGenerator random(20261218);
        // Takes the semicolon off the start of every line but the first, which has no line feed
        // before it, so that the mangling strikes live groups and keys and not just comments.
        const QByteArray sample = commentedBuiltInSetup().replace("\n;", "\n");
        for (int run = 0; run < 300; ++run) {
            QByteArray bytes = sample;
            // One to eight changes. They remove at most 8 × 20 = 160 bytes in all, so a sample
            // longer than that never becomes empty, and the position drawn below always has a
            // range to come from.
            const int changes = 1 + random.bounded(8);
            for (int c = 0; c < changes; ++c) {
                const int at = random.bounded(int(bytes.size()));
                switch (random.bounded(3)) {
                case 0:
                    // Any byte value may land here, including zero, a line feed or one that breaks
                    // the UTF-8.
                    bytes[at] = char(random.bounded(256));
                    break;
                case 1:
                    bytes.remove(at, 1 + random.bounded(20));
                    break;
                default:
                    // Copies up to ten bytes from elsewhere in the file, which can repeat part of
                    // a key or split a line.
                    bytes.insert(at, bytes.mid(random.bounded(int(bytes.size())), 10));
                }
            }
            try {
                const ContestSetup setup = ContestSetup::fromBytes(bytes, QStringLiteral("c"));
                // Even an accepted file must respect the limit on scenario lines, whatever number
                // a damaged linha key ends up with.
                QVERIFY(setup.scenario.size() <= ContestSetup::ScenarioLines);
            } catch (const Failure& failure) {
                // Only Failure is caught, so an exception of another type fails the test. The
                // prefix is the name passed to fromBytes.
                QVERIFY(failure.message().startsWith(QStringLiteral("c")));
            }
        }
    }

    // No file: the program's own contest, and no bytes for the journal's fingerprint.
    void noFile() {
        QTemporaryDir dir;
        // The folder exists but is empty, and that is no Failure.
        const ContestSetup setup = ContestSetup::read(dir.path());
        QCOMPARE(setup.names, ContestSetup::builtIn().names);
        QCOMPARE(setup.scenario, ContestSetup::builtIn().scenario);
        QVERIFY(setup.fileBytes.isEmpty());
        QCOMPARE(setup.scenario.size(), 8);
    }

    // The sample's file, every line commented out, changes nothing; uncommented it gives the
    // program's own contest again, key for key.
    void commentedSample() {
        const QByteArray sample = commentedBuiltInSetup();
        // The sample contest ships it as it is, so that a host sees every key.
        QFile shipped(QStringLiteral(ZENDRILO_SOURCE_DIR "/content/concurso.ini"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        // Compared byte for byte, so a change to the built-in contest or to the sample's wording
        // must also be made in the shipped file.
        QCOMPARE(shipped.readAll(), sample);
        const ContestSetup commented = ContestSetup::fromBytes(sample, QStringLiteral("c"));
        const ContestSetup builtIn = ContestSetup::builtIn();
        QCOMPARE(commented.names, builtIn.names);
        QByteArray open;
        // Keeps the commented groups and the lines with an equals sign, dropping the semicolon:
        // ";[final]" becomes "[final]". Other lines are left behind, and so are the imagem keys,
        // which is why pictures are not among the fields compared below.
        for (const QByteArray& line : sample.split('\n'))
            if (line.startsWith(";[") ||
                (line.startsWith(';') && line.contains('=') && !line.startsWith(";imagem")))
                open += line.mid(1) + '\n';
        const ContestSetup uncommented = ContestSetup::fromBytes(open, QStringLiteral("c"));
        QCOMPARE(uncommented.names, builtIn.names);
        // The file now names the teams, but with the program's own names, so the flags must match
        // the built-in ones.
        QCOMPARE(uncommented.named, builtIn.named);
        QCOMPARE(uncommented.authors, builtIn.authors);
        QCOMPARE(uncommented.scenario, builtIn.scenario);
        QCOMPARE(uncommented.terms, builtIn.terms);
        QCOMPARE(uncommented.marks, builtIn.marks);
        QCOMPARE(uncommented.answers, builtIn.answers);
        // The comparisons above cannot be relied on to catch a misspelt key: it would be ignored
        // and the built-in value would stay in its place. Hence each entry is also looked up among
        // the known keys.
        const SetupSyntax syntax = setupSyntax(open);
        QVERIFY(syntax.badLines.isEmpty());
        for (const SetupEntry& entry : syntax.entries)
            QVERIFY2(knownSetupKey(entry.group, entry.key), qPrintable(entry.key));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestContestSetup)
#include "test_contest_setup.moc"
