/*
 * Turns entries of the evening's record into bytes, back again, and into Portuguese lines for a
 * person. Writing and reading go field by field in the same order, so the two stream operators
 * must change together. Reading checks enum and team values as it goes but only marks the stream;
 * the caller looks at that mark once at the end and hands over an entry only when reading went
 * through whole.
 */
#include "contest/evening.h"

#include "banks/contest_setup.h"
#include "contest/contest.h"

#include <QDataStream>
#include <QIODevice>
#include <QLocale>

namespace {

// What an entry's bytes begin with; a later program with more to say takes a higher one, and
// this one reads what it knows of it.
constexpr quint16 EntryVersion = 1;
// Writer and reader both set this, so that the encoding of the fields does not shift with the Qt
// the program is built against.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

// Enums travel as one byte. A byte out of range is still stored in value, so the result counts
// only while the stream's status is Ok.
template <class Enum> void readEnum(QDataStream& in, Enum& value, Enum first, Enum last) {
    qint16 raw = 0;
    quint8 byte = 0;
    in >> byte;
    // Phase is signed and the other enums read here are not: byte 0xFF becomes -1 for Phase but
    // 255 for BuzzSource, and both then fail the range check.
    raw = std::is_signed_v<std::underlying_type_t<Enum>> ? qint16(qint8(byte)) : qint16(byte);
    value = Enum(raw);
    if (raw < qint16(first) || raw > qint16(last))
        in.setStatus(QDataStream::ReadCorruptData);
}

QString phaseTitle(Phase phase) {
    switch (phase) {
    case Phase::DirectQuestions:
        return QStringLiteral("Fase I - Diretas");
    case Phase::Challenges:
        return QStringLiteral("Fase II - Desafios");
    case Phase::Quotes:
        return QStringLiteral("Fase III - %1 ou %2?")
            .arg(ContestSetup::current().authors[0], ContestSetup::current().authors[1]);
    case Phase::Puzzle:
        return QStringLiteral("Fase IV - FOrca");
    case Phase::Final:
        return QStringLiteral("Fase V - Final");
    case Phase::None:
        break;
    }
    return {};
}

// Gains carry a plus, and losses the minus sign U+2212 in place of the hyphen: 20 gives "+20", 0
// gives "0".
QString signedPoints(qint64 points) {
    return points > 0 ? QStringLiteral("+%1").arg(points)
                      : QString::number(points).replace(u'-', u'\u2212');
}

} // namespace

QString buzzSourceName(BuzzSource source) {
    switch (source) {
    case BuzzSource::Click:
        return QStringLiteral("clique");
    case BuzzSource::Key:
        return QStringLiteral("tecla");
    case BuzzSource::Controller:
        return QStringLiteral("controle");
    case BuzzSource::Phone:
        return QStringLiteral("celular");
    }
    return {};
}

QDataStream& operator<<(QDataStream& out, const EveningEntry& e) {
    out << EntryVersion << e.wallMs << quint8(e.kind) << quint8(e.step) << quint8(e.phase)
        << qint8(e.team) << quint8(e.how) << e.what << e.detail << e.points << qint32(e.hits);
    // The scores go without a count, as Scores::Teams fixes their number; changing it would make
    // entries already written unreadable.
    for (const QString& score : e.scores)
        out << score;
    out << quint32(e.presses.size());
    for (const EveningEntry::Press& press : e.presses)
        out << qint8(press.team) << press.pressedAtNs << quint8(press.source) << press.won;
    return out;
}

