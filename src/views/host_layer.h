#pragma once

#include <QPointer>
#include <QWidget>

class Contest;

// What the host alone sees, drawn over the contest area of the host's window and no part of it
// (the audience screen draws the contest area, never this): the host's map of the page on show
// (every control outlined, with its action and its keys), the mark of the control the keys have
// reached, and, while the audience screen is open, the host's private marks (the right answer,
// the state of the question, the quote's author). With nothing of these to show it is hidden,
// and the window is as it was without it. It takes no click and no key.
class HostLayer : public QWidget {
    Q_OBJECT
public:
    // window: the host's window, whose child it is; area: the contest area it lies over.
    HostLayer(QWidget* window, QWidget* area, Contest& contest);

    void setMapShown(bool shown);
    bool mapShown() const { return m_mapShown; }
    void setTeamKeys(bool taken);
    // The control the host's keys have reached (none: nullptr).
    void setFocusMark(QWidget* control);
    QWidget* focusMark() const { return m_focus; }
    // The audience screen: the private marks show while it is on show.
    void setAudienceScreen(QWidget* screen);
    bool marksShown() const;

    // The ids of the controls the map outlines now: those of the page on show and of the score
    // panel that are on show.
    QStringList outlinedIds() const;
    // The page on show, as its id.
    QString pageOnShow() const;
    // The captions the map writes now, each control's action and keys ("Revelar a resposta
    // [R]"), in the order of the page's controls.
    QStringList captionTexts() const;
    // The private marks' texts on show now ("Pontos pela metade"), empty without them.
    QStringList markTexts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Caption {
        QPoint at;
        QString text;
    };
    QList<Caption> mapCaptions() const;
    // Shown or hidden for what it has to show, placed over the area, repainted.
    void refresh();
    QRect rectOf(const QWidget* w) const;
    QWidget* control(const QString& id) const;
    void paintMap(class QPainter& painter);
    void paintMarks(QPainter& painter);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_area;
    Contest& m_contest;
    QPointer<QWidget> m_focus;
    QPointer<QWidget> m_audience;
    bool m_mapShown = false;
    bool m_teamKeys = true;
};
