/*
 * Runs the real main window on a temporary folder and drives it with mouse and key events. A test
 * first writes its bank files, then calls start(), which gives that folder to the window. Whatever
 * touches a widget needs start() to have run, as m_window is empty before it. Lookups go by object
 * name through find(), which also finds hidden widgets. The host's actions go through visible(),
 * which throws for a hidden one, so a test stops at a step the host could not take.
 */
#include "support/fixture.h"

#include "app/main_window.h"
#include "banks/bank_layout.h"
#include "contest/scores.h"
#include "views/font_substitutions.h"
#include "views/ids.h"
#include "views/score_editor.h"
#include "widgets/failure_report.h"
#include "widgets/label.h"
#include "widgets/page_stack.h"

#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QTest>

QString faceOf(const QFont& font) {
    return QFontInfo(font).family();
}

QString faceOf(const QString& family) {
    return faceOf(QFont(family));
}

Fixture::Fixture() {
    installFontSubstitutions();
    zw::setFailureReporter([this](const QString& message) { failures << message; });
}

Fixture::~Fixture() {
    // The window goes while messages can still be recorded. The reporter is then cleared because
    // it holds `this`, whose members die after this body.
    m_window.reset();
    zw::setFailureReporter({});
}

QString Fixture::bankName(int bank) {
    return BankLayout::fileName(bank);
}

void Fixture::writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(m_dir.filePath(name));
    // A short write counts as a failure too. It throws, since a failed QVERIFY would only return
    // from this helper.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the fixture file " + name.toStdString());
}

void Fixture::writeSampleBanks() {
    for (int bank = 1; bank <= 4; ++bank) {
        QFile sample(QStringLiteral(ZENDRILO_SOURCE_DIR "/content/") + bankName(bank));
        if (!sample.open(QIODevice::ReadOnly))
            throw std::runtime_error("the sample contest is missing");
        writeBank(bank, sample.readAll());
    }
}

void Fixture::start() {
    m_window = std::make_unique<MainWindow>(sound, folder());
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        throw std::runtime_error("the main window was not shown");
    // Every widget is there to be found, as it is a moment after the first frame.
    m_window->buildAllPages();
}

ScoreEditor& Fixture::editor() const {
    return m_window->scoreEditor();
}

QWidget* Fixture::find(const QString& name, bool inEditor) const {
    const QWidget* top = inEditor ? static_cast<QWidget*>(&editor()) : m_window.get();
    // The search goes through the whole tree, so it can also meet widgets of another top-level
    // window parented below `top`; the window() check drops those.
    for (QWidget* w : top->findChildren<QWidget*>(name))
        if (w->window() == top)
            return w;
    throw std::runtime_error("no widget named " + name.toStdString());
}

QWidget* Fixture::visible(const QString& name, bool inEditor) const {
    QWidget* w = find(name, inEditor);
    // isVisible() is also false when a parent is hidden, as on a page or tab not shown.
    if (!w->isVisible())
        throw std::runtime_error("widget " + name.toStdString() + " is not on show");
    return w;
}

void Fixture::click(const QString& name, bool inEditor) {
    QWidget* w = visible(name, inEditor);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void Fixture::doubleClick(const QString& name, bool inEditor) {
    QWidget* w = visible(name, inEditor);
    const QPoint at = w->rect().center();
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

void Fixture::type(const QString& name, const QString& text, bool inEditor) {
    auto* edit = dynamic_cast<QLineEdit*>(visible(name, inEditor));
    if (!edit)
        throw std::runtime_error(name.toStdString() + " is not an edit box");
    edit->setFocus();
    edit->selectAll();
    // Without this key an empty `text` would leave the old text in the box.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void Fixture::editScores(const QStringList& scores) {
    click(ids::EditScores);
    for (int slot = 1; slot <= Scores::Teams; ++slot)
        type(ids::scoreBox(slot), scores.at(slot - 1), true);
    click(ids::ScoreEditorOk, true);
}

QString Fixture::page() const {
    return m_window->pages().currentName();
}

void Fixture::showPage(const QString& name) {
    QWidget* page = find(name);
    // Needs the ContestPage values to run from 0 to Winner without gaps. A widget that is not a
    // page changes nothing.
    for (int p = 0; p <= int(ContestPage::Winner); ++p)
        if (m_window->pageOf(ContestPage(p)) == page)
            m_window->contest().showPage(ContestPage(p));
}

QString Fixture::text(const QString& name) const {
    return widget<zw::Label>(name)->text();
}

QColor Fixture::textColor(const QString& name) const {
    return widget<zw::Label>(name)->textColor();
}

QString Fixture::score(int slot) const {
    return text(ids::score(slot));
}

QColor Fixture::pixel(const QString& name, int x, int y) const {
    // x and y count from the named widget's top left corner, in the image's own pixels.
    return find(name)->grab().toImage().pixelColor(x, y);
}
