// Wide text (UTF-16 units in std::wstring, as the system's wide functions
// take it) and UTF-8 (std::u8string), converted without the system, so that
// the rule files can name files in any script. No Windows here.
#pragma once

#include <string>
#include <string_view>

namespace velfw {

// A unit of a surrogate pair standing alone (a file name may hold one) is
// written as the three bytes its code would take, so that every name the
// file system holds comes back unchanged.
std::u8string WideToUtf8(std::wstring_view text);
// Bytes that are no UTF-8 read as U+FFFD, one for each.
std::wstring Utf8ToWide(std::u8string_view text);

}  // namespace velfw
