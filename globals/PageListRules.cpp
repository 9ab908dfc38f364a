/*
 * Pure path and name rules for page lists and the last-seen shortcut.
 */
#include "PageListRules.h"

#include "SysUtils.h"

namespace globals {

std::optional<std::string> PageListFolder(const std::string& folder) {
    std::string dir = velfw::Trim(folder);
    if (dir.empty()) return std::nullopt;
    return velfw::IncludeTrailingBackslash(dir);
}

bool IsPageEntry(std::u8string_view name) { return name != u8"." && name != u8".."; }

std::string WindowPagesFolder(const std::string& dataDir, int n) {
    return dataDir + "Window" + velfw::IntToStr(n) + "\\";
}

std::u8string WindowPagesFolder(const std::u8string& dataDir, int n) {
    // The ANSI overload with an empty base yields "Window<n>\". For n = 2 that is "Window2\",
    // appended to the UTF-8 base.
    return dataDir + velfw::BytesAsUtf8(WindowPagesFolder(std::string(), n));
}

std::string LastSeenShortcutPath(const std::string& desktopDir) { return desktopDir + "\\Last Seen on Velunor.url"; }

}  // namespace globals
