#pragma once

#include "banks/contest_setup.h"

#include <QWidget>
#include <array>
#include <functional>

class ContestDocument;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The section of the contest's own file, concurso.ini: the four teams' names and pictures, each
// with its card as the window draws it; the quote round's authors; the final's scenario and
// solution sheet with the final page as it will show them.
class SetupForm : public QWidget {
    Q_OBJECT
public:
    SetupForm(QWidget* parent, ContestDocument& contest);

    // Shows the document as it is now.
    void refresh();

    // How a picture is chosen: the desktop's file dialog, or the tests' own choice.
    using PictureChooser = std::function<QString(QWidget* parent)>;
    void setPictureChooser(PictureChooser chooser) { m_choose = std::move(chooser); }

signals:
    // The author changed something.
    void edited();

private:
    void setValue(const QString& group, const QString& key, const QString& value);
    void choosePicture(int slot);
    void showPreviews();

    ContestDocument& m_contest;
    PictureChooser m_choose;
    QLabel* m_banner;
    std::array<QLineEdit*, ContestSetup::Teams> m_names{};
    std::array<QLabel*, ContestSetup::Teams> m_cards{};
    std::array<QLabel*, ContestSetup::Teams> m_nameNotes{};
    std::array<QLabel*, ContestSetup::Teams> m_pictureNames{};
    std::array<QPushButton*, ContestSetup::Teams> m_pictureButtons{};
    std::array<QPushButton*, ContestSetup::Teams> m_noPictureButtons{};
    std::array<QLineEdit*, ContestSetup::Authors> m_authors{};
    QPlainTextEdit* m_scenario;
    QLabel* m_scenarioNote;
    std::array<QLineEdit*, ContestSetup::Terms> m_terms{};
    std::array<QLineEdit*, ContestSetup::Terms> m_marks{};
    std::array<QLineEdit*, ContestSetup::Terms> m_answers{};
    QLabel* m_statementPreview;
    QLabel* m_solutionPreview;
    bool m_showing = false;
    bool m_typingScenario = false;
};
