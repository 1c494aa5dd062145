/*
 * Takes a question from its board tile to the payout: choose loads it, judge or reveal sets how
 * the answers look, and chooseTeam may pay a steal. Everything sits in one State, which is changed
 * first and then compared by tell, so listeners read the new values. The challenges flag decides
 * whether a wrong answer halves the points or opens the steal. A steal spans two calls: judge
 * opens it, and the next chooseTeam pays and closes it.
 */
#include "contest/question_round.h"

#include "banks/banks.h"
#include "contest/cues.h"
#include "contest/scores.h"

#include <QDataStream>

#include <utility>

namespace {

struct Category {
    const char* header;
    const char* name;
};

// The same four columns on both boards.
constexpr Category categories[Boards::Columns] = {
    {"PBAC", "Princípios Básicos"},
    {"TEAC", "Tópicos Especiais"},
    {"HFBR", "História e Filosofia"},
    {"ACCA", "Clínica e Aplicação"},
};

// Guards the played array, which has a slot for these two banks alone, at index bank - 1.
bool onBoard(int bank) {
    return bank == BankLayout::PhaseOneBank || bank == BankLayout::PhaseTwoBank;
}

// The bits a board's played tiles may take: tiles are numbered from 1.
constexpr quint32 TileBits = ((quint32(1) << BankLayout::PhaseOneQuestions) - 1) << 1;

} // namespace

QString Boards::header(int column) {
    return QString::fromLatin1(categories[column - 1].header);
}

QString Boards::category(int column) {
    return QString::fromUtf8(categories[column - 1].name);
}

int Boards::rows(int bank) {
    return bank == BankLayout::PhaseOneBank ? BankLayout::PhaseOneQuestions / Columns
                                            : BankLayout::PhaseTwoQuestions / Columns;
}

int Boards::points(int bank, int row) {
    return bank == BankLayout::PhaseOneBank ? 10 * row : 30;
}

QuestionRound::QuestionRound(const Banks& banks, Scores& scores, Cues& cues)
    : m_banks(banks), m_scores(scores), m_cues(cues) {
}

void QuestionRound::restore(const State& state) {
    tell(std::exchange(m_s, state));
}

void QuestionRound::tell(const State& before) {
    if (before.category != m_s.category || before.points != m_s.points ||
        before.question != m_s.question || before.answers != m_s.answers)
        emit questionChanged();
    for (int a = 0; a < BankLayout::Answers; ++a)
        if (before.looks[a] != m_s.looks[a])
            emit lookChanged(a);
    // The whole board is compared first, so the tile by tile walk runs only where a tile differs,
    // as when undo takes one back.
    for (int bank = BankLayout::PhaseOneBank; bank <= BankLayout::PhaseTwoBank; ++bank)
        if (before.played[bank - 1] != m_s.played[bank - 1])
            for (int n = 1; n <= BankLayout::PhaseOneQuestions; ++n)
                if (before.played[bank - 1].test(std::size_t(n)) !=
                    m_s.played[bank - 1].test(std::size_t(n)))
                    emit tileChanged(bank, n);
}

void QuestionRound::enterBoard(int bank) {
    m_s.challenges = bank == BankLayout::PhaseTwoBank;
    if (bank == BankLayout::PhaseTwoBank)
        m_s.halved = false;
}

void QuestionRound::choose(int bank, int n) {
    if (!onBoard(bank))
        return;
    const State before = m_s;
    const int rows = Boards::rows(bank);
    // Questions run down each column. In phase I, with 4 rows, question 7 gives 6 / 4 + 1 = column
    // 2 and 6 % 4 + 1 = row 3, so 30 points.
    const int column = (n - 1) / rows + 1;
    m_s.bank = bank;
    m_s.questionNo = n;
    m_s.points = Boards::points(bank, (n - 1) % rows + 1);
    m_s.category = Boards::category(column);
    m_s.question = m_banks.line(bank, BankLayout::questionLine(n));
    for (int a = 0; a < BankLayout::Answers; ++a) {
        m_s.answers[a] = m_banks.line(bank, BankLayout::answerLine(n, a));
        m_s.looks[a] = Look::Neutral;
    }
    m_s.key = m_banks.line(bank, BankLayout::keyLine(n));
    // The grey picture marks the tile as played for the rest of the contest.
    m_s.played[bank - 1].set(std::size_t(n));
    // A phase II question closes the steal of the one before.
    if (bank == BankLayout::PhaseTwoBank)
        m_s.stealOpen = false;
    tell(before);
}

