/*
 * Answers prompts from two separate queues, one for message boxes and one for input boxes, and
 * appends each prompt with its answer to a shared history. When a queue is empty, the message box
 * falls back on DefaultResult and the input box on its default text.
 */
#include "platform/Prompts.h"

namespace resivo
{

std::vector<MessageResult> ButtonResults(MessageButtons buttons)
{
    switch (buttons)
    {
    case MessageButtons::Ok:
        // Leaves the switch for the shared return below, which keeps the list non-empty for any
        // value.
        break;
    case MessageButtons::OkCancel:
        return {MessageResult::Ok, MessageResult::Cancel};
    case MessageButtons::AbortRetryIgnore:
        return {MessageResult::Abort, MessageResult::Retry, MessageResult::Ignore};
    case MessageButtons::YesNoCancel:
        return {MessageResult::Yes, MessageResult::No, MessageResult::Cancel};
    case MessageButtons::YesNo:
        return {MessageResult::Yes, MessageResult::No};
    case MessageButtons::RetryCancel:
        return {MessageResult::Retry, MessageResult::Cancel};
    }
    return {MessageResult::Ok};
}

MessageResult DefaultResult(MessageButtons buttons, int defaultButton)
{
    const std::vector<MessageResult> shown = ButtonResults(buttons);
    // For YesNoCancel, 2 becomes index 1 and gives No. A 0 becomes -1, which wraps to a huge
    // unsigned index and so falls back to the first button.
    const auto index = static_cast<std::size_t>(defaultButton - 1);
    return index < shown.size() ? shown[index] : shown.front();
}

MessageResult ScriptedPrompts::MessageBox(const std::string& text, const std::string& title,
                                          MessageButtons buttons, MessageIcon icon,
                                          int defaultButton)
{
    Shown s;
    s.kind = Kind::Message;
    s.text = text;
    s.title = title;
    s.buttons = buttons;
    s.icon = icon;
    s.defaultButton = defaultButton;
    if (messageAnswers_.empty())
    {
        s.result = DefaultResult(buttons, defaultButton);
    }
    else
    {
        s.result = messageAnswers_.front();
        messageAnswers_.pop_front();
    }
    shown_.push_back(s);
    return s.result;
}

std::string ScriptedPrompts::InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText)
{
    Shown s;
    s.kind = Kind::Input;
    s.text = prompt;
    s.title = title;
    s.defaultText = defaultText;
    if (whenAsked_)
    {
        // Runs before the queue is looked at, so the handler can still queue the answer to this
        // very box. The box is not yet in the history and its answer is still empty.
        whenAsked_(s);
    }
    if (inputAnswers_.empty())
    {
        s.answer = defaultText;
    }
    else
    {
        s.answer = inputAnswers_.front();
        inputAnswers_.pop_front();
    }
    shown_.push_back(s);
    return s.answer;
}

void ScriptedPrompts::Beep()
{
    Shown s;
    s.kind = Kind::Beep;
    shown_.push_back(s);
}

} // namespace resivo
