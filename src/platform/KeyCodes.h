#pragma once

namespace resivo
{

/// Key code of Enter as the key-press handlers receive it.
inline constexpr int kTastoInvio = 13;

} // namespace resivo
