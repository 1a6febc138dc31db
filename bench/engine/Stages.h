#pragma once

#include "engine/EngineOptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace resivo::bench
{

enum class Stage
{
    Forward,   ///< one forward calculation of the start model
    Jacobian,  ///< one forward calculation with the Jacobian
    Iteration, ///< the first inversion iteration: Jacobian, J'WJ, Occam search, update
    Inversion, ///< a whole inversion through the engine's run driver
};

const std::vector<Stage>& AllStages();
std::string StageName(Stage stage);
/// The stage of a name given by StageName; false for none.
bool StageOfName(std::string_view name, Stage& stage);

/// Runs one stage of the inversion file at `ctl` on the path and threads of `options`, and
/// writes its results and times (names "time.<part>", in seconds) to `out`. Returns the
/// child's exit status: 0 when the stage ran and its results were written.
int RunStage(const std::string& ctl, Stage stage, const EngineOptions& options,
             const std::string& out);

} // namespace resivo::bench
