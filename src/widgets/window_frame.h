#pragma once

class QString;
class QWidget;

namespace zw {

// Takes the frame off a top-level window where it stands, keeping its outer position, size
// and state (a maximised window stays maximised).
void removeFrameInPlace(QWidget* window);

// Whether the window has had its frame taken off.
bool isFrameless(const QWidget* window);

// Adds a note to the window's title, where a host looks without a click ("Zendrilo — sem som";
// a second one after a comma).
void addTitleNote(QWidget& window, const QString& note);
// Whether the title holds that note, and the note taken away again (the title as before it).
bool hasTitleNote(const QWidget& window, const QString& note);
void removeTitleNote(QWidget& window, const QString& note);

} // namespace zw
