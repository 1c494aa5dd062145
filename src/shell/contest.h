#pragma once

struct GameState;
class Banks;
class Scoreboard;
class SoundCues;
class PictureStock;
class PageBook;

// What a page may reach of the rest of the program.
struct Contest {
    GameState& state;
    Banks& banks;
    Scoreboard& scores;
    SoundCues& cues;
    const PictureStock& stock;
    PageBook& pages;
};
