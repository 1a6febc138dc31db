#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resivo
{

/// Sends keystrokes to the window of a program that this program started. Keys go only to a
/// window of that task, never to whatever window happens to be active.
class KeySender
{
public:
    virtual ~KeySender() = default;

    /// Activates the window of task `task` (the number the start returned) and sends `keys`
    /// without waiting for them to be processed ("%M" is Alt+M). False when no window of that
    /// task can be reached or keys cannot be sent here: then nothing is sent.
    virtual bool SendKeys(std::int64_t task, const std::string& keys) = 0;
};

/// The form used where windows of other programs cannot be driven (Linux desktops): it sends
/// nothing and always reports that it could not.
class UnavailableKeySender : public KeySender
{
public:
    bool SendKeys(std::int64_t task, const std::string& keys) override;
};

/// A KeySender for tests: records every request and reports `Accepts`.
class ScriptedKeySender : public KeySender
{
public:
    struct Sent
    {
        std::int64_t Task = 0;
        std::string Keys;
    };

    bool SendKeys(std::int64_t task, const std::string& keys) override;

    /// What SendKeys reports.
    bool Accepts = true;
    const std::vector<Sent>& History() const { return sent_; }

private:
    std::vector<Sent> sent_;
};

} // namespace resivo
