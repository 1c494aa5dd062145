// The host's own contest from concurso.ini: the names, pictures, authors and final it gives, on
// every page that shows them; and nothing changed where the folder has no such file.
#include "app/main_window.h"
#include "banks/contest_setup.h"
#include "contest/buzz_lock.h"
#include "support/fixture.h"
#include "views/final_page.h"
#include "views/ids.h"
#include "views/team_artwork.h"
#include "widgets/edit_box.h"
#include "widgets/jpeg.h"
#include "widgets/label.h"
#include "widgets/picture.h"

#include <QBuffer>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

const QColor red(0xFF, 0, 0);
const QColor black(0, 0, 0);

// A picture no scaling can pass off as another: bands of colour across, a gradient down.
QImage pattern(const QSize& size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qRgb((x * 7 + seed * 40) % 256, (y * 255) / size.height(),
                                ((x / 10) % 2) * 200 + seed));
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Every key of the file, the pictures of slots 1 (PNG) and 4 (JPEG) beside it; slot 2 is named
// without a picture, slot 3 is left to the program.
const QByteArray wholeFile = QByteArrayLiteral("[equipe1]\n"
                                               "nome=Os Leões\n"
                                               "imagem=leoes.png\n"
                                               "[equipe2]\n"
                                               "nome=Corujas\n"
                                               "[equipe4]\n"
                                               "nome=Tubarões\n"
                                               "imagem=tubaroes.jpg\n"
                                               "[citacoes]\n"
                                               "autor1=Camões\n"
                                               "autor2=Pessoa\n"
                                               "[final]\n"
                                               "linha1=\"Ana chegou tarde, \"\n"
                                               "linha2=\"e o Rui, calado, \"\n"
                                               "linha3=saiu.\n"
                                               "termo1=A\n"
                                               "termo2=B\n"
                                               "termo3=C\n"
                                               "termo4=DE\n"
                                               "marca1=x\n"
                                               "marca2=\n"
                                               "marca3=*\n"
                                               "marca4=\n"
                                               "resposta1=chegar\n"
                                               "resposta2=Rui calado\n"
                                               "resposta3=\"Ana \\\"tarde\\\"\"\n"
                                               "resposta4=saída\n");

