#pragma once

#include <string>
#include <string_view>

namespace resivo
{

/// Decodes Windows-1252 bytes to UTF-8. Every byte decodes: the five bytes that the code
/// page leaves undefined become the control characters of the same number, and NUL stays NUL.
std::string DecodeWindows1252(std::string_view bytes);

/// Encodes UTF-8 text as Windows-1252; a character the code page lacks becomes "?".
/// Malformed UTF-8 bytes are written as "?" too.
std::string EncodeWindows1252(std::string_view utf8);

/// Number of characters (code points) in UTF-8 text; used for print-zone columns.
std::size_t CharacterCount(std::string_view utf8);

} // namespace resivo
