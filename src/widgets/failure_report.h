#pragma once

#include "base/failure.h"

#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace zw {

// The text shown in the error box: a full stop is added when the last character sorts after ".".
QString withFullStop(const QString& message);

using FailureReporter = std::function<void(const QString& message)>;

// Replaces the reporter (tests record the messages instead of showing a box);
// an empty function restores the error box.
void setFailureReporter(FailureReporter reporter);

// The error box's title; the program gives its own name.
void setErrorBoxTitle(const QString& title);

// Shows the message as the program reports every failure.
void reportFailure(const QString& message);

// Runs one handler: a failure ends it where it was thrown, what it did before stays,
// the failure is reported and the program goes on.
template <class F> void runGuarded(F&& handler) {
    try {
        std::forward<F>(handler)();
    } catch (const Failure& failure) {
        reportFailure(failure.message());
    } catch (const std::exception& error) {
        reportFailure(QString::fromLocal8Bit(error.what()));
    }
}

// Wraps a handler for connecting to a widget's or a timer's signal.
template <class F> auto guarded(F handler) {
    return [handler = std::move(handler)]() mutable { runGuarded(handler); };
}

} // namespace zw
