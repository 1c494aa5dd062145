/*
 * Checks how the four text banks are split into lines, loaded, refused and edited, from raw bytes
 * up to the running window. Some tests call BankText and decodeWindows1252 directly. The others
 * write bank files into a Fixture's folder, call start() so that the window loads them, and then
 * compare f.failures, the page shown and window().banks(). The files must be in place before
 * start(), because that is when they are read. A good load ends on the intro page, from which two
 * clicks open the inspection page; a failed one ends on the winner page with one message.
 */
#include "app/main_window.h"
#include "banks/banks.h"
#include "base/windows1252.h"
#include "support/file_bytes.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "views/inspection_page.h"
#include "widgets/edit_box.h"
#include "widgets/label.h"

#include <QFile>
#include <QStringDecoder>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <unistd.h>

// Qt Test runs the private slots as tests, calling the slot with the _data suffix first to fill
// the rows that QFETCH then reads by column name. The class has no fields: a test that needs the
// program builds its own Fixture, so no test depends on the order they run in.
class TestBanks : public QObject {
    Q_OBJECT
private slots:
    // CR LF, a lone CR and a lone LF each end one line, and an end at the very end of the text
    // adds no empty line. LF CR is not a pair, so "a\n\rb" gives "a", "" and "b".
    void lineSplitting_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("no final end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("lone LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\nx") << QStringList{"", "", "x"};
        // The explicit length keeps the constructor from stopping at the embedded NUL. It counts
        // the nine characters written plus the literal's own closing NUL, so there is text after
        // the first NUL that must not show up.
        QTest::newRow("NUL ends the text")
            << QByteArray("a\r\nb\0c\r\nd", 10) << QStringList{"a", "b"};
        QTest::newRow("only NULs") << QByteArray(64, '\0') << QStringList();
        QTest::newRow("untrimmed") << QByteArray(" 2 \t\r\n") << QStringList{" 2 \t"};
        // The mark is not skipped: its three bytes are decoded like any others, so they become
        // three characters at the start of the first line.
        QTest::newRow("UTF-8 byte-order mark")
            << QByteArray("\xEF\xBB\xBFtitle\r\n") << QStringList{QString::fromUtf8("ï»¿title")};
    }
    void lineSplitting() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(BankText(bytes).lines(), lines);
    }

    // Every byte is one character of Windows-1252, as the system's own table has it.
    void windows1252IsByteForByte() {
        // Byte 0 is left out, since a NUL ends a bank's text. That leaves 255 bytes, which must
        // give 255 characters.
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all += char(b);
        const QString decoded = decodeWindows1252(all);
        QCOMPARE(decoded.size(), 255);
        // A converter looked up by name may be absent from the Qt in use, so isValid() is checked
        // before its output serves as the reference.
        QStringDecoder reference("windows-1252");
        QVERIFY(reference.isValid());
        QCOMPARE(decoded, QString(reference.decode(all)));
        // 0x81 has no printable character in this code page. It must come out as the control
        // character U+0081, not as a replacement character.
        QCOMPARE(decodeWindows1252("\xE7\xE3\x80\x81"), QString::fromUtf8("çã€\u0081"));
    }

    void itemsAreCutTo4096() {
        Fixture f;
        f.writeSampleBanks();
        f.writeBank(3, QStringList{"heading", QString(10000, QLatin1Char('q')), "Tolvask"});
        f.start();
        QCOMPARE(f.window().banks().line(3, 1), QString(4096, QLatin1Char('q')));
        QCOMPARE(f.window().banks().line(3, 2), QStringLiteral("Tolvask"));
        QCOMPARE(f.window().banks().line(3, 3), QString());
        QCOMPARE(f.window().banks().line(3, -1), QString());
    }

    // A bank that cannot be opened stops the loading there; the later banks keep what the
    // window was built with, and the window stays on the winner page. Something that is not a
    // file is refused without being opened (a pipe nobody writes to would hang the loading, and
    // with it this test, for good); a link to a bank loads it.
    void unopenableBank_data() {
        QTest::addColumn<int>("bank");
        QTest::addColumn<QString>("kind");
        // The place of the bad bank matters, because the banks before it are loaded and those
        // after it are not, so each kind is tried at all four places.
        for (int bank = 1; bank <= 4; ++bank) {
            for (const QString& kind : QStringList{"missing", "unreadable"} + notFileKinds())
                QTest::addRow("bank %d, %s", bank, qPrintable(kind)) << bank << kind;
            QTest::addRow("bank %d, link to a good bank", bank) << bank << "link to a good bank";
        }
    }
    void unopenableBank() {
        QFETCH(int, bank);
        QFETCH(QString, kind);
        Fixture f;
        f.writeSampleBanks();
        const QString path = f.folder() + Fixture::bankName(bank);
        // Read before the file is removed; the link rows need these bytes both to build the link's
        // target and to compare the loaded text.
        const QByteArray good = readAll(path);
        QFile::remove(path);
        // Lives until the test returns, so whatever is made in it is still there while start()
        // loads the banks.
        QTemporaryDir elsewhere;
        if (kind == "unreadable") {
            // The file exists but has write permission only, so it is opening it for reading that
            // fails, not finding it.
            f.writeBank(bank, QStringList{"x"});
            QFile::setPermissions(path, QFileDevice::WriteOwner);
        } else if (kind != "missing") {
            makeAtPath(kind, path, elsewhere.path(), good);
        }
        // Root reads any file: the program then runs as an ordinary user for the loading.
        const bool asRoot = kind == "unreadable" && geteuid() == 0;
        if (asRoot) {
            // The ordinary user does not own these files, so the other banks must be readable by
            // everyone. Otherwise the loading could stop at the wrong bank.
            for (int b = 1; b <= 4; ++b)
                if (b != bank)
                    QFile::setPermissions(f.folder() + Fixture::bankName(b),
                                          QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ReadOther);
            // That user must also be able to enter the folder, which a temporary directory
            // normally allows to its owner alone. chopped(1) takes off the trailing slash.
            QFile::setPermissions(f.folder().chopped(1),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther);
            // Only the effective user changes. The real user stays root, which is what lets
            // seteuid(0) succeed after the loading.
            QVERIFY(seteuid(65534) == 0);
        }
        f.start();
        // Done before the comparisons: a failing one returns from the test at once and would leave
        // the later tests running as the ordinary user.
        if (asRoot)
            QVERIFY(seteuid(0) == 0);
        if (kind == "link to a good bank") {
            QCOMPARE(f.failures, QStringList());
            QCOMPARE(f.page(), ids::Intro);
            QCOMPARE(f.window().banks().joined(bank, 0, f.window().banks().lineCount(bank)),
                     BankText(good).lines().join(u'\n'));
            return;
        }
        // Exactly one message is expected, naming the bad bank's path, because loading stops there
        // and does not go on to the next file.
        QCOMPARE(f.failures, QStringList{QStringLiteral("Cannot open file ") + path});
        QCOMPARE(f.page(), ids::Winner);
        // First lines of banks 1 to 4 as the window is built. Bank 3 has none, so value(0) gives
        // an empty string. With bank 2 bad, bank 1 must have more than two lines, while banks 2, 3
        // and 4 read "bqfase1", "" and "bqfase1".
        const QStringList designTime[] = {{"bqfase1"}, {"bqfase1"}, {}, {"bqfase1"}};
        for (int b = 1; b <= 4; ++b) {
            if (b < bank)
                QVERIFY(f.window().banks().lineCount(b) > 2);
            else
                QCOMPARE(f.window().banks().line(b, 0), designTime[b - 1].value(0));
        }
        // The host is not stuck: the winner page's caption leads to the menu.
        f.click(ids::WinnerHeading);
        QCOMPARE(f.page(), ids::Menu);
    }

    // A file with no text is a valid bank with zero lines, unlike a missing one: no failure is
    // reported and the intro page comes up.
    void emptyAndNulFilesAreEmptyBanks() {
        Fixture f;
        f.writeSampleBanks();
        f.writeBank(3, QByteArray());
        f.writeBank(4, QByteArray(1000, '\0'));
        f.start();
        QVERIFY(f.failures.isEmpty());
        QCOMPARE(f.page(), ids::Intro);
        QCOMPARE(f.window().banks().lineCount(3), 0);
        QCOMPARE(f.window().banks().lineCount(4), 0);
        QCOMPARE(f.window().banks().line(4, 1), QString());
    }

    void bankOverTheCapacityIsRefused() {
        Fixture f;
        f.writeSampleBanks();
        {
            // The inner block closes the file, so that its last buffered bytes are on disk before
            // start() reads it.
            QFile big(f.folder() + Fixture::bankName(3));
            QVERIFY(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray chunk(1024 * 1024, 'z');
            // The <= writes one chunk more than the whole chunks that fit, so the file exceeds the
            // capacity whether or not that is a multiple of 1 MiB.
            for (int i = 0; i <= Banks::Capacity / chunk.size(); ++i)
                big.write(chunk);
        }
        f.start();
        QCOMPARE(f.failures, QStringList{QStringLiteral("Text exceeds memo capacity")});
        QCOMPARE(f.page(), ids::Winner);
        QCOMPARE(f.window().banks().lineCount(3), 0); // kept its design-time content
        QCOMPARE(f.window().banks().line(4, 0), QStringLiteral("bqfase1"));
    }

    // A large bank loads: 32 MiB of text is far below the capacity.
    void largeBankLoads() {
        Fixture f;
        f.writeSampleBanks();
        QByteArray bytes;
        bytes.reserve(33 * 1024 * 1024);
        // Two lines, 161 bytes in all. Reaching 32 MiB takes 208413 of them, so quote 190000
        // exists and its second line is index 2 * 190000 + 1 = 380001.
        const QByteArray quote = QByteArray(150, 'a') + "\r\nTolvask\r\n";
        while (bytes.size() < 32 * 1024 * 1024)
            bytes += quote;
        f.writeBank(3, bytes);
        f.start();
        QVERIFY(f.failures.isEmpty());
        QCOMPARE(f.window().banks().line(3, 2 * 190000 + 1), QStringLiteral("Tolvask"));
    }

    // Lines edited, joined and split again, one edit after another, as the inspection page
    // writes the host's typing back: each edit leaves every other line as it was.
    void editsOneAfterAnother_data() {
        QTest::addColumn<QList<QStringList>>("edits"); // first, count, then the new lines
        QTest::addColumn<QStringList>("lines");
        // Packs one replaceLines() call into a string list: the two numbers as text, then the new
        // lines. A count of 0 inserts, and an empty list of lines removes.
        const auto edit = [](int first, int count, const QStringList& lines) {
            return QStringList{QString::number(first), QString::number(count)} + lines;
        };
        QTest::newRow("a line typed in twice")
            << QList<QStringList>{edit(1, 1, {"bx"}), edit(1, 1, {"bxy"})}
            << QStringList{"a", "bxy", "c", "d"};
        QTest::newRow("an edited line joined to the next, then split again")
            << QList<QStringList>{edit(1, 1, {"b1"}), edit(1, 2, {"b1c"}), edit(1, 1, {"b1", "c"})}
            << QStringList{"a", "b1", "c", "d"};
        // Starting from a, b, c, d, the steps give A, B, c, d; then c, d; then c, x, y, z, d; and
        // last C, x, y, z, d.
        QTest::newRow("edited lines removed, then lines added elsewhere")
            << QList<QStringList>{edit(0, 2, {"A", "B"}), edit(0, 2, {}),
                                  edit(1, 0, {"x", "y", "z"}), edit(0, 1, {"C"})}
            << QStringList{"C", "x", "y", "z", "d"};
        QTest::newRow("joined and split many times")
            << QList<QStringList>{edit(0, 2, {"ab"}), edit(0, 1, {"a", "b"}),
                                  edit(0, 2, {"ab"}), edit(0, 1, {"a", "b"}),
                                  edit(2, 2, {"cd"}), edit(2, 1, {"c", "d", "e"})}
            << QStringList{"a", "b", "c", "d", "e"};
    }
    void editsOneAfterAnother() {
        QFETCH(QList<QStringList>, edits);
        QFETCH(QStringList, lines);
        BankText text(QByteArrayLiteral("a\r\nb\r\nc\r\nd"));
        for (const QStringList& e : edits)
            text.replaceLines(e.at(0).toInt(), e.at(1).toInt(), e.mid(2));
        QStringList got;
        // The result is read line by line and again through joined(), so the two ways of reading
        // must agree after the edits.
        for (int k = 0; k < text.size(); ++k)
            got << text.line(k);
        QCOMPARE(got, lines);
        QCOMPARE(text.joined(), lines.join(QLatin1Char('\n')));
    }

    // The inspection page shows the banks; an edit there changes what the phases read.
    void inspectionPageEdits() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.click(ids::IntroArtwork);
        f.click(ids::OpenInspection);
        QCOMPARE(f.page(), ids::Inspection);
        auto* view = f.widget<zw::PlainTextEdit>(ids::bankView(1));
        QCOMPARE(view->blockCount(), 97);
        QCOMPARE(view->line(6), f.window().banks().line(1, 6));
        QTextCursor cursor(view->document()->findBlockByNumber(6));
        // Keeping the anchor selects the whole line, so the typed "4" replaces it instead of being
        // added in front.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(QStringLiteral("4"));
        // The bank must have changed as soon as insertText() returns; no events are processed in
        // between.
        QCOMPARE(f.window().banks().line(1, 6), QStringLiteral("4"));
        QCOMPARE(f.window().banks().line(1, 7), view->line(7));
        f.click(ids::InspectionOk);
        QCOMPARE(f.page(), ids::Menu);
    }

    // A bank too large to go into its bank view at once: it reads the same while the bank view
    // fills and after, and an edit made meanwhile stays.
    void largeBankFillsItsView() {
        Fixture f;
        f.writeSampleBanks();
        QStringList lines{QStringLiteral("Citações")};
        for (int n = 1; n <= 3 * InspectionPage::FirstLines; ++n)
            lines << QStringLiteral("Citação %1").arg(n)
                  << QString::fromLatin1(n % 2 ? "Tolvask" : "Brenmyr");
        f.writeBank(3, lines);
        f.start();
        f.click(ids::IntroArtwork);
        f.click(ids::OpenInspection);
        auto* view = f.widget<zw::PlainTextEdit>(ids::bankView(3));
        // Shows that the filling is still under way; without this the edit below would not test an
        // edit made meanwhile.
        QVERIFY(view->blockCount() < lines.size());
        QCOMPARE(f.window().banks().lineCount(3), lines.size());
        QCOMPARE(f.window().banks().line(3, lines.size() - 2), lines.at(lines.size() - 2));
        QTextCursor cursor(view->document()->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(QStringLiteral("Editada"));
        QCOMPARE(f.window().banks().line(3, 1), QStringLiteral("Editada"));
        // Runs the event loop until the view has all the lines, or fails at the time limit.
        QTRY_COMPARE(view->blockCount(), lines.size());
        QCOMPARE(view->line(lines.size() - 1), lines.last());
        QCOMPARE(f.window().banks().line(3, 1), QStringLiteral("Editada"));
        QCOMPARE(f.window().banks().line(3, 2 * InspectionPage::FirstLines + 1),
                 lines.at(2 * InspectionPage::FirstLines + 1));
        QVERIFY(f.failures.isEmpty());
    }

    void inspectionPageLooks() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.click(ids::IntroArtwork);
        f.click(ids::OpenInspection);
        const QRect geometry[] = {
            {8, 8, 777, 89}, {5, 96, 777, 89}, {24, 40, 745, 89}, {16, 24, 638, 89}};
        // The array is in bank order, so bank b has its rectangle at index b - 1.
        for (int b = 1; b <= 4; ++b) {
            auto* view = f.widget<zw::PlainTextEdit>(ids::bankView(b));
            QCOMPARE(view->geometry(), geometry[b - 1]);
            QCOMPARE(view->font().pixelSize(), 7);
            QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        }
    }
};

QTEST_MAIN(TestBanks)
#include "test_banks.moc"
