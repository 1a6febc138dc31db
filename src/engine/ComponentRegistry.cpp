/*
 * Creates an engine object from its registered name. CreateComponent walks the table, ignoring
 * case, and calls the factory of the first match; an unknown name gives a null pointer, which
 * callers must check.
 */
#include "engine/Inversione2D.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace resivo
{
namespace
{

struct Registration
{
    std::string_view name;
    std::unique_ptr<Inversione2D> (*create)();
};

/// The classes this library offers, by registered name.
const std::vector<Registration>& Registry()
{
    static const std::vector<Registration> registry = {
        {"Orvintalib.Inversione2D", [] { return std::make_unique<Inversione2D>(); }},
    };
    return registry;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    // Unsigned characters keep std::tolower's argument in its valid range; names of different
    // length never match.
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

std::unique_ptr<Inversione2D> CreateComponent(std::string_view name)
{
    for (const Registration& r : Registry())
    {
        if (SameNameIgnoringCase(r.name, name))
        {
            return r.create();
        }
    }
    return nullptr;
}

} // namespace resivo
