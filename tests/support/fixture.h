#pragma once

#include "contest/cues.h"
#include "support/bank_bytes.h"
#include "support/recording_sound.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

class QWidget;
class MainWindow;
class ScoreEditor;

// The face a font is drawn in (the family Qt's font matching ends at), and the face a font of
// the family, as the program names it, is drawn in.
QString faceOf(const QFont& font);
QString faceOf(const QString& family);

// The program on a folder of its own, driven as the host drives it.
class Fixture {
public:
    Fixture();
    ~Fixture();

    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    void writeFile(const QString& name, const QByteArray& bytes);
    void writeBank(int bank, const QByteArray& bytes) { writeFile(bankName(bank), bytes); }
    void writeBank(int bank, const QStringList& lines) { writeBank(bank, bankBytes(lines)); }
    // The four sample banks of the contest shipped with the program.
    void writeSampleBanks();
    static QString bankName(int bank);

    // Builds the main window and the score editor on the folder, shows the window and lets it
    // finish what it builds after its first frame.
    void start();
    MainWindow& window() const { return *m_window; }
    ScoreEditor& editor() const;

    // A widget of the main window (or, with inEditor, of the score editor) by its name.
    QWidget* find(const QString& name, bool inEditor = false) const;
    template <class T> T* widget(const QString& name, bool inEditor = false) const {
        auto* w = dynamic_cast<T*>(find(name, inEditor));
        if (!w)
            throw std::runtime_error("widget " + name.toStdString() + " is of another kind");
        return w;
    }

    // The host's actions; each needs the widget to be on show.
    void click(const QString& name, bool inEditor = false);
    // The whole sequence of a real double click: press, release, double click, release.
    void doubleClick(const QString& name, bool inEditor = false);
    // Replaces the text of an edit box by typing.
    void type(const QString& name, const QString& text, bool inEditor = false);
    // The host corrects the four scores in the score editor.
    void editScores(const QStringList& scores);

    QString page() const;
    // Shows the named page directly, as a benchmark's set-up does between its measurements.
    void showPage(const QString& name);
    QString text(const QString& name) const;
    QColor textColor(const QString& name) const;
    QString score(int slot) const;
    // The colour of one pixel of the window as it is painted now.
    QColor pixel(const QString& name, int x, int y) const;

    QStringList failures;
    RecordingSound sound;

private:
    QWidget* visible(const QString& name, bool inEditor) const;

    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_window;
};
