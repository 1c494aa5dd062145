#pragma once

class QWidget;

namespace zw {

// Takes the frame off a top-level window where it stands, keeping its outer position, size
// and state (a maximised window stays maximised).
void removeFrameInPlace(QWidget* window);

// Whether the window has had its frame taken off.
bool isFrameless(const QWidget* window);

} // namespace zw
