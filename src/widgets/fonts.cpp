#include "widgets/fonts.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabBar>
#include <algorithm>
#include <mutex>

namespace zw {

namespace {

// The family that Qt's font matching ends at for family: the family itself where it is
// installed, else the first installed family of its substitutes (QFont::substitutes), else the
// family as asked. A font of that family draws the very face a font of the family asked for
// draws; it spares Qt, at the first text of each such font, asking fontconfig for the fallback
// families of a family it does not have and of the one it took instead, which sorts every font
// on the machine twice (about a tenth of the program's start-up). Qt's fallback fonts for
// characters the face lacks are still there, asked for when such a character comes.
QString installedFamily(const QString& family) {
    const QStringList substitutes = QFont::substitutes(family);
    static std::mutex mutex;
    static QHash<QString, QString> chosen;
    const std::lock_guard lock(mutex);
    const QString key = family + QLatin1Char('\n') + substitutes.join(QLatin1Char('\n'));
    if (const auto it = chosen.constFind(key); it != chosen.constEnd())
        return *it;
    QString installed = family;
    if (QFontDatabase::styles(family).isEmpty()) {
        const auto found =
            std::find_if(substitutes.begin(), substitutes.end(), [](const QString& substitute) {
                return !QFontDatabase::styles(substitute).isEmpty();
            });
        if (found != substitutes.end())
            installed = *found;
    }
    chosen.insert(key, installed);
    return installed;
}

} // namespace

QFont pixelFont(const QString& family, int pixelHeight, QFont::Weight weight) {
    QFont font(installedFamily(family));
    font.setPixelSize(pixelHeight);
    font.setWeight(weight);
    return font;
}

namespace {

// A box of many lines gives its first ones: enough for the glyphs its first paint draws.
constexpr int textSample = 2000;

QString textOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(widget))
        return box->toPlainText().left(textSample);
    if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
        QString text;
        for (int k = 0; k < tabs->count(); ++k)
            text += tabs->tabText(k);
        return text;
    }
    return {};
}

void addCharacters(QString& to, const QString& text) {
    for (const QChar c : text)
        if (!c.isSpace() && !to.contains(c))
            to += c;
}

} // namespace

std::vector<FontUse> fontsUsedIn(const QWidget* top, const QWidget* changing,
                                 const QString& changingCharacters) {
    std::vector<FontUse> uses;
    for (const QWidget* widget : top->findChildren<QWidget*>()) {
        const QString text = textOf(widget);
        const bool changes = changing && (widget == changing || changing->isAncestorOf(widget));
        if (text.isEmpty() && !changes)
            continue;
        const QFont font = widget->font();
        auto use = std::find_if(uses.begin(), uses.end(),
                                [&](const FontUse& f) { return f.font == font; });
        if (use == uses.end())
            use = uses.insert(uses.end(), FontUse{font, {}});
        addCharacters(use->characters, text);
        if (changes)
            addCharacters(use->characters, changingCharacters);
    }
    return uses;
}

void warmUp(const FontUse& use) {
    constexpr int perLine = 16;
    const QFontMetrics metrics(use.font);
    QStringList lines;
    int width = 1;
    for (qsizetype k = 0; k < use.characters.size(); k += perLine) {
        lines << use.characters.mid(k, perLine);
        width = std::max(width, metrics.horizontalAdvance(lines.back()));
    }
    if (lines.isEmpty())
        return;
    // The format the window's backing store paints in, so that the glyphs land in the cache
    // its paints use.
    QImage sheet(width + 4, metrics.height() + 4, QImage::Format_RGB32);
    QPainter painter(&sheet);
    painter.setFont(use.font);
    for (const QString& line : lines)
        painter.drawText(2, 2 + metrics.ascent(), line);
}

} // namespace zw
