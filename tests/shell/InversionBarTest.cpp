/*
 * Checks the inversion bar, which starts, stops and times a run in the active data-set window and
 * shows its progress in numbered panels. A click on panel 2 starts a run, panel 3 stops it, panel
 * 9 leaves the bar, and panels 12 and 13 are toggles. The panels, timer, clock and child windows
 * are all fakes, so time moves only when a test moves it. A run belongs to the window it was
 * started in and lasts until that window is reported to RunEnded, which may happen inside the
 * START click or long after it.
 */
#include "shell/InversionBar.h"
#include "platform/BusyCursor.h"
#include "support/FakeChildren.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

// Keeps text and bevel for each panel index in memory. A panel that was never written reads as
// empty and inset, so a test that expects a raised bevel proves that the bar set it.
class FakePanels : public StatusPanels
{
public:
    std::string Text(int index) const override { return At(index).text; }
    void SetText(int index, const std::string& text) override { panels_[index].text = text; }
    Bevel PanelBevel(int index) const override { return At(index).bevel; }
    void SetPanelBevel(int index, Bevel bevel) override { panels_[index].bevel = bevel; }
    bool Visible() const override { return visible_; }
    void SetVisible(bool visible) override { visible_ = visible; }

private:
    struct Panel
    {
        std::string text;
        Bevel bevel = Bevel::Inset;
    };
    // Looks the index up with find, since operator[] would add an entry and cannot be used in a
    // const method.
    Panel At(int index) const
    {
        const auto it = panels_.find(index);
        return it == panels_.end() ? Panel{} : it->second;
    }
    std::map<int, Panel> panels_;
    bool visible_ = false;
};

// A clock that stands still until a test sets its seconds since midnight. The count is split into
// hours, minutes and seconds, so 36061 reads as 10:01:01.
class SettableClock : public Clock
{
public:
    LocalDateTime Now() const override
    {
        return {.Hour = seconds / 3600, .Minute = seconds / 60 % 60, .Second = seconds % 60};
    }
    int seconds = 0;
};

// Joins the bar to its fakes. The bar is built from the panels, the timer and the clock, so it is
// declared after them. The active window is asked for through a function, which lets a test change
// active_ while a run is going on.
class InversionBarTest : public ::testing::Test
{
protected:
    InversionBarTest()
    {
        // The busy pointer is reached through free functions and outlives the fixture, so it is
        // cleared both before and after each test.
        SetBusyPointer(false);
        timer_->SetInterval(1000);
        // The timer knows nothing of the bar; this handler is what carries its ticks to it.
        timer_->SetTick([this] { bar_.Timer1_Timer(); });
    }
    ~InversionBarTest() override { SetBusyPointer(false); }

    /// The texts of panels 1 to 13.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (int i = 1; i <= 13; ++i)
        {
            texts.push_back(inv_.Text(i));
        }
        return texts;
    }

    // Both fake windows write to this one log, so it shows the order of calls and which window
    // each of them reached.
    std::vector<std::string> log_;
    test::FakeChild data_{"array", "/d/L1.bin", log_};
    test::FakeChild other_{"array", "/d/L2.bin", log_};
    ChildWindow* active_ = &data_;
    FakePanels inv_;
    FakePanels info_;
    ManualTimers timers_;
    std::unique_ptr<Timer> timer_ = timers_.CreateTimer();
    SettableClock clock_;
    InversionBar bar_{inv_, info_, *timer_, clock_, [this] { return active_; }};
};

TEST_F(InversionBarTest, ShowingTheBarRaisesEveryButtonAndEmptiesTheRunPanels)
{
    for (int i = 1; i <= 13; ++i)
    {
        inv_.SetText(i, "design " + std::to_string(i));
        inv_.SetPanelBevel(i, Bevel::Inset);
    }
    bar_.InvertiDatiInt();
    EXPECT_TRUE(inv_.Visible());
    // Panels 4 to 8, 10 and 11 belong to a run and are emptied. The others keep their design
    // texts, panel 9 among them, although it lies between run panels.
    const std::vector<std::string> expected = {"design 1", "design 2",  "design 3", "",         "",
                                               "",         "",          "",         "design 9", "",
                                               "",         "design 12", "design 13"};
    EXPECT_EQ(Texts(), expected);
    for (int i : {2, 3, 9, 12, 13})
    {
        EXPECT_EQ(inv_.PanelBevel(i), Bevel::Raised) << i;
    }

    // The toggles flip; the other panels do nothing.
    bar_.InvSB_PanelClick(12);
    EXPECT_EQ(inv_.PanelBevel(12), Bevel::Inset);
    bar_.InvSB_PanelClick(12);
    EXPECT_EQ(inv_.PanelBevel(12), Bevel::Raised);
    bar_.InvSB_PanelClick(13);
    EXPECT_TRUE(bar_.PanelInset(13));
    const std::vector<std::string> before = Texts();
    // Besides the plain panels this tries 0 and 14, which lie just outside the bar's range of 1 to
    // 13.
    for (int i : {1, 4, 5, 6, 7, 8, 10, 11, 0, 14})
    {
        bar_.InvSB_PanelClick(i);
    }
    EXPECT_EQ(Texts(), before);
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(timer_->Enabled());
}

