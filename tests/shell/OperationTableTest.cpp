/*
 * Checks a table that maps operation names to calls on a window. Entries are added as member
 * functions or lambdas, and a call passes its arguments as a list of typed values that must fit
 * what the entry takes. A fake window writes down each call with its arguments, so the tests can
 * see what arrived and in what order.
 */
#include "shell/OperationTable.h"
#include "common/Error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

struct FakeWindow
{
    std::vector<std::string> calls;
    void Plain() { calls.push_back("Plain"); }
    void Zoom(std::int16_t code) { calls.push_back("Zoom " + std::to_string(code)); }
    void Load(const std::string& kind) { calls.push_back("Load " + kind); }
    void Draw(bool flag, std::int16_t n)
    {
        calls.push_back(std::string("Draw ") + (flag ? "True " : "False ") + std::to_string(n));
    }
};

TEST(OperationTableTest, MembersAndLambdasAreCalledWithTheirArguments)
{
    OperationTable<FakeWindow> t;
    // Add returns the table, so entries can be chained. A member function gets its arguments
    // unpacked, while a lambda is handed the window and the raw list.
    t.Add("Plain", &FakeWindow::Plain)
        .Add("ZoomPIA", &FakeWindow::Zoom)
        .Add("Load", &FakeWindow::Load)
        .Add("Draw", &FakeWindow::Draw)
        .Add("Both", [](FakeWindow& w, const OperationArgs&) { w.Plain(); });
    FakeWindow w;
    t.Call(w, "Plain", {});
    // The value has to be an std::int16_t, because the table checks the type of an argument.
    t.Call(w, "ZoomPIA", {std::int16_t{3}});
    t.Call(w, "Load", {std::string("Rho")});
    t.Call(w, "Draw", {false, std::int16_t{-2}});
    t.Call(w, "Both", {});
    EXPECT_EQ(w.calls,
              (std::vector<std::string>{"Plain", "Zoom 3", "Load Rho", "Draw False -2", "Plain"}));
    EXPECT_TRUE(t.Offers("ZoomPIA"));
    EXPECT_FALSE(t.Offers("zoompia"));
    // The names come back sorted and not in the order they were added.
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"Both", "Draw", "Load", "Plain", "ZoomPIA"}));
    t.Remove("Both");
    EXPECT_FALSE(t.Offers("Both"));
}

TEST(OperationTableTest, MissingOperationsAndArgumentsThatDoNotFitRaise)
{
    OperationTable<FakeWindow> t;
    t.Add("ZoomPIA", &FakeWindow::Zoom);
    FakeWindow w;
    // An unknown name, a missing argument, a bool for a number and a string for a number; the text
    // "1" is not converted.
    const std::vector<std::pair<std::string, OperationArgs>> cases = {
        {"CopyToClipBoard", {}},
        {"ZoomPIA", {}},
        {"ZoomPIA", {true}},
        {"ZoomPIA", {std::string("1")}},
    };
    for (const auto& [name, args] : cases)
    {
        try
        {
            t.Call(w, name, args);
            // Reached only when the call returns without raising.
            ADD_FAILURE() << name << " did not raise";
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), ErrorKind::InvalidArgument) << name;
        }
    }
    // The arguments are checked before the window is touched, so a refused call leaves no trace on
    // it.
    EXPECT_TRUE(w.calls.empty());
}

} // namespace
} // namespace resivo
