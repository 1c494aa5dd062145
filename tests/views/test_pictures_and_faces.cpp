// The kit with the program's own pictures and faces: every picture the window shows decodes at
// its size, ahead or when asked for, and the kit's fonts are drawn in the faces the program's
// stand-ins give.
#include "base/failure.h"
#include "views/font_substitutions.h"
#include "widgets/fonts.h"
#include "widgets/jpeg.h"

#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QTest>

namespace {

// A line of the contest's text drawn in the font, black on white; its last characters are in
// none of the stand-in faces but DejaVu Sans, so that Qt's fallback fonts are drawn as well.
QImage drawn(const QFont& font) {
    QImage image(720, 56, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Pontuação: Quenda 30, Ç É ã õ ú — 0123456789 ♪ ★ ✓"));
    return image;
}

} // namespace

class TestPicturesAndFaces : public QObject {
    Q_OBJECT
private slots:
    // Pictures decoded ahead on another thread are the ones a decode on the window's thread
    // gives; the last asked for first waits for the others.
    void picturesDecodedAhead() {
        const QStringList paths = {
            QStringLiteral(":/assets/wtarvo.jpg"), QStringLiteral(":/assets/wquenda.jpg"),
            QStringLiteral(":/assets/wmelko.jpg"), QStringLiteral(":/assets/woxbrin.jpg")};
        zw::decodeEmbeddedPicturesAhead(paths);
        zw::decodeEmbeddedPicturesAhead(paths.mid(1)); // each is decoded once
        for (auto path = paths.crbegin(); path != paths.crend(); ++path) {
            QFile file(*path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QImage picture = zw::embeddedPicture(*path);
            QCOMPARE(picture.size(), QSize(761, 337));
            QCOMPARE(picture, zw::decodeJpeg(file.readAll()));
        }
    }

    // The kit's fonts are drawn in the very face, style and size a font of the family asked for
    // is drawn in, with the program's substitutes, installed or not.
    void pixelFontDrawsTheFaceAskedFor_data() {
        QTest::addColumn<QString>("family");
        for (const char* family : {"Lemondrop", "Impact", "Arial", "Times New Roman",
                                   "MS Sans Serif", "DejaVu Sans", "Nenhuma Fonte Assim"})
            QTest::newRow(family) << QString::fromLatin1(family);
    }
    void pixelFontDrawsTheFaceAskedFor() {
        QFETCH(QString, family);
        installFontSubstitutions();
        for (const QFont::Weight weight : {QFont::Normal, QFont::Bold}) {
            for (const int pixels : {11, 27, 48}) {
                const QFont font = zw::pixelFont(family, pixels, weight);
                QFont asked(family);
                asked.setPixelSize(pixels);
                asked.setWeight(weight);
                const QFontInfo shown(font);
                const QFontInfo expected(asked);
                QCOMPARE(shown.family(), expected.family());
                QCOMPARE(shown.styleName(), expected.styleName());
                QCOMPARE(shown.pixelSize(), pixels);
                QCOMPARE(shown.weight(), expected.weight());
                QCOMPARE(drawn(font), drawn(asked));
            }
        }
    }

    // Every picture the window shows decodes, at the size the window gives it.
    void embeddedPictures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("intro") << "intro" << QSize(769, 385);
        QTest::newRow("figure") << "figure" << QSize(159, 165);
        QTest::newRow("card") << "card" << QSize(416, 313);
        for (const char* n : {"bineutro", "bicinza", "biamarelo"})
            QTest::newRow(n) << n << QSize(321, 65);
        for (const char* n : {"bpneutro", "bpcinza"})
            QTest::newRow(n) << n << QSize(129, 65);
        for (const char* n : {"team1", "team2", "team3", "team4"})
            QTest::newRow(n) << n << QSize(153, 89);
        for (const char* n : {"wtarvo", "wquenda", "wmelko", "woxbrin"})
            QTest::newRow(n) << n << QSize(761, 337);
    }
    void embeddedPictures() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QCOMPARE(zw::embeddedPicture(QStringLiteral(":/assets/%1.jpg").arg(name)).size(), size);
    }
};

QTEST_MAIN(TestPicturesAndFaces)
#include "test_pictures_and_faces.moc"