QImage grabbed(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// A picture widget drawn through a painter enlarged by `scale`, as the audience screen draws the
// contest area.
QImage drawnAt(QWidget& picture, qreal scale) {
    QImage image((QSizeF(picture.size()) * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    picture.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Two drawings of the program's are the same picture: text outlines that Qt's font engines give
// a hair apart (their shared face last sized for another font) change no more than a few edge
// pixels, where another name, colour or emblem changes hundreds.
bool sameDrawing(const QImage& shown, const QImage& expected) {
    const QImage a = rgb(shown);
    const QImage b = rgb(expected);
    if (a.size() != b.size())
        return false;
    int far = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            far += std::max({qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                             qAbs(qBlue(p) - qBlue(q))}) > 96;
        }
    if (far > a.width() * a.height() / 500)
        qWarning("%d pixels far apart", far);
    return far <= a.width() * a.height() / 500;
}

struct OwnContest {
    QImage lions = pattern({300, 180}, 1);
    QImage sharks;

    void write(Fixture& f) {
        f.writeSampleBanks();
        f.writeFile(QStringLiteral("concurso.ini"), wholeFile);
        f.writeFile(QStringLiteral("leoes.png"), encoded(lions, "PNG"));
        const QByteArray jpeg = encoded(pattern({153, 89}, 3), "JPEG");
        f.writeFile(QStringLiteral("tubaroes.jpg"), jpeg);
        sharks = QImage::fromData(jpeg, "JPEG");
    }
};

void startOnMenu(Fixture& f) {
    f.start();
    f.click(ids::IntroArtwork);
}

} // namespace

class TestOwnContest : public QObject {
    Q_OBJECT
private slots:
    // The score panel: each slot's picture, from the file, drawn with the name, or built in.
    void scorePanel() {
        Fixture f;
        OwnContest own;
        own.write(f);
        startOnMenu(f);
        auto* lions = f.widget<zw::Picture>(ids::teamPicture(1));
        QCOMPARE(lions->size(), QSize(153, 89));
        const QImage lionsShown =
            rgb(own.lions.scaled(QSize(153, 89), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        QTRY_COMPARE(grabbed(lions), lionsShown);
        const QImage sharksShown =
            rgb(own.sharks.scaled(QSize(153, 89), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        QTRY_COMPARE(grabbed(f.find(ids::teamPicture(4))), sharksShown);
        QVERIFY(sameDrawing(grabbed(f.find(ids::teamPicture(2))),
                            TeamArtwork::teamCard(2, QStringLiteral("Corujas"), {153, 89})));
        QVERIFY(!sameDrawing(grabbed(f.find(ids::teamPicture(2))),
                             TeamArtwork::teamCard(2, QStringLiteral("Gaviões"), {153, 89})));
        QVERIFY(!sameDrawing(grabbed(f.find(ids::teamPicture(2))),
                             TeamArtwork::teamCard(3, QStringLiteral("Corujas"), {153, 89})));
        QCOMPARE(grabbed(f.find(ids::teamPicture(3))),
                 rgb(zw::embeddedPicture(QStringLiteral(":/assets/team3.jpg"))));
        // What the screen reader reads of each slot, and the lines that name the teams.
        const QStringList names = {"Os Leões", "Corujas", "Melko", "Tubarões"};
        for (int slot = 1; slot <= 4; ++slot)
            QCOMPARE(f.find(ids::teamPicture(slot))->accessibleName(), names[slot - 1]);
        QCOMPARE(BuzzLock::firstText(2), QStringLiteral("Corujas primeiro"));
        f.click(ids::teamPicture(4));
        QCOMPARE(f.find(ids::teamPicture(4))->accessibleName(),
                 QStringLiteral("Tubarões, selecionado"));
        QVERIFY(f.window().undo());
        QCOMPARE(f.text(ids::Announcement), QStringLiteral("Desfeito: escolha de Tubarões"));
        QCOMPARE(f.failures, QStringList());
    }

    // Enlarged for the audience screen, the pictures are made at the size they are drawn at:
    // the file scaled once from its own pixels, the card drawn anew.
    void sharpOnTheAudienceScreen() {
        Fixture f;
        OwnContest own;
        own.write(f);
        startOnMenu(f);
        auto* lions = f.widget<zw::Picture>(ids::teamPicture(1));
        const QImage lionsShown =
            rgb(own.lions.scaled(QSize(153, 89), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        QTRY_COMPARE(grabbed(lions), lionsShown);
        const qreal scale = 2.0;
        QCOMPARE(drawnAt(*lions, scale),
                 rgb(own.lions.scaled(QSize(306, 178), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation)));
        QVERIFY(sameDrawing(drawnAt(*f.find(ids::teamPicture(2)), scale),
                            TeamArtwork::teamCard(2, QStringLiteral("Corujas"), {306, 178})));
    }

    // The quote round names the file's authors and marks the one the author line holds.
    void quoteAuthors_data() {
        QTest::addColumn<QString>("authorLine");
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::newRow("first") << QStringLiteral("Camões") << red << black;
        QTest::newRow("second") << QStringLiteral("Pessoa") << black << red;
        QTest::newRow("built-in name") << QStringLiteral("Tolvask") << black << black;
        QTest::newRow("lower case") << QStringLiteral("pessoa") << black << black;
    }
    void quoteAuthors() {
        QFETCH(QString, authorLine);
        Fixture f;
        OwnContest own;
        own.write(f);
        f.writeBank(3, QStringList{"Citações", "O poeta é um fingidor.", authorLine});
        startOnMenu(f);
        QCOMPARE(f.text(ids::menuPhase(3)), QStringLiteral("Fase III - Camões ou Pessoa?"));
        f.click(ids::menuPhase(3));
        QCOMPARE(f.text(ids::Tolvask), QStringLiteral("Camões"));
        QCOMPARE(f.text(ids::Brenmyr), QStringLiteral("Pessoa"));
        f.click(ids::Quote);
        f.click(ids::QuoteOr);
        QTEST(f.textColor(ids::Tolvask), "first");
        QTEST(f.textColor(ids::Brenmyr), "second");
        QCOMPARE(f.find(ids::quotePoints(1))->accessibleName(),
                 QStringLiteral("Dar 30 pontos a Os Leões"));
    }

    // The final's scenario and solution sheet, the marks where the file gives them.
    void finalScenarioAndSheet() {
        Fixture f;
        OwnContest own;
        own.write(f);
        startOnMenu(f);
        f.click(ids::menuPhase(5));
        QCOMPARE(f.widget<zw::PlainTextEdit>(ids::StatementText)->toPlainText(),
                 QStringLiteral("Ana chegou tarde, \ne o Rui, calado, \nsaiu."));
        QTabBar* tabs = f.widget<QTabWidget>(ids::FinalTabs)->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(f.text(ids::SolutionR), QStringLiteral("A"));
        QCOMPARE(f.text(ids::SolutionS), QStringLiteral("B"));
        QCOMPARE(f.text(ids::SolutionSecondS), QStringLiteral("C"));
        QCOMPARE(f.text(ids::SolutionOE), QStringLiteral("DE"));
        QCOMPARE(f.text(ids::SolutionFirstMark), QStringLiteral("x"));
        QCOMPARE(f.text(ids::SolutionPlus), QStringLiteral("*"));
        // An empty mark is no mark at all.
        QVERIFY(!f.window().findChild<QWidget*>(ids::SolutionD));
        QVERIFY(!f.window().findChild<QWidget*>(ids::SolutionLastMark));
        // The mark stands beside its term, clear of it.
        auto* term = f.widget<zw::Label>(ids::SolutionR);
        QCOMPARE(f.find(ids::SolutionFirstMark)->x(), term->x() + term->width());
        QCOMPARE(f.text(ids::SolutionSmile), QStringLiteral("chegar"));
        for (const QString& answer :
             {ids::SolutionAnswerD, ids::SolutionAnswerPlus, ids::SolutionAnswerOE})
            QCOMPARE(f.text(answer), QStringLiteral("?"));
        f.doubleClick(ids::SolutionFigure);
        QCOMPARE(f.text(ids::SolutionAnswerD), QStringLiteral("Rui calado"));
        QCOMPARE(f.text(ids::SolutionAnswerPlus), QStringLiteral("Ana \"tarde\""));
        QCOMPARE(f.text(ids::SolutionAnswerOE), QStringLiteral("saída"));
        QCOMPARE(f.textColor(ids::SolutionAnswerOE), red);
    }

    // The winner page: a team the file names gets the winner artwork with its name; a team it
    // leaves alone keeps the built-in artwork.
    void winner_data() {
        QTest::addColumn<QStringList>("scores");
        QTest::addColumn<int>("winner");
        QTest::addColumn<QString>("name");
        QTest::newRow("named") << QStringList{"10", "200", "30", "40"} << 2
                               << QStringLiteral("Corujas");
        QTest::newRow("named with a picture")
            << QStringList{"300", "200", "30", "40"} << 1 << QStringLiteral("Os Leões");
        QTest::newRow("left to the program") << QStringList{"1", "2", "90", "4"} << 3 << QString();
    }
    void winner() {
        QFETCH(QStringList, scores);
        QFETCH(int, winner);
        QFETCH(QString, name);
        Fixture f;
        OwnContest own;
        own.write(f);
        startOnMenu(f);
        f.editScores(scores);
        f.click(ids::Presentation);
        f.doubleClick(ids::Presentation);
        QCOMPARE(f.page(), ids::Winner);
        QWidget* shown = f.find(ids::winnerPicture(winner));
        QVERIFY(shown->isVisible());
        const QImage expected =
            name.isEmpty() ? zw::embeddedPicture(
                                 QStringLiteral(":/assets/%1.jpg").arg(ids::winnerPicture(winner)))
                           : TeamArtwork::winnerCard(winner, name, {761, 337});
        if (name.isEmpty())
            QCOMPARE(grabbed(shown), rgb(expected));
        else
            QVERIFY(sameDrawing(grabbed(shown), expected));
        QCOMPARE(shown->accessibleName(),
                 QStringLiteral("Vencedor: ") + (name.isEmpty() ? QStringLiteral("Melko") : name));
    }

    // A file the program cannot take: said with its file and line, the built-ins on show, the
    // banks loaded and the show going on.
    void badFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("not UTF-8") << QByteArray("[equipe1]\nnome=Le\xF5\x65s\n")
                                   << QStringLiteral(":2: o texto não é UTF-8");
        QTest::newRow("not INI") << QByteArray("[equipe1]\nnome Leões\n")
                                 << QStringLiteral(":2: a linha não é [grupo] nem chave=valor");
    }
    void badFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Fixture f;
        f.writeSampleBanks();
        f.writeFile(QStringLiteral("concurso.ini"), bytes);
        startOnMenu(f);
        QCOMPARE(f.failures.size(), 1);
        QVERIFY2(f.failures[0].startsWith(f.folder() + QStringLiteral("concurso.ini") + message),
                 qPrintable(f.failures[0]));
        QCOMPARE(f.page(), ids::Menu);
        QCOMPARE(f.find(ids::teamPicture(1))->accessibleName(), QStringLiteral("Tarvo"));
        QCOMPARE(grabbed(f.find(ids::teamPicture(1))),
                 rgb(zw::embeddedPicture(QStringLiteral(":/assets/team1.jpg"))));
    }

    // A picture the program will not decode is said, and the slot shows the card of its name.
    void badPicture_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a picture") << QByteArray("isto não é uma imagem")
                                       << QStringLiteral("não é uma imagem JPEG nem PNG");
        QImage huge(8001, 2, QImage::Format_RGB32);
        huge.fill(Qt::red);
        QTest::newRow("too wide") << encoded(huge, "PNG")
                                  << QStringLiteral("imagem de mais de 8000 × 8000 pixels");
    }
    void badPicture() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        Fixture f;
        f.writeSampleBanks();
        f.writeFile(QStringLiteral("concurso.ini"), "[equipe1]\nnome=Leões\nimagem=l.png\n");
        f.writeFile(QStringLiteral("l.png"), bytes);
        startOnMenu(f);
        QTRY_COMPARE(f.failures, QStringList{f.folder() + QStringLiteral("l.png: ") + reason});
        QVERIFY(sameDrawing(grabbed(f.find(ids::teamPicture(1))),
                            TeamArtwork::teamCard(1, QStringLiteral("Leões"), {153, 89})));
    }
};

QTEST_MAIN(TestOwnContest)
#include "test_own_contest.moc"
