#pragma once
// The message boxes of a window: an information box with an OK button that returns once it is
// confirmed, a question with Yes and No, or the hooks that tests put in their place.
#include <functional>

#include <QString>

class QWidget;

using MessageHook = std::function<void(const QString& title, const QString& text)>;
using QuestionHook = std::function<bool(const QString& title, const QString& text)>;

class WindowMessages {
public:
    // Through the hook when one is set, else a box over `parent` (none: a box of its own).
    void show(QWidget* parent, const QString& title, const QString& text) const;
    // True for Yes; closing the box is No.
    bool ask(QWidget* parent, const QString& title, const QString& text) const;
    // An empty hook brings the real box back.
    void set_hook(MessageHook hook) { hook_ = std::move(hook); }
    void set_question_hook(QuestionHook hook) { question_hook_ = std::move(hook); }

private:
    MessageHook hook_;
    QuestionHook question_hook_;
};
