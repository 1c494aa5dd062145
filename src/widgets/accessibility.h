#pragma once

class QWidget;

namespace zw {

// What a screen reader reads through the desktop's accessibility bus. Labels and buttons are
// read by their texts, edit boxes by their names (their purpose) and texts, pictures by the
// names the pages give them. A widget the host cannot see (a page not on show, a hidden
// picture, a closed dialog) gives neither name nor value, and a covered puzzle cell is read as
// covered, never by its letter. Installed before the first widget is built; calling it again
// changes nothing.
void installAccessibleInterfaces();

// A widget that only decorates: it is left out of the accessibility tree.
void setDecorative(QWidget* widget);
bool isDecorative(const QWidget* widget);

} // namespace zw
