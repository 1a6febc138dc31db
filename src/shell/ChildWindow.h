#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace resivo
{

/// One argument of a named operation: a 16-bit Integer, a text or a Boolean.
using OperationArg = std::variant<std::int16_t, std::string, bool>;
/// The arguments of one call, in order.
using OperationArgs = std::vector<OperationArg>;

/// A child window of the main window as the command routing sees it: its kind, its caption
/// and the named operations it offers. The data-set window, the 3D viewer and the other
/// children implement it; the main window reaches the active one through its MDI frame.
class ChildWindow
{
public:
    virtual ~ChildWindow() = default;

    /// The kind tag the window was added with: "array" for a data-set window, "3D" for the
    /// viewer, "" for the others.
    virtual std::string KindTag() const = 0;
    /// The caption as shown ("3D" for the viewer).
    virtual std::string Caption() const = 0;
    /// Whether the window has an operation of that name.
    virtual bool Offers(const std::string& name) const = 0;
    /// Runs the operation of that name. A missing operation, arguments that do not fit it
    /// and a failure inside it raise RuntimeError (other exceptions pass through).
    virtual void Call(const std::string& name, const OperationArgs& args) = 0;
    /// Whether the window holds edits of its data that no file has taken since it read them.
    virtual bool EditsNotWritten() const { return false; }
    /// Called before a menu or toolbar command runs `operation` on the window: the window gets
    /// ready for it (a data table shown is taken back). False when the command must not run.
    virtual bool CommandStarts(const std::string& operation)
    {
        (void)operation;
        return true;
    }
    /// The tag of one of the window's controls ("Rcmd"); nothing when it has no such control.
    virtual std::optional<std::string> ControlTag(const std::string& control) const
    {
        (void)control;
        return std::nullopt;
    }
    /// The message of the window's first reading of its file when that reading failed;
    /// nothing when it read its file, or reads none.
    virtual std::optional<std::string> ReadingFailure() const { return std::nullopt; }
};

/// A kind of child window as the main window's enabling sees it, whether or not one is open.
struct ChildKind
{
    /// The kind tag ("array", "3D").
    std::string Tag;
    /// Whether windows of this kind offer an operation.
    std::function<bool(const std::string& name)> Offers;
    /// Whether a new window of this kind can load a file with this extension ("CTL", "GRM")
    /// or, when the instrument type is not empty, of this instrument type ("MAE"); empty for
    /// kinds that load no files.
    std::function<bool(std::string_view extension, std::string_view tipoStrumento)> CanLoad;
};

/// The argument at `index` as a 16-bit Integer, text or Boolean; raises the invalid-argument
/// error when it is missing or of another kind.
std::int16_t IntegerArg(const OperationArgs& args, std::size_t index);
const std::string& TextArg(const OperationArgs& args, std::size_t index);
bool BooleanArg(const OperationArgs& args, std::size_t index);

/// Raises the invalid-argument error for an operation that a window does not offer.
[[noreturn]] void RaiseNoOperation(const std::string& name);

} // namespace resivo
