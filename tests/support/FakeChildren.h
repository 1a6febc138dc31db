#pragma once

#include "common/Error.h"
#include "shell/CommandRouting.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace resivo::test
{

/// The text of one call: "Name" or "Name(3)", "Name(False)", "Name("Rho")".
inline std::string CallText(const std::string& name, const OperationArgs& args)
{
    std::string text = name;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        text += i == 0 ? "(" : ", ";
        if (const auto* n = std::get_if<std::int16_t>(&args[i]))
        {
            text += std::to_string(*n);
        }
        else if (const auto* b = std::get_if<bool>(&args[i]))
        {
            text += *b ? "True" : "False";
        }
        else
        {
            text += "\"" + std::get<std::string>(args[i]) + "\"";
        }
    }
    return text + (args.empty() ? "" : ")");
}

/// A child window that offers the operations it is given (all of them when `everything`),
/// records each call as "caption: CallText" in a shared log, and runs the action set for
/// an operation (which may throw or switch the active child).
class FakeChild : public ChildWindow
{
public:
    FakeChild(std::string tag, std::string caption, std::vector<std::string>& log)
        : tag_(std::move(tag)), caption_(std::move(caption)), log_(log)
    {
    }

    std::string KindTag() const override { return tag_; }
    std::string Caption() const override { return caption_; }
    bool Offers(const std::string& name) const override
    {
        return everything || offered.count(name) > 0 || actions.count(name) > 0;
    }
    void Call(const std::string& name, const OperationArgs& args) override
    {
        if (!Offers(name))
        {
            RaiseNoOperation(name);
        }
        log_.push_back(caption_ + ": " + CallText(name, args));
        if (const auto it = actions.find(name); it != actions.end())
        {
            it->second();
        }
    }
    std::optional<std::string> ControlTag(const std::string& control) const override
    {
        if (tag_ == "array" && control == "Rcmd")
        {
            return rcmd;
        }
        return std::nullopt;
    }

    bool everything = true;
    std::set<std::string> offered;
    std::map<std::string, std::function<void()>> actions;
    std::string rcmd = "0";

private:
    std::string tag_;
    std::string caption_;
    std::vector<std::string>& log_;
};

/// The main window as the routing sees it: a count of loaded windows, an active child and
/// a log of the procedures called.
class FakeHost : public CommandHost
{
public:
    explicit FakeHost(std::vector<std::string>& log) : log_(log) {}
    int LoadedWindowCount() const override { return loaded; }
    ChildWindow* ActiveChildWindow() const override { return active; }
    void CallProcedure(const std::string& name, const OperationArgs& args) override
    {
        log_.push_back("main: " + CallText(name, args));
    }

    int loaded = 2;
    ChildWindow* active = nullptr;

private:
    std::vector<std::string>& log_;
};

} // namespace resivo::test
