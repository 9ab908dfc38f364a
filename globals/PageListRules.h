// Where page lists and shortcuts live; no Windows here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace globals {

// The section and key of an Internet Shortcut that hold its address.
inline constexpr const char* ShortcutSection = "InternetShortcut";
inline constexpr const char* ShortcutKey = "url";
// Where the system writes, in UTF-7, an address the code page cannot spell.
inline constexpr const char* ShortcutWideSection = "InternetShortcut.W";

// The folder argument trimmed of blanks and control characters and ended with
// a backslash; none when nothing is left (an empty name would list the root
// of the current drive).
std::optional<std::string> PageListFolder(const std::string& folder);
// Every folder entry but "." and ".." is one page (a name as the disk spells it).
bool IsPageEntry(std::u8string_view name);
// DataDir + "Window" + n + "\", in ANSI or in UTF-8.
std::string WindowPagesFolder(const std::string& dataDir, int n);
std::u8string WindowPagesFolder(const std::u8string& dataDir, int n);
// DesktopDir + "\Last Seen on Velunor.url".
std::string LastSeenShortcutPath(const std::string& desktopDir);

}  // namespace globals
