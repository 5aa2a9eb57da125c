#pragma once

#include <string>
#include <string_view>

namespace deepdeck::platform {

/// Whether the bytes are well-formed UTF-8: no stray continuation byte, no truncated sequence, no
/// overlong form, no surrogate, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

/// The text unchanged when it is valid UTF-8. Otherwise each byte that does not belong to a
/// well-formed sequence becomes the four characters `\xNN` (hex, upper case) and each backslash
/// becomes `\\`, so the result is valid UTF-8 and the original bytes can be read back from it.
std::string escapeInvalidUtf8(std::string_view text);

}  // namespace deepdeck::platform
