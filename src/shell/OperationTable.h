#pragma once

#include "shell/ChildWindow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace resivo
{

/// The named operations of one kind of window, shared by all its windows. Registering an
/// operation is one line:
///
///     table.Add("DisegnaSezione", &ArrayEl::DisegnaSezione);      // a member, arguments
///     table.Add("ZoomPIA", &ArrayEl::ZoomPIA);                    // converted by type
///     table.Add("Name", [](ArrayEl& w, const OperationArgs& a) { ... });
///
/// A member's parameters may be std::int16_t, bool, std::string or const std::string&; the
/// call converts each argument by IntegerArg, BooleanArg or TextArg.
template <class Window> class OperationTable
{
public:
    using Operation = std::function<void(Window&, const OperationArgs&)>;

    /// Adds or replaces the operation of that name.
    OperationTable& Add(const std::string& name, Operation operation)
    {
        operations_[name] = std::move(operation);
        return *this;
    }

    template <class Result, class... Params>
    OperationTable& Add(const std::string& name, Result (Window::*member)(Params...))
    {
        return Add(name, [member](Window& window, const OperationArgs& args)
                   { CallMember(window, member, args, std::index_sequence_for<Params...>{}); });
    }

    /// Takes the operation of that name away (a test's fake, for instance).
    void Remove(const std::string& name) { operations_.erase(name); }

    bool Offers(const std::string& name) const { return operations_.count(name) > 0; }

    /// Runs the operation on `window`; raises the invalid-argument error when there is none.
    void Call(Window& window, const std::string& name, const OperationArgs& args) const
    {
        const auto it = operations_.find(name);
        if (it == operations_.end())
        {
            RaiseNoOperation(name);
        }
        it->second(window, args);
    }

    /// The names, in alphabetical order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : operations_)
        {
            names.push_back(entry.first);
        }
        return names;
    }

private:
    template <class T> static decltype(auto) Argument(const OperationArgs& args, std::size_t i)
    {
        using Plain = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<Plain, std::int16_t>)
        {
            return IntegerArg(args, i);
        }
        else if constexpr (std::is_same_v<Plain, bool>)
        {
            return BooleanArg(args, i);
        }
        else
        {
            static_assert(std::is_same_v<Plain, std::string>,
                          "operation parameters are std::int16_t, bool or std::string");
            return TextArg(args, i);
        }
    }

    template <class Result, class... Params, std::size_t... I>
    static void CallMember(Window& window, Result (Window::*member)(Params...),
                           const OperationArgs& args, std::index_sequence<I...>)
    {
        (window.*member)(Argument<Params>(args, I)...);
    }

    std::map<std::string, Operation> operations_;
};

} // namespace resivo
