#include "app/qt_sound_output.h"

#include <QApplication>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

QtSoundOutput::QtSoundOutput(QObject* parent) : QObject(parent) {
}

QtSoundOutput::~QtSoundOutput() = default;

void QtSoundOutput::preload(const QStringList& paths) {
    for (const QString& path : paths)
        effectFor(path);
}

QSoundEffect* QtSoundOutput::effectFor(const QString& path) {
    if (QSoundEffect* effect = m_effects.value(path))
        return effect;
    auto* effect = new QSoundEffect(this);
    effect->setSource(QUrl::fromLocalFile(path));
    // A file found unplayable only once it has loaded still gives the default sound.
    connect(effect, &QSoundEffect::statusChanged, this, [this, effect, path] {
        if (effect->status() == QSoundEffect::Error && m_waitingToPlay == path) {
            m_waitingToPlay.clear();
            QApplication::beep();
        }
    });
    m_effects.insert(path, effect);
    return effect;
}

void QtSoundOutput::play(const QString& path) {
    QSoundEffect* effect = effectFor(path);
    for (QSoundEffect* other : std::as_const(m_effects))
        if (other != effect)
            other->stop();
    m_waitingToPlay.clear();
    switch (effect->status()) {
    case QSoundEffect::Error:
        QApplication::beep();
        return;
    case QSoundEffect::Ready:
        effect->stop();
        effect->play();
        return;
    default:
        // Still loading: it plays as soon as it is ready. An empty or cut-off file never
        // finishes loading and would stay silent: past the wait it gets the default sound.
        m_waitingToPlay = path;
        effect->play();
        QTimer::singleShot(LoadingWait, this, [this, effect, path] {
            if (m_waitingToPlay == path && effect->status() != QSoundEffect::Ready) {
                m_waitingToPlay.clear();
                effect->stop();
                QApplication::beep();
            }
        });
        return;
    }
}

bool QtSoundOutput::isPlaying(const QString& path) const {
    const QSoundEffect* effect = m_effects.value(path);
    return effect && effect->isPlaying();
}
