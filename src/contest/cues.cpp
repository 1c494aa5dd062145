#include "contest/cues.h"

Cues::Cues(SoundOutput& output, const QString& folder)
    : m_output(output), m_folder(folder), m_timer(new QTimer(this)) {
    m_timer->setObjectName(QStringLiteral("soundtimer"));
    m_timer->setInterval(TimerInterval);
    connect(m_timer, &QTimer::timeout, this, &Cues::tick);
}

void Cues::play(const QString& file) {
    m_output.play(m_folder + file);
}

void Cues::request(int cue) {
    m_pending = cue;
    // A request while one waits does not put the sound off.
    if (!m_timer->isActive())
        m_timer->start();
}

void Cues::tick() {
    if (m_pending == CueWrong)
        play(QStringLiteral("erro.wav"));
    if (m_pending == CueRight)
        play(QStringLiteral("acerto.wav"));
    m_timer->stop();
}
