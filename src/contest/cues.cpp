/*
 * Turns a burst of requested cues into one sound: a single slot holds the latest, and one timer
 * plays it.
 */
#include "contest/cues.h"

Cues::Cues(SoundOutput* output) : m_output(output), m_timer(new QTimer(this)) {
    m_timer->setObjectName(QStringLiteral("soundtimer"));
    m_timer->setInterval(TimerInterval);
    connect(m_timer, &QTimer::timeout, this, &Cues::tick);
}

void Cues::play(Cue cue) {
    if (!m_muted && m_output)
        m_output->play(cue);
}

void Cues::request(Cue cue) {
    if (m_muted)
        return;
    m_pending = cue;
    // A request while one waits does not put the sound off.
    if (!m_timer->isActive())
        m_timer->start();
}

void Cues::tick() {
    if (m_pending)
        play(*m_pending);
    // A QTimer repeats by default, so without this the kept cue would sound again every interval.
    m_timer->stop();
}

void Cues::cancel() {
    m_timer->stop();
}