QDataStream& operator>>(QDataStream& in, EveningEntry& e) {
    quint16 version = 0;
    in >> version;
    // Zero is also what a failed read leaves here, so empty bytes stop at this point. Higher
    // versions pass.
    if (version < 1) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    in >> e.wallMs;
    readEnum(in, e.kind, EveningEntry::Kind::Started, EveningEntry::Kind::Ended);
    readEnum(in, e.step, EveningEntry::Step::None, EveningEntry::Step::ScoresCorrected);
    readEnum(in, e.phase, Phase::None, Phase::Final);
    qint8 team = 0;
    in >> team;
    e.team = team;
    readEnum(in, e.how, BuzzSource::Click, BuzzSource::Phone);
    qint32 hits = 0;
    in >> e.what >> e.detail >> e.points >> hits;
    e.hits = hits;
    for (QString& score : e.scores)
        in >> score;
    quint32 presses = 0;
    in >> presses;
    // Far beyond the presses a race has; more is damage.
    if (presses > 1000 || team < 0 || team > Scores::Teams) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    // Reached only with a bounded count, so a damaged one such as 4,000,000,000 does not ask for
    // that much memory.
    e.presses.assign(presses, {});
    for (EveningEntry::Press& press : e.presses) {
        qint8 pressTeam = 0;
        in >> pressTeam >> press.pressedAtNs;
        press.team = pressTeam;
        readEnum(in, press.source, BuzzSource::Click, BuzzSource::Phone);
        in >> press.won;
        // A press must belong to a team, while the entry's own team may be 0 for none.
        if (pressTeam < 1 || pressTeam > Scores::Teams)
            in.setStatus(QDataStream::ReadCorruptData);
    }
    return in;
}

QByteArray eveningEntryBytes(const EveningEntry& entry) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << entry;
    return bytes;
}

bool eveningEntryFromBytes(const QByteArray& bytes, EveningEntry& entry) {
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    // Read into a local first, so that the caller's entry stays as it was when the bytes turn out
    // bad.
    EveningEntry read;
    in >> read;
    // A later version may add fields after these: what follows is left unread.
    if (in.status() != QDataStream::Ok)
        return false;
    entry = std::move(read);
    return true;
}

QString eveningEntryText(const EveningEntry& e) {
    using Kind = EveningEntry::Kind;
    switch (e.kind) {
    case Kind::Started:
        return QStringLiteral("concurso começado");
    case Kind::Resumed:
        return QStringLiteral("concurso retomado");
    case Kind::Phase:
        return phaseTitle(e.phase);
    case Kind::Undo:
        return QStringLiteral("desfeito: ") + e.what;
    case Kind::Redo:
        return QStringLiteral("refeito: ") + e.what;
    case Kind::Race:
        return raceText(e);
    case Kind::Closed:
        return QStringLiteral("janela fechada antes do fim");
    case Kind::Ended:
        return QStringLiteral("fim do concurso");
    case Kind::Step:
        break;
    }
    QString text = e.what;
    if (e.step == EveningEntry::Step::TeamChosen)
        text += QStringLiteral(" (") + buzzSourceName(e.how) + u')';
    // No hits reads ", 0 casas"; with 2 hits and 10 points the whole addition is ", 2 casas
    // (+10)".
    if (e.step == EveningEntry::Step::Letter)
        text += e.hits == 1 ? QStringLiteral(", 1 casa") : QStringLiteral(", %1 casas").arg(e.hits);
    if ((e.step == EveningEntry::Step::Judged || e.step == EveningEntry::Step::AuthorShown ||
         e.step == EveningEntry::Step::ScoresCorrected) &&
        !e.detail.isEmpty())
        text += QStringLiteral(": ") + e.detail;
    if (e.points != 0)
        text += QStringLiteral(" (") + signedPoints(e.points) + u')';
    return text;
}

QString raceText(const EveningEntry& e) {
    const EveningEntry::Press* winner = nullptr;
    // A pass of its own, because presses listed ahead of the winner need its moment too. With no
    // winner, no margins are written.
    for (const EveningEntry::Press& press : e.presses)
        if (press.won)
            winner = &press;
    QStringList parts;
    // Brazilian format writes a decimal comma: a winner at 5,000,000 ns and a press at 6,300,000
    // ns give "1,3 ms depois".
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    for (const EveningEntry::Press& press : e.presses) {
        QString part = Scores::teamName(press.team) + QStringLiteral(" (") +
                       buzzSourceName(press.source) + u')';
        if (&press == winner)
            part += QStringLiteral(" primeiro");
        else if (winner)
            part +=
                u' ' +
                portuguese.toString(double(press.pressedAtNs - winner->pressedAtNs) / 1e6, 'f', 1) +
                QStringLiteral(" ms depois");
        parts.append(part);
    }
    return QStringLiteral("corrida: ") + parts.join(QStringLiteral(", "));
}
