// The join sheet as the room sees it: each team's QR code, read back by a QR reader (zbarimg)
// from the sheet drawn at the host's size and at an audience screen's, holds that team's address
// in the team's place; what a screen reader reads of it; a team's press lighting its column.
#include "views/join_sheet.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QStringList addresses{"http://127.0.0.1:8765/j/00112233445566778899aabbccddeeff",
                            "http://127.0.0.1:8765/j/0123456789abcdef0123456789abcdef",
                            "http://127.0.0.1:8765/j/fedcba9876543210fedcba9876543210",
                            "http://127.0.0.1:8765/j/aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbb"};

// What zbarimg reads in the image, one code a line.
QStringList read(const QImage& image) {
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.png");
    image.save(path);
    QProcess zbar;
    zbar.start("zbarimg", {"-q", "--raw", path});
    if (!zbar.waitForFinished(20000))
        return {"zbarimg did not finish"};
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestJoinSheet : public QObject {
    Q_OBJECT
private slots:
    void codes_data();
    void codes();
    void spoken();
    void light();
};

void TestJoinSheet::codes_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("its own window, 800 x 600") << QSize(800, 600);
    QTest::newRow("an audience screen of 1584 x 1132") << QSize(1584, 1132);
    QTest::newRow("a wide projector, 1920 x 1080") << QSize(1920, 1080);
}

void TestJoinSheet::codes() {
    QFETCH(QSize, size);
    JoinSheet sheet;
    sheet.setAddresses(addresses);
    sheet.resize(size);
    const QImage shot = sheet.grab().toImage();
    // Each team's code in its own quarter of the sheet, left to right (the sheet at 4:3, centred).
    const double scale = std::min(size.width() / 800.0, size.height() / 600.0);
    const int left = int((size.width() - 800 * scale) / 2), column = int(200 * scale);
    for (int team = 1; team <= 4; ++team) {
        const QImage quarter = shot.copy(left + column * (team - 1), 0, column, shot.height());
        QCOMPARE(read(quarter), QStringList{addresses.at(team - 1)});
    }
}

void TestJoinSheet::spoken() {
    JoinSheet sheet;
    sheet.setAddresses(addresses);
    sheet.setPhones({0, 1, 2, 0});
    QCOMPARE(sheet.accessibleDescription(),
             "Tarvo: 0 celulares. Quenda: 1 celular. Melko: 2 celulares. Oxbrin: 0 "
             "celulares");
    sheet.setLine("Melko foi primeiro, 23 ms antes");
    QVERIFY(sheet.accessibleDescription().endsWith(". Melko foi primeiro, 23 ms antes"));
}

void TestJoinSheet::light() {
    JoinSheet sheet;
    sheet.setAddresses(addresses);
    const auto corner = [&sheet](int team) {
        return sheet.grab().toImage().pixelColor(200 * (team - 1) + 10, 580);
    };
    QCOMPARE(corner(3), QColor(Qt::white));
    sheet.light(3);
    QVERIFY(sheet.lit(3));
    QCOMPARE(corner(3), QColor(0xFF, 0xD8, 0x00));
    QCOMPARE(corner(2), QColor(Qt::white));
    QTRY_VERIFY(!sheet.lit(3));
    QCOMPARE(corner(3), QColor(Qt::white));
}

QTEST_MAIN(TestJoinSheet)
#include "test_join_sheet.moc"
