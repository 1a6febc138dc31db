/*
 * Exercises the platform hooks without a desktop: timers follow a clock moved by hand, while file
 * dialogs and process launches answer from queues filled beforehand. The message pump and the busy
 * pointer are reached through free functions, so whatever is installed there would carry over into
 * later tests. Their tests therefore remove or put back the handler before they end. The twips and
 * file pattern tests check plain conversions.
 */
#include "platform/BusyCursor.h"
#include "platform/FileDialog.h"
#include "platform/MessagePump.h"
#include "platform/Process.h"
#include "platform/Timer.h"
#include "platform/Twips.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace resivo
{
namespace
{

TEST(ManualTimersTest, TicksOnlyWhileEnabledAndOnFullIntervals)
{
    ManualTimers clock;
    std::unique_ptr<Timer> timer = clock.CreateTimer();
    int ticks = 0;
    timer->SetTick([&] { ++ticks; });
    timer->SetInterval(1000);
    clock.Advance(5000);
    EXPECT_EQ(ticks, 0); // disabled

    timer->SetEnabled(true);
    clock.Advance(999);
    EXPECT_EQ(ticks, 0);
    clock.Advance(1);
    EXPECT_EQ(ticks, 1);
    clock.Advance(2500);
    // One advance may span several intervals: 3500 have passed since enabling, so the ticks fell
    // at 1000, 2000 and 3000.
    EXPECT_EQ(ticks, 3);
    // Enabling again after a stop starts the wait anew.
    timer->SetEnabled(false);
    timer->SetEnabled(true);
    // The 500 left over from before the stop must be forgotten, or 500 + 600 would reach the
    // interval.
    clock.Advance(600);
    EXPECT_EQ(ticks, 3);
    timer->SetInterval(0);
    clock.Advance(10000);
    EXPECT_EQ(ticks, 3);
}

TEST(ManualTimersTest, ATickMayDestroyItsOwnTimer)
{
    ManualTimers clock;
    std::unique_ptr<Timer> first = clock.CreateTimer();
    std::unique_ptr<Timer> second = clock.CreateTimer();
    std::vector<int> order;
    first->SetInterval(300);
    second->SetInterval(200);
    first->SetTick(
        [&]
        {
            order.push_back(1);
            first.reset();
        });
    second->SetTick([&] { order.push_back(2); });
    first->SetEnabled(true);
    second->SetEnabled(true);
    // The second timer is due at 200, the first at 300, where it destroys itself, and the second
    // again at 400 and 600.
    clock.Advance(600);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 2, 2}));
    EXPECT_EQ(clock.EnabledCount(), 1);
}

TEST(MessagePumpTest, DoesNothingUntilOneIsInstalled)
{
    PumpMessages();
    int pumped = 0;
    {
        ScopedMessagePump pump([&] { ++pumped; });
        PumpMessages();
        PumpMessages();
    }
    PumpMessages();
    EXPECT_EQ(pumped, 2);
}

TEST(BusyCursorTest, GuardsPutBackThePointerTheyFound)
{
    std::vector<bool> shown;
    // The handler hears changes only: the nested guard and the repeated SetBusyPointer(true) add
    // no entry.
    auto previous = SetBusyPointerHandler([&](bool busy) { shown.push_back(busy); });
    {
        BusyCursor outer;
        {
            BusyCursor inner;
            EXPECT_TRUE(BusyPointer());
        }
        EXPECT_TRUE(BusyPointer());
    }
    EXPECT_FALSE(BusyPointer());
    // Set for the whole program and cleared elsewhere, as a run start and stop do.
    SetBusyPointer(true);
    SetBusyPointer(true);
    SetBusyPointer(false);
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
    // The handler refers to the local vector, so it has to be replaced before that vector goes out
    // of scope.
    SetBusyPointerHandler(std::move(previous));
}

TEST(TwipsTest, FifteenTwipsMakeOnePixel)
{
    EXPECT_EQ(TwipsToPixels(1440), 96);
    // Results round to the nearest pixel: 1764 / 15 is 117.6 and gives 118, -200 / 15 is -13.3 and
    // gives -13.
    EXPECT_EQ(TwipsToPixels(1764), 118);
    EXPECT_EQ(TwipsToPixels(-200), -13);
    EXPECT_EQ(PixelsToTwips(2), 30);
}

TEST(FileDialogTest, PatternsMatchAnyLetterCaseAndAllFiles)
{
    // The pattern as written comes first, then its lower and upper case forms, without duplicates.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"*.BIN", {"*.BIN", "*.bin"}},
        {"*.Asc", {"*.Asc", "*.asc", "*.ASC"}},
        {"*.*", {"*"}},
        {"*.txt;*.TXT", {"*.txt", "*.TXT"}},
        {"", {"*"}},
    };
    for (const auto& [pattern, expected] : cases)
    {
        EXPECT_EQ(DialogGlobPatterns(pattern), expected) << pattern;
    }
}

TEST(FileDialogTest, ScriptedDialogAnswersFromItsQueueThenCancels)
{
    ScriptedFileDialog dialog;
    dialog.Choose({"/data/a.bin"}, 2);
    FileDialogRequest request;
    request.Title = "Open";
    const FileDialogResult chosen = dialog.Show(request);
    EXPECT_TRUE(chosen.Accepted);
    EXPECT_EQ(chosen.FilterIndex, 2);
    // With the queue used up the dialog counts as cancelled, yet the request is still recorded.
    EXPECT_FALSE(dialog.Show(request).Accepted);
    ASSERT_EQ(dialog.Requests().size(), 2u);
    EXPECT_EQ(dialog.Requests()[0].Title, "Open");
}

TEST(ProcessTest, ScriptedLauncherKeepsTheArgumentList)
{
    ScriptedProcessLauncher launcher;
    launcher.Answer(3);
    // An empty answer stands for a launch that failed, so StartDetached returns false.
    launcher.Answer(std::nullopt);
    EXPECT_EQ(launcher.RunAndWait({"editor", {"/data/a b.ctl"}, ""}), 3);
    EXPECT_FALSE(launcher.StartDetached({"orvinta", {}, "/opt/resivo"}));
    ASSERT_EQ(launcher.Requests().size(), 2u);
    EXPECT_EQ(launcher.Requests()[0].Arguments, (std::vector<std::string>{"/data/a b.ctl"}));
}

} // namespace
} // namespace resivo
