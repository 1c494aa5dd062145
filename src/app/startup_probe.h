#pragma once

class QWidget;

// For the start-up benchmark (bench/): with ZENDRILO_FRAME_MARK set, the moment the window's
// first frame has been painted and the first moment the program is idle after it go to stderr
// as "frame NS" and "idle NS", in nanoseconds of the monotonic clock, and the peak resident set
// at the first frame as "frame-peak KIB". Set to "exit", the program ends at once after its
// "frame" line, so that a profiler (valgrind --tool=callgrind) counts the start-up to the first
// frame alone. The benchmark's reference program carries the same mark. Unset, this costs one
// look at the environment.
void installStartupProbe(QWidget* window);
