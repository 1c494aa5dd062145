#pragma once

// Banks written as lines for the tests, each line saying what it is.
#include <QStringList>
#include <functional>

// A question bank of the given number of questions, every key "2" (answer B).
inline QStringList questionBank(int questions) {
    QStringList lines{QStringLiteral("heading")};
    for (int n = 1; n <= questions; ++n)
        lines << QStringLiteral("Q%1").arg(n) << QStringLiteral("A") << QStringLiteral("B")
              << QStringLiteral("C") << QStringLiteral("D") << QStringLiteral("2");
    return lines;
}

// A question bank of 16 questions in which every text line says which line it is ("linha 55")
// and the key line of question n holds key(n); lastLine > 0 cuts the file after that line.
inline QStringList numberedQuestionBank(const std::function<QString(int question)>& key,
                                        int lastLine = 0) {
    QStringList lines{QStringLiteral("banco de teste")};
    for (int k = 1; k <= 96; ++k)
        lines << (k % 6 == 0 ? key(k / 6) : QStringLiteral("linha %1").arg(k));
    if (lastLine > 0)
        lines = lines.mid(0, lastLine + 1);
    return lines;
}

// The same, every key line holding the key.
inline QStringList numberedQuestionBank(const QString& key, int lastLine = 0) {
    return numberedQuestionBank([&](int) { return key; }, lastLine);
}

// The same, the key of question n being (n mod 4) + 1, so that a reveal shows which key line was
// read.
inline QStringList keyedQuestionBank() {
    return numberedQuestionBank([](int n) { return QString::number(n % 4 + 1); });
}