TEST_F(InversionBarTest, ExitEmptiesTheRunPanelsHidesTheBarAndLeavesTheClock)
{
    bar_.InvertiDatiInt();
    for (int i = 4; i <= 11; ++i)
    {
        inv_.SetText(i, "x");
    }
    timer_->SetEnabled(true);
    SetBusyPointer(true);
    bar_.InvSB_PanelClick(9);
    EXPECT_FALSE(inv_.Visible());
    for (int i : {4, 5, 6, 7, 8, 10, 11})
    {
        EXPECT_EQ(inv_.Text(i), "") << i;
    }
    // Panel 9 is the exit button and not a run panel, so its text stays.
    EXPECT_EQ(inv_.Text(9), "x");
    EXPECT_FALSE(BusyPointer());
    EXPECT_TRUE(timer_->Enabled());
}

TEST_F(InversionBarTest, StartRunsTheActiveWindowWithClockAndPointer)
{
    bar_.InvertiDatiInt();
    clock_.seconds = 86390;
    // The action runs inside the START click, so these checks see the bar in the middle of a run.
    data_.actions["InversioneDati"] = [this]
    {
        EXPECT_TRUE(BusyPointer());
        EXPECT_EQ(inv_.PanelBevel(2), Bevel::Inset);
        EXPECT_TRUE(timer_->Enabled());
        EXPECT_EQ(inv_.Text(10), "86390");
        EXPECT_EQ(bar_.RunningWindow(), &data_);
        // The clock goes on across midnight.
        clock_.seconds = 25;
        timers_.Advance(1000);
        EXPECT_EQ(inv_.Text(11), "35");
        // A second START from inside the run is refused, from whatever window.
        active_ = &other_;
        bar_.InvSB_PanelClick(2);
        EXPECT_EQ(info_.Text(1), "Inversion already running");
        // STOP reaches the running window, not the active one.
        bar_.InvSB_PanelClick(3);
        EXPECT_EQ(inv_.PanelBevel(2), Bevel::Raised);
        EXPECT_EQ(inv_.PanelBevel(3), Bevel::Inset);
        // This window runs to its end inside the click.
        bar_.RunEnded(&data_);
    };
    bar_.InvSB_PanelClick(2);
    // One start and one stop are logged, both for L1, so the refused START reached no window.
    EXPECT_EQ(log_, (std::vector<std::string>{"/d/L1.bin: InversioneDati",
                                              "/d/L1.bin: StopInversioneDati"}));
    EXPECT_EQ(bar_.InizioInversione(), 86390.0f);
    EXPECT_EQ(bar_.RunningWindow(), nullptr);

    // Without a run, STOP only changes the bevels.
    log_.clear();
    inv_.SetPanelBevel(2, Bevel::Inset);
    inv_.SetPanelBevel(3, Bevel::Raised);
    bar_.InvSB_PanelClick(3);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(inv_.PanelBevel(2), Bevel::Raised);
    EXPECT_EQ(inv_.PanelBevel(3), Bevel::Inset);
}

TEST_F(InversionBarTest, ARunThatEndsAfterTheClickEmptiesTheLastRunsWordsAndEndsOnItsWindowsWord)
{
    bar_.InvertiDatiInt();
    for (int i = 4; i <= 8; ++i)
    {
        inv_.SetText(i, "last run " + std::to_string(i));
    }
    // Counts the calls of the run-ended callback, which must come once for each run.
    int ends = 0;
    bar_.SetRunEnded([&] { ++ends; });
    std::vector<std::string> seen;
    // Copies the panel texts at the moment the window is told to start, which is the only time
    // that shows whether they were emptied before the run.
    data_.actions["InversioneDati"] = [&]
    {
        for (int i = 4; i <= 8; ++i)
        {
            seen.push_back(inv_.Text(i));
        }
    };
    bar_.InvSB_PanelClick(2);
    // Iteration, alpha, chi-squared and state are empty before the window starts its run.
    EXPECT_EQ(seen, (std::vector<std::string>{"last run 4", "", "", "", ""}));
    // The run goes on after the click: START stays inset and a second START is refused.
    EXPECT_EQ(bar_.RunningWindow(), &data_);
    EXPECT_EQ(inv_.PanelBevel(2), Bevel::Inset);
    bar_.InvSB_PanelClick(2);
    EXPECT_EQ(info_.Text(1), "Inversion already running");

    // Only the running window's word ends it.
    bar_.RunEnded(&other_);
    bar_.RunEnded(nullptr);
    EXPECT_EQ(bar_.RunningWindow(), &data_);
    EXPECT_EQ(ends, 0);
    // STOP alone does not end the run. The inset STOP bevel is raised again, together with START,
    // when the window reports its end.
    bar_.InvSB_PanelClick(3);
    bar_.RunEnded(&data_);
    EXPECT_EQ(bar_.RunningWindow(), nullptr);
    EXPECT_EQ(inv_.PanelBevel(2), Bevel::Raised);
    EXPECT_EQ(inv_.PanelBevel(3), Bevel::Raised);
    EXPECT_EQ(ends, 1);
    // The run is already over, so a second report from the same window must not count as another
    // end.
    bar_.RunEnded(&data_);
    EXPECT_EQ(ends, 1);
}

