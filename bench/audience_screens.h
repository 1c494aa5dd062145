#pragma once

// What the audience screen's benches share: the offscreen platform with the host's laptop and a
// projector beside it, and the CPU time of the drawing thread.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <ctime>

// Writes the two screens where the offscreen platform reads them and chooses that platform;
// call before the QApplication is made. Returns the file to remove at the end, or an empty
// string when it could not be written.
inline QString useLaptopAndProjector(const QString& name) {
    const QString config = QDir::temp().filePath(name);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(R"({"screens": [
      {"name": "laptop", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96,
       "logicalBaseDpi": 96, "dpr": 1},
      {"name": "projector", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96,
       "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    return config;
}

// CPU time of this thread: without the time other processes took the core.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
