#pragma once

#include <QString>

// The embedded pictures the boards and the question page show in their tiles and answers.
namespace PictureStock {
inline const QString AnswerNeutral = QStringLiteral(":/assets/bineutro.jpg");
inline const QString AnswerWrong = QStringLiteral(":/assets/bicinza.jpg");
inline const QString AnswerRight = QStringLiteral(":/assets/biamarelo.jpg");
inline const QString TileNeutral = QStringLiteral(":/assets/bpneutro.jpg");
inline const QString TilePlayed = QStringLiteral(":/assets/bpcinza.jpg");
} // namespace PictureStock