TEST_F(InversionBarTest, AStartThatCannotRunPutsEverythingBackAndSaysWhy)
{
    test::FakeChild viewer{"3D", "3D", log_};
    // This window does not offer the operation, and START treats it just as if no window were
    // active.
    viewer.everything = false;
    test::FakeChild noEngine{"array", "/d/L3.bin", log_};
    // The error is raised inside the window's own start, after START has been accepted, so the bar
    // has to undo its changes and show the error's text.
    noEngine.actions["InversioneDati"] = []
    { Raise(ErrorKind::InvalidArgument, "the inversion engine is not available"); };
    struct Case
    {
        ChildWindow* active;
        const char* reason;
    };
    // The start panel keeps the last run's start time: no clock value of a run that did not
    // start.
    bar_.InvertiDatiInt();
    inv_.SetText(InversionBar::kTimeStart, "10:11:12");
    clock_.seconds = 40000;
    // The three cases share one bar, so each later one also shows that the failure before it left
    // no run behind.
    for (const Case& c :
         {Case{nullptr, "Inversion not started: no data-set window is active"},
          Case{&viewer, "Inversion not started: no data-set window is active"},
          Case{&noEngine, "Inversion not started: the inversion engine is not available"}})
    {
        SCOPED_TRACE(c.reason);
        active_ = c.active;
        bar_.InvSB_PanelClick(2);
        EXPECT_FALSE(BusyPointer());
        EXPECT_FALSE(timer_->Enabled());
        EXPECT_EQ(inv_.PanelBevel(2), Bevel::Raised);
        EXPECT_EQ(info_.Text(1), c.reason);
        EXPECT_EQ(inv_.Text(InversionBar::kTimeStart), "10:11:12");
        EXPECT_EQ(bar_.RunningWindow(), nullptr);
    }
}

TEST_F(InversionBarTest, AStartEmptiesTheLastRunsEndTimeAndTheStoppedClockShowsTheWholeSeconds)
{
    bar_.InvertiDatiInt();
    inv_.SetText(InversionBar::kTimeStop, "09:59:59");
    clock_.seconds = 36000;
    std::string timeStop = "not seen";
    // Reads the panel from inside the start, before any tick could have written to it.
    data_.actions["InversioneDati"] = [&] { timeStop = inv_.Text(InversionBar::kTimeStop); };
    bar_.InvSB_PanelClick(2);
    EXPECT_EQ(timeStop, "");
    // Stopped 2.x seconds in, between two ticks: the count says 2, not the last tick's 1.
    clock_.seconds = 36001;
    timers_.Advance(1000);
    EXPECT_EQ(inv_.Text(InversionBar::kTimeStop), "1");
    clock_.seconds = 36002;
    // StopClock counts again from the clock itself: 36002 - 36000 = 2, although the last tick
    // wrote 1.
    bar_.StopClock();
    EXPECT_EQ(inv_.Text(InversionBar::kTimeStop), "2");
    EXPECT_FALSE(timer_->Enabled());
    // A stopped clock writes nothing more.
    clock_.seconds = 36009;
    bar_.StopClock();
    EXPECT_EQ(inv_.Text(InversionBar::kTimeStop), "2");

    // A run the user stopped ends with the stop's time of day, not its count of seconds ("1"
    // read as an end time).
    clock_.seconds = 36061;
    // The timer has been off since the first StopClock, yet the time of day is still written:
    // 36061 seconds are 10 h, 1 min and 1 s.
    bar_.StopClockAtStop();
    EXPECT_EQ(inv_.Text(InversionBar::kTimeStop), "10:01:01");
    EXPECT_FALSE(timer_->Enabled());
}

} // namespace
} // namespace resivo
