/*
 * Puts a factory-made inversion engine behind the batch interface; a missing object gives null
 * here, but throws in the constructor.
 */
#include "batch/BatchEngine.h"

#include <stdexcept>

namespace resivo
{

ComponentEngine::ComponentEngine(std::unique_ptr<Inversione2D> engine) : engine_(std::move(engine))
{
    if (!engine_)
    {
        throw std::invalid_argument("ComponentEngine needs an engine object");
    }
}

std::unique_ptr<BatchEngine> CreateBatchEngine(const ComponentFactory& create)
{
    // An empty factory counts as giving no object.
    std::unique_ptr<Inversione2D> engine = create ? create(kEngineClassName) : nullptr;
    if (!engine)
    {
        return nullptr;
    }
    return std::make_unique<ComponentEngine>(std::move(engine));
}

} // namespace resivo
