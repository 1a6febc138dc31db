#pragma once

#include "platform/Picture.h"
#include "shell/SaveOpen.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace resivo
{

/// The name the picture export proposes for picture number n: "3DIMG" & n under "00" &
/// ".BMP" (3DIMG01.BMP, 3DIMG100.BMP).
std::string NomeImmagine3D(std::int32_t n);

/// Saves the 3D picture as a bitmap (EsportaBMP): the picture number goes up by one even
/// when the dialog is cancelled; the Save dialog (filter 13, title left as it was) proposes
/// NomeImmagine3D; a chosen name saves `treDpic` as a BMP, replacing an existing file. Then
/// `cancellaERidisegna` clears and redraws the picture, saved or not. Returns "Error Saving "
/// & path when the file could not be written, else nothing.
std::optional<std::string> EsportaBMP(std::int32_t& numeroImmagine, SaveOpen& dialogo,
                                      const Picture& treDpic,
                                      const std::function<void()>& cancellaERidisegna);

} // namespace resivo
