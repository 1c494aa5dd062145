/*
 * Keeps the team scores as label captions and converts between that text and 32-bit integers.
 * AddPoints reads a caption through integerValue, adds in 64 bits and writes the sum back, so no
 * separate number can disagree with the screen. SelectTeam records the chosen slot in the shared
 * GameState, moves the red frame and, while StealOpen is set, pays the points and requests a
 * sound. Slots count from 1, the arrays behind them from 0.
 */
#include "scoreboard/scoreboard.h"

#include "scoreboard/sound_cues.h"
#include "shell/game_state.h"
#include "toolkit/accessibility.h"
#include "toolkit/failure.h"
#include "toolkit/label.h"
#include "toolkit/picture.h"
#include "toolkit/shape.h"

#include <limits>

namespace {

// Returns -1 for a character that is no hexadecimal digit, which makes parseHex reject the whole
// text.
int hexDigit(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

std::optional<qint32> parseHex(QStringView digits) {
    // Eight digits fill exactly 32 bits, so this limit keeps the unsigned accumulator from
    // overflowing.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<quint32>(d);
    }
    // The bit pattern is taken as signed: "FFFFFFFF" gives -1 and "7FFFFFFF" gives 2147483647.
    return static_cast<qint32>(value);
}

std::optional<qint32> parseDecimal(QStringView digits, bool negative) {
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // The bound is one above the largest qint32 because the sign is applied later: 2147483648
        // must get through for "-2147483648" to be read. Stopping here also keeps a long run of
        // digits from overflowing the qint64.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Catches the one value the loop lets through too generously: 2147483648 without a minus sign.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

} // namespace

std::optional<qint32> parseIntegerText(const QString& text) {
    QStringView rest(text);
    while (!rest.isEmpty() && rest.front() == u' ')
        rest = rest.mid(1);
    // Hexadecimal prefixes are tested before the sign, so "-$1F" goes to parseDecimal and is
    // rejected at the "$". "0x1F" would fail there too, at the "x", if its prefix were not removed
    // first.
    if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X'))
        return parseHex(rest.mid(1));
    if (rest.startsWith(u"0x") || rest.startsWith(u"0X"))
        return parseHex(rest.mid(2));
    const bool negative = rest.startsWith(u'-');
    if (negative || rest.startsWith(u'+'))
        rest = rest.mid(1);
    // A lone sign leaves no digits, and a second sign is not a digit, so "-" and "+-5" both give
    // an empty result.
    return parseDecimal(rest, negative);
}

qint32 integerValue(const QString& text) {
    if (const auto value = parseIntegerText(text))
        return *value;
    throw Failure(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

QString teamName(int slot) {
    static const char* const names[] = {"Tarvo", "Quenda", "Melko", "Oxbrin"};
    // The slot must be 1 to 4; it is used as an index without a check.
    return QString::fromLatin1(names[slot - 1]);
}

namespace {

// The team picture is read by its team, and by whether the host has selected it (the red frame).
QString teamPictureName(int slot, bool selected) {
    return selected ? teamName(slot) + QStringLiteral(", selecionado") : teamName(slot);
}

} // namespace

Scoreboard::Scoreboard(QWidget* parent, GameState& state, SoundCues& cues)
    : QFrame(parent), m_state(state), m_cues(cues) {
    setObjectName(QStringLiteral("scorepanel"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);

    static const char* const teamPictures[] = {"team1", "team2", "team3", "team4"};
    for (int slot = 1; slot <= Slots; ++slot) {
        // Columns are 192 pixels apart, so the left edges are 30, 222, 414 and 606. The picture
        // sits 2 pixels inside its frame on every side (157 - 4 = 153, 93 - 4 = 89), which leaves
        // the 2-pixel pen visible.
        const int left = 30 + 192 * (slot - 1);
        auto* frame = new ::Shape(this, QStringLiteral("thl%1").arg(slot));
        frame->setGeometry(left, 6, 157, 93);
        frame->setPen(Qt::white, 2);
        setDecorative(frame); // its picture is read as selected

        auto* picture = new Picture(this, QStringLiteral("Image%1").arg(slot));
        picture->loadEmbedded(
            QStringLiteral(":/assets/%1.jpg").arg(QLatin1String(teamPictures[slot - 1])));
        picture->setGeometry(left + 2, 8, 153, 89);
        picture->setAccessibleName(teamPictureName(slot, false));
        // The slot is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(picture, &Picture::clicked, this, guarded([this, slot] { SelectTeam(slot); }));

        auto* score = new Label(this, QStringLiteral("score%1").arg(slot), QStringLiteral("0"));
        score->setAutoSize(false);
        score->setFontFace(QStringLiteral("Lemondrop"), 37);
        score->setAlignment(Qt::AlignCenter);
        score->setGeometry(left + 2, 96, 153, 51);

        m_frames[slot - 1] = frame;
        m_pictures[slot - 1] = picture;
        m_scores[slot - 1] = score;
    }
    // The named members point to the same widgets as the arrays; a change through either shows in
    // both.
    thl1 = m_frames[0], thl2 = m_frames[1], thl3 = m_frames[2], thl4 = m_frames[3];
    Image1 = m_pictures[0], Image2 = m_pictures[1], Image3 = m_pictures[2];
    Image4 = m_pictures[3];
    score1 = m_scores[0], score2 = m_scores[1], score3 = m_scores[2], score4 = m_scores[3];

    // Neither Image17 nor Image5 is given an image here, and a Picture without one paints nothing,
    // so the accessible name is what tells their purpose.
    Image17 = new Picture(this, QStringLiteral("Image17"));
    Image17->setGeometry(5, 101, 49, 49);
    Image17->setAccessibleName(QStringLiteral("Editar o placar"));
    Image5 = new Picture(this, QStringLiteral("Image5"));
    Image5->setGeometry(736, 104, 49, 49);
    Image5->setAccessibleName(
        QStringLiteral("Modo de apresentação; clique duplo: anunciar o vencedor"));
}

void Scoreboard::AddPoints(int slot, qint64 amount) {
    if (slot < 1 || slot > Slots)
        return;
    Label* score = m_scores[slot - 1];
    // Adding in 64 bits lets the range check see the true sum: 2147483647 plus 1 gives 2147483648,
    // which throws and leaves the caption unchanged.
    const qint64 sum = qint64(integerValue(score->caption())) + amount;
    // A score that would leave the 32-bit range would wrap round to a wrong score.
    if (sum < std::numeric_limits<qint32>::min() || sum > std::numeric_limits<qint32>::max())
        throw Failure(
            QStringLiteral("Score %1 plus %2 is out of range").arg(score->caption()).arg(amount));
    score->setText(QString::number(sum));
}

void Scoreboard::SelectTeam(int slot) {
    m_state.CurrentTeam = slot;
    for (int n = 1; n <= Slots; ++n) {
        m_frames[n - 1]->setPen(n == slot ? QColor(0xFF, 0, 0) : QColor(Qt::white), 2);
        m_pictures[n - 1]->setAccessibleName(teamPictureName(n, n == slot));
    }
    // With caption "100" and Points 50, the first click gives "150" and closes the steal; the next
    // click only selects. AddPoints comes first, so if it throws, no sound is requested and
    // StealOpen stays true for another click.
    if (m_state.StealOpen) {
        AddPoints(slot, m_state.Points);
        m_cues.RequestCue(SoundCues::CueRight);
        m_state.StealOpen = false;
    }
}

void Scoreboard::clearFrames() {
    for (int n = 1; n <= Slots; ++n) {
        // Frame and accessible name change together, so a screen reader does not announce a
        // selection that is no longer drawn.
        m_frames[n - 1]->setPen(Qt::white, 2);
        m_pictures[n - 1]->setAccessibleName(teamPictureName(n, false));
    }
}
