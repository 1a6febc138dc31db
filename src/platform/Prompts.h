#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace resivo
{

/// Buttons of a message box.
enum class MessageButtons
{
    Ok,
    OkCancel,
    AbortRetryIgnore,
    YesNoCancel,
    YesNo,
    RetryCancel,
};

/// Icon of a message box.
enum class MessageIcon
{
    None,
    Critical,
    Question,
    Exclamation,
    Information,
};

/// The button that closed a message box.
enum class MessageResult
{
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
};

/// Everything that asks the user something or signals to them: message boxes, input boxes
/// and the beep. The program installs the windowed implementation; tests install
/// ScriptedPrompts.
class Prompts
{
public:
    virtual ~Prompts() = default;

    /// Shows a modal message box; `defaultButton` is 1-based among the buttons shown.
    /// Returns the button that closed it.
    virtual MessageResult MessageBox(const std::string& text, const std::string& title,
                                     MessageButtons buttons = MessageButtons::Ok,
                                     MessageIcon icon = MessageIcon::None,
                                     int defaultButton = 1) = 0;

    /// Shows a modal input box; returns the text typed, or "" when the user cancels.
    virtual std::string InputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText = {}) = 0;

    /// Sounds the system beep.
    virtual void Beep() = 0;
};

/// A Prompts for tests: answers from queues and records what was shown.
/// A message box with no queued answer is closed with its default button; an input box
/// with no queued answer returns its default text, as if the user pressed Enter.
class ScriptedPrompts : public Prompts
{
public:
    enum class Kind
    {
        Message,
        Input,
        Beep,
    };

    /// One prompt as it was shown, and what it answered.
    struct Shown
    {
        Kind kind = Kind::Message;
        std::string text;
        std::string title;
        std::string defaultText;
        MessageButtons buttons = MessageButtons::Ok;
        MessageIcon icon = MessageIcon::None;
        int defaultButton = 1;
        std::string answer;
        MessageResult result = MessageResult::Ok;
    };

    /// Queues the button that closes the next message box.
    void AnswerMessage(MessageResult result) { messageAnswers_.push_back(result); }
    /// Queues the text typed into the next input box ("" is Cancel).
    void AnswerInput(std::string text) { inputAnswers_.push_back(std::move(text)); }
    /// Queues Cancel for the next input box.
    void CancelInput() { inputAnswers_.emplace_back(); }
    /// Calls `look` with each input box as it is shown, before it is answered: what the
    /// screen holds while the user is asked.
    void WhenAsked(std::function<void(const Shown&)> look) { whenAsked_ = std::move(look); }

    MessageResult MessageBox(const std::string& text, const std::string& title,
                             MessageButtons buttons = MessageButtons::Ok,
                             MessageIcon icon = MessageIcon::None, int defaultButton = 1) override;
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText = {}) override;
    void Beep() override;

    /// Everything shown so far, oldest first.
    const std::vector<Shown>& History() const { return shown_; }
    /// Number of answers still queued.
    std::size_t PendingAnswers() const { return messageAnswers_.size() + inputAnswers_.size(); }
    void ClearHistory() { shown_.clear(); }

private:
    std::deque<MessageResult> messageAnswers_;
    std::deque<std::string> inputAnswers_;
    std::vector<Shown> shown_;
    std::function<void(const Shown&)> whenAsked_;
};

/// The buttons a message box shows, left to right, as the results they give.
std::vector<MessageResult> ButtonResults(MessageButtons buttons);

/// The result of the default button of a message box: the 1-based `defaultButton` among
/// those shown, the first one when it is out of range.
MessageResult DefaultResult(MessageButtons buttons, int defaultButton);

} // namespace resivo
