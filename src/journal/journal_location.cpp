/*
 * Turns a contest folder into the path of its journal. journalPath() brings the folder to one
 * spelling, journalFileName() makes a slug and a hash of that, and journalFolder() supplies the
 * directory from the environment. Nothing here creates a folder or a file.
 */
#include "journal/journal_location.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

QString journalFolder(const QString& stateHome, const QString& home) {
    const QString base = !stateHome.isEmpty() && QDir::isAbsolutePath(stateHome)
                             ? stateHome
                             : home + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/zendrilo"));
}

QString journalFolder() {
    QString home = qEnvironmentVariable("HOME");
    // A relative HOME would make the journal's place depend on the working directory.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath();
    return journalFolder(qEnvironmentVariable("XDG_STATE_HOME"), home);
}

QString journalFileName(const QString& canonicalFolder) {
    constexpr qsizetype SlugLength = 48;
    // Letters without their accents, digits and a few marks; any run of others is one dash.
    QString slug;
    // Form D splits an accented letter into the letter and a mark, and the mark is dropped:
    // "/srv/São João" becomes "-srv-Sao-Joao", and the trimming below removes the first dash.
    for (const QChar c : canonicalFolder.normalized(QString::NormalizationForm_D)) {
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == u'.' || c == u'_')) {
            slug.append(c);
        } else if (c.category() != QChar::Mark_NonSpacing && !slug.endsWith(u'-')) {
            slug.append(u'-');
        }
    }
    // The end of a path says most about it; a name never starts with a dot or a dash.
    slug = slug.right(SlugLength);
    while (!slug.isEmpty() && (slug.front() == u'-' || slug.front() == u'.'))
        slug.remove(0, 1);
    while (slug.endsWith(u'-'))
        slug.chop(1);
    const QByteArray hash =
        QCryptographicHash::hash(canonicalFolder.toUtf8(), QCryptographicHash::Sha256).left(8);
    return (slug.isEmpty() ? QString() : slug + u'-') + QString::fromLatin1(hash.toHex()) +
           QStringLiteral(".journal");
}

QString journalPath(const QString& contestFolder) {
    const QFileInfo info(contestFolder);
    QString canonical = info.canonicalFilePath();
    // canonicalFilePath() is empty for a folder that does not exist, so the absolute path stands
    // in, with links unresolved.
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(info.absoluteFilePath());
    return journalFolder() + u'/' + journalFileName(canonical);
}
