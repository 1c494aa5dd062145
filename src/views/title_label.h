#pragma once

class QString;
class QWidget;

namespace zw {
class Label;
} // namespace zw

// The silver "Zendrilo" title that several pages carry at their top right.
zw::Label* makeTitleLabel(QWidget* page, const QString& name);
