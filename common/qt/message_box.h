#pragma once
// The message boxes of a window: an information box with an OK button that returns once it is
// confirmed, or the hook that tests put in its place.
#include <functional>

#include <QString>

class QWidget;

using MessageHook = std::function<void(const QString& title, const QString& text)>;

class WindowMessages {
public:
    // Through the hook when one is set, else a box over `parent` (none: a box of its own).
    void show(QWidget* parent, const QString& title, const QString& text) const;
    // An empty hook brings the real box back.
    void set_hook(MessageHook hook) { hook_ = std::move(hook); }

private:
    MessageHook hook_;
};
