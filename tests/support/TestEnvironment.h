#pragma once

namespace resivo::test
{

/// Exit code of a test program that skips its whole run (CTest's SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

/// Prepares a test program's run after GoogleTest has taken its arguments: windows are drawn
/// offscreen and the shared instrument samples are found beside the checkout unless the
/// environment says otherwise. With RESIVO_COMMA_LOCALE set, the program first takes the
/// user's locale from the environment, as the Qt programs do, so that the number rules are
/// checked under a decimal comma. Returns 0 to go on, or kSkipped (after saying why) when
/// that locale cannot be set.
int PrepareTestEnvironment();

} // namespace resivo::test
