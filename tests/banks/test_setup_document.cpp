// The contest's own file as the editor edits and saves it: what the author did not touch stays
// byte for byte, and the program reads back what the author wrote.
#include "banks/contest_document.h"
#include "banks/contest_setup.h"
#include "banks/setup_document.h"
#include "base/failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file as a host writes it by hand: comments, odd spacing, a key the program does not know,
// a key given twice.
const QByteArray handWritten = "; o nosso concurso\n"
                               "[equipe1]\n"
                               "nome = Leões   \n"
                               "cor=vermelho\n"
                               "\n"
                               "[citacoes]\n"
                               "autor1=Camões\n"
                               "autor1=Pessoa\n"
                               "\n"
                               "; fim\n";

struct Edit {
    QString group;
    QString key;
    QString value;
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

Q_DECLARE_METATYPE(QList<Edit>)

class TestSetupDocument : public QObject {
    Q_OBJECT
private slots:
    // Each edit changes its own line and nothing else; the program reads the edit back.
    void edits_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QList<Edit>>("edits");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("nothing") << handWritten << QList<Edit>{} << handWritten;
        QTest::newRow("a name given")
            << handWritten << QList<Edit>{{"equipe1", "nome", "Os Leões"}}
            << QByteArray(handWritten).replace("nome = Leões   \n", "nome=\"Os Leões\"\n");
        QTest::newRow("the file's own value again")
            << handWritten << QList<Edit>{{"equipe1", "nome", "Leões"}} << handWritten;
        QTest::newRow("changed and changed back")
            << handWritten
            << QList<Edit>{{"equipe1", "nome", "Tigres"}, {"equipe1", "nome", "Leões"}}
            << handWritten;
        QTest::newRow("a key given twice: the one read")
            << handWritten << QList<Edit>{{"citacoes", "autor1", "Eça"}}
            << QByteArray(handWritten).replace("autor1=Pessoa\n", "autor1=\"Eça\"\n");
        QTest::newRow("a key the group lacks")
            << handWritten << QList<Edit>{{"equipe1", "imagem", "leoes.png"}}
            << QByteArray(handWritten)
                   .replace("cor=vermelho\n", "cor=vermelho\nimagem=\"leoes.png\"\n");
        QTest::newRow("a group the file lacks")
            << handWritten << QList<Edit>{{"final", "linha1", "Era uma vez, "}}
            << handWritten + "\n[final]\nlinha1=\"Era uma vez, \"\n";
        QTest::newRow("two new keys of a new group")
            << QByteArray("[equipe1]\nnome=A")
            << QList<Edit>{{"final", "termo1", "X"}, {"final", "marca1", "\"y\"\\"}}
            << QByteArray("[equipe1]\nnome=A\n\n[final]\ntermo1=\"X\"\nmarca1=\"\\\"y\\\"\\\\\"\n");
        QTest::newRow("CR LF kept") << QByteArray("[equipe2]\r\nnome=B\r\n; nota\r\n")
                                    << QList<Edit>{{"equipe2", "nome", "Corujas"}}
                                    << QByteArray("[equipe2]\r\nnome=\"Corujas\"\r\n; nota\r\n");
        QTest::newRow("no file") << QByteArray() << QList<Edit>{{"equipe3", "nome", "Melros"}}
                                 << QByteArray("[equipe3]\nnome=\"Melros\"\n");
    }
    void edits() {
        QFETCH(QByteArray, before);
        QFETCH(QList<Edit>, edits);
        QFETCH(QByteArray, after);
        SetupDocument document = SetupDocument::ofBytes(before);
        QCOMPARE(document.state(), SetupDocument::State::Loaded);
        for (const Edit& edit : edits)
            document.setValue(edit.group, edit.key, edit.value);
        QCOMPARE(document.bytes(), after);
        // What the program makes of it: every edit as written.
        const ContestSetup read = ContestSetup::fromBytes(document.bytes(), QStringLiteral("c"));
        const QHash<QString, QString> values = setupValues(document.bytes());
        for (const Edit& edit : edits)
            if (&edit == &edits.back() || edit.key != edits.back().key)
                QCOMPARE(values.value(edit.group + u'/' + edit.key), edit.value);
        QCOMPARE(document.setup().names, read.names);
    }

    // A file the program refuses is shown, never written.
    void refusedIsNotWritten() {
        SetupDocument document = SetupDocument::ofBytes("[equipe1]\nsem igual\n");
        QCOMPARE(document.state(), SetupDocument::State::Refused);
        QVERIFY(document.problem().contains(QStringLiteral(":2: a linha não é [grupo]")));
        QVERIFY_THROWS_EXCEPTION(Failure, document.setValue("equipe1", "nome", "A"));
        QCOMPARE(document.bytes(), QByteArray("[equipe1]\nsem igual\n"));
    }

    // Saved with the banks: the old file kept beside, the program reads the new one; a change
    // another program made since it was opened is never written over.
    void savedWithTheBanks() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("concurso.ini"));
        writeAll(path, handWritten);
        ContestDocument contest;
        contest.open(dir.path());
        QVERIFY(!contest.needsSave());
        contest.setup().setValue("equipe1", "nome", "Os Leões");
        QVERIFY(contest.needsSave());
        QCOMPARE(contest.save(), QStringList{"concurso.ini"});
        QCOMPARE(readAll(path + QStringLiteral(".bak")), handWritten);
        QCOMPARE(ContestSetup::read(dir.path()).name(1), QStringLiteral("Os Leões"));
        QVERIFY(!contest.needsSave());

        // Another editor writes the file meanwhile.
        writeAll(path, "[equipe1]\nnome=Outros\n");
        contest.setup().setValue("equipe2", "nome", "Corujas");
        try {
            contest.save();
            QFAIL("another program's change was written over");
        } catch (const Failure& failure) {
            QCOMPARE(failure.message(), QStringLiteral("Não foi possível gravar concurso.ini: "
                                                       "outro programa o alterou depois que foi "
                                                       "aberto aqui"));
        }
        QCOMPARE(readAll(path), QByteArray("[equipe1]\nnome=Outros\n"));
    }

    // A folder without the file gets one at the first save, and only then.
    void madeAtTheFirstSave() {
        QTemporaryDir dir;
        ContestDocument contest;
        contest.open(dir.path());
        QCOMPARE(contest.setup().state(), SetupDocument::State::Missing);
        QCOMPARE(contest.save(), QStringList());
        QVERIFY(!QFile::exists(contest.setupPath()));
        contest.setup().setValue("citacoes", "autor2", "Pessoa");
        QVERIFY(contest.save().contains(QStringLiteral("concurso.ini")));
        QCOMPARE(readAll(contest.setupPath()), QByteArray("[citacoes]\nautor2=\"Pessoa\"\n"));
    }
};

QTEST_GUILESS_MAIN(TestSetupDocument)
#include "test_setup_document.moc"
