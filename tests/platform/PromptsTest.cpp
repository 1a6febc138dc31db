/*
 * Checks that scripted prompts hand out queued answers in order, fall back to the defaults once
 * the queues are empty, and record the calls for later inspection.
 */
#include "platform/Prompts.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

TEST(ScriptedPromptsTest, AnswersFromItsQueuesAndRecords)
{
    ScriptedPrompts prompts;
    prompts.AnswerMessage(MessageResult::Yes);
    prompts.AnswerInput("12");
    prompts.CancelInput();

    EXPECT_EQ(prompts.MessageBox("Syscal PRO format?", "Select BIN format", MessageButtons::YesNo,
                                 MessageIcon::Question, 2),
              MessageResult::Yes);
    EXPECT_EQ(prompts.InputBox("Electrodes XY Step", "SURFACE FILE", " 1"), "12");
    // A cancelled input returns an empty string, so callers cannot tell it from an empty entry.
    EXPECT_EQ(prompts.InputBox("Again", "T", " 1"), "");
    // Nothing queued: the default button, the default text.
    EXPECT_EQ(prompts.MessageBox("Q", "T", MessageButtons::YesNo, MessageIcon::None, 2),
              MessageResult::No);
    EXPECT_EQ(prompts.InputBox("P", "T", "dflt"), "dflt");
    prompts.Beep();

    const auto& h = prompts.History();
    // Two message boxes, three inputs and the beep share one history in call order, which puts the
    // beep at index 5.
    ASSERT_EQ(h.size(), 6u);
    EXPECT_EQ(h[0].text, "Syscal PRO format?");
    EXPECT_EQ(h[0].title, "Select BIN format");
    EXPECT_EQ(h[1].defaultText, " 1");
    EXPECT_EQ(h[2].answer, "");
    EXPECT_EQ(h[5].kind, ScriptedPrompts::Kind::Beep);
    EXPECT_EQ(prompts.PendingAnswers(), 0u);
}

} // namespace
} // namespace resivo