bool QuestionRound::played(int bank, int n) const {
    // The range is checked before test, which throws for a position outside the bitset.
    return onBoard(bank) && n >= 1 && n <= BankLayout::PhaseOneQuestions &&
           m_s.played[bank - 1].test(std::size_t(n));
}

QString QuestionRound::heading() const {
    return m_s.category + QStringLiteral(" - ") + QString::number(m_s.points) +
           QStringLiteral(" pts");
}

void QuestionRound::judge(int answer) {
    if (m_s.key != BankLayout::keyOf(answer)) {
        const State before = m_s;
        // Once halved, further wrong answers cost nothing more: 30 points drop to 15 and stay
        // there.
        if (!m_s.halved) {
            if (m_s.challenges) {
                m_s.stealOpen = true;
            } else {
                m_s.halved = true;
                m_s.points = m_s.points / 2;
            }
        }
        m_cues.request(Cue::Wrong);
        m_s.looks.at(answer) = Look::Wrong;
        tell(before);
        return;
    }
    // Shown before the score changes: a score that cannot take the points still shows the
    // right answer.
    showRight(answer);
    // Pays what is left at stake, so a 40-point question halved once pays 20.
    m_scores.add(m_scores.selected(), m_s.points);
    m_cues.request(Cue::Right);
}

void QuestionRound::reveal() {
    for (int a = 0; a < BankLayout::Answers; ++a) {
        // If the key matches none of the answers, the loop ends with every look unchanged.
        if (m_s.key == BankLayout::keyOf(a)) {
            showRight(a);
            return;
        }
    }
}

void QuestionRound::showRight(int right) {
    const State before = m_s;
    for (int a = 0; a < BankLayout::Answers; ++a)
        m_s.looks[a] = a == right ? Look::Right : Look::Wrong;
    tell(before);
}

void QuestionRound::chooseTeam(int slot) {
    m_scores.select(slot);
    if (m_s.stealOpen) {
        m_scores.add(slot, m_s.points);
        m_cues.request(Cue::Right);
        // Closed after the first payment, so choosing another team merely selects it. If add
        // throws, this is not reached and the steal stays open.
        m_s.stealOpen = false;
    }
}

void QuestionRound::leave() {
    m_scores.deselect();
    m_scores.clearMark();
    // choose sets new points but leaves this flag alone; without the reset, the next question's
    // first wrong answer would not be halved.
    m_s.halved = false;
}

QDataStream& operator<<(QDataStream& out, const QuestionRound::State& state) {
    out << qint32(state.bank) << qint32(state.questionNo) << state.category << state.question;
    for (const QString& answer : state.answers)
        out << answer;
    // One byte a look, not the enum's four.
    for (const QuestionRound::Look look : state.looks)
        out << quint8(look);
    out << state.key << state.points << state.halved << state.stealOpen << state.challenges;
    // Bit n stands for tile n: tiles 1 and 3 played are written as 2 + 8 = 10.
    for (const auto& played : state.played)
        out << quint32(played.to_ulong());
    return out;
}

QDataStream& operator>>(QDataStream& in, QuestionRound::State& state) {
    qint32 number = 0;
    in >> number;
    state.bank = number;
    // A bad value is only noted here and reading goes on, so the stream still moves past the whole
    // record.
    bool valid = number >= 0 && number <= BankLayout::PhaseTwoBank;
    in >> number;
    state.questionNo = number;
    in >> state.category >> state.question;
    for (QString& answer : state.answers)
        in >> answer;
    for (QuestionRound::Look& look : state.looks) {
        quint8 raw = 0;
        in >> raw;
        // The enum's underlying type is int, so it can hold any byte; the range check follows on
        // the raw value.
        look = QuestionRound::Look(raw);
        valid = valid && raw <= quint8(QuestionRound::Look::Right);
    }
    in >> state.key >> state.points >> state.halved >> state.stealOpen >> state.challenges;
    for (auto& played : state.played) {
        quint32 bits = 0;
        in >> bits;
        played = std::bitset<BankLayout::PhaseOneQuestions + 1>(bits);
        // Checked on the raw word because the bitset drops bits above 16. Bit 0 belongs to no tile
        // and is refused too.
        valid = valid && (bits & ~TileBits) == 0;
    }
    // setStatus keeps an error already set, so a stream that ran short still reports that instead.
    if (!valid)
        in.setStatus(QDataStream::ReadCorruptData);
    return in;
}
