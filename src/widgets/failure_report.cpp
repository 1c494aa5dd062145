#include "widgets/failure_report.h"

#include <QApplication>
#include <QMessageBox>

namespace zw {

namespace {

QString& errorBoxTitle() {
    static QString title;
    return title;
}

FailureReporter& currentReporter() {
    static FailureReporter reporter;
    return reporter;
}

void showErrorBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, errorBoxTitle(), withFullStop(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Application-modal: every window of the program is disabled while the box is open,
    // and the nested event loop keeps the timers ticking.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

QString withFullStop(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void setErrorBoxTitle(const QString& title) {
    errorBoxTitle() = title;
}

void setFailureReporter(FailureReporter reporter) {
    currentReporter() = std::move(reporter);
}

void reportFailure(const QString& message) {
    if (currentReporter())
        currentReporter()(message);
    else
        showErrorBox(message);
}

} // namespace zw
