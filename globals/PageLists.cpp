// Page lists (folders of Internet Shortcut files) and the shortcuts
// themselves: written through the system's private-profile functions, read by
// their rules.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "Globals.h"
#include "PageListRules.h"
#include "ShortcutFileRules.h"
#include "SysUtils.h"
#include "WideText.h"
#include "WinHandles.h"

namespace globals {

namespace {

// A shortcut is a few dozen bytes; a larger file in a page folder is no
// shortcut the system wrote, and only its start is looked at.
constexpr DWORD kMostShortcutBytes = 1u << 20;

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// The file's text as the profile functions decode it.
std::wstring ProfileText(const std::string& bytes) {
    const ProfileBytes kind = ProfileBytesOf(bytes);
    const std::string text = bytes.substr(kind.MarkLength);
    switch (kind.Encoding) {
        case ProfileEncoding::Utf8: return velfw::Utf8ToWide(velfw::BytesAsUtf8(text));
        case ProfileEncoding::Utf16LittleEndian: return Utf16Units(text, false);
        case ProfileEncoding::Utf16BigEndian: return Utf16Units(text, true);
        case ProfileEncoding::Ansi: break;
    }
    return velfw::AnsiToWide(text);
}

}  // namespace

// The file is opened and read here, not through the profile functions: they
// give their default alike for a file that holds no address and for one they
// could not open (another program holding it, say), and they cannot reach a
// path past the system's old limit.
bool ReadShortcutUrl(const std::wstring& fileName, std::string& url) {
    try {
        const std::wstring path = velfw::ExtendedLengthPath(fileName);
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            if (!IsMissing(::GetLastError())) return false;
            url.clear();
            return true;
        }
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            url.clear();
            return true;
        }
        velfw::UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            if (!IsMissing(::GetLastError())) return false;
            url.clear();  // gone since it was looked at
            return true;
        }
        LARGE_INTEGER size = {};
        if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return false;
        std::string bytes(static_cast<size_t>(std::min<LONGLONG>(size.QuadPart, kMostShortcutBytes)), '\0');
        DWORD read = 0;
        if (!bytes.empty() && !::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
            return false;
        bytes.resize(read);
        const std::optional<std::wstring> value =
            ProfileValue(ProfileText(bytes), velfw::AnsiToWide(ShortcutSection), velfw::AnsiToWide(ShortcutKey));
        url = value ? velfw::WideToAnsi(value->data(), value->size()) : std::string();
        return true;
    } catch (...) {
        // Out of memory for the file: the read failed, the caller leaves the page out.
        return false;
    }
}

bool ReadShortcutUrl(const std::string& fileName, std::string& url) {
    return ReadShortcutUrl(velfw::AnsiToWide(fileName), url);
}

bool WriteShortcutUrl(const std::string& fileName, const std::string& url) {
    return ::WritePrivateProfileStringA(ShortcutSection, ShortcutKey, url.c_str(), fileName.c_str()) != FALSE;
}

bool SaveLastSeenShortcut(const std::string& url) { return WriteShortcutUrl(LastSeenShortcutPath(DesktopDir), url); }

bool LoadPageList(velfw::TStringList& list, const std::string& folder) {
    list.Clear();
    const std::optional<std::string> dir = PageListFolder(folder);
    if (!dir || !DirectoryExists(*dir)) return false;
    // Listed and read by their wide names: a page named in a script the ANSI
    // code page lacks would otherwise read as "???.url", a file that is not there.
    const std::wstring wideDir = velfw::AnsiToWide(*dir);
    WIN32_FIND_DATAW entry = {};
    velfw::UniqueFindHandle find(::FindFirstFileW((wideDir + L"*.*").c_str(), &entry));
    if (!find) return false;
    bool result = false;
    do {
        const std::wstring name = entry.cFileName;
        if (!IsPageEntry(velfw::WideToUtf8(name))) continue;
        std::string url;
        if (ReadShortcutUrl(wideDir + name, url)) {
            list.Add(url);
            result = true;
        }
    } while (::FindNextFileW(find.get(), &entry));
    return result;
}

bool LoadWindowPages(int n) {
    if (n < 1 || n > 3) return false;
    return LoadPageList(PageLists[static_cast<size_t>(n)], WindowPagesFolder(DataDir, n));
}

}  // namespace globals
