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
// shortcut the system wrote, and only its start is looked at (its digest
// still covers all of it).
constexpr size_t kMostShortcutBytes = 1u << 20;
constexpr DWORD kReadPiece = 64 * 1024;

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

// The start of an open file (up to kMostShortcutBytes) and the digest of all
// of it; false when a read fails.
bool ReadStart(HANDLE file, std::string& start, uint64_t& digest) {
    start.clear();
    digest = kEmptyDigest;
    std::string piece(kReadPiece, '\0');
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file, piece.data(), kReadPiece, &read, nullptr)) return false;
        if (read == 0) return true;
        const std::string_view got(piece.data(), read);
        digest = ContentDigest(got, digest);
        if (start.size() < kMostShortcutBytes) start += got.substr(0, kMostShortcutBytes - start.size());
    }
}

}  // namespace

// The file is opened and read here, not through the profile functions: they
// give their default alike for a file that holds no address and for one they
// could not open (another program holding it, say), they cannot reach a path
// past the system's old limit, and they read no UTF-7 section.
bool ReadShortcutUrl(const std::wstring& fileName, std::wstring& url, uint64_t* digest) {
    // A missing file or a folder holds no address, and no bytes.
    const auto NoAddress = [&] {
        url.clear();
        if (digest) *digest = kEmptyDigest;
        return true;
    };
    try {
        const std::wstring path = velfw::ExtendedLengthPath(fileName);
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return IsMissing(::GetLastError()) && NoAddress();
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return NoAddress();
        velfw::UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return IsMissing(::GetLastError()) && NoAddress();  // gone since it was looked at
        std::string bytes;
        uint64_t read = kEmptyDigest;
        if (!ReadStart(file.get(), bytes, read)) return false;
        url = ShortcutAddress(ProfileText(bytes)).value_or(std::wstring());
        if (digest) *digest = read;
        return true;
    } catch (...) {
        // Out of memory for the file: the read failed, the caller leaves the page out.
        return false;
    }
}

bool ReadShortcutUrl(const std::string& fileName, std::wstring& url) {
    return ReadShortcutUrl(velfw::AnsiToWide(fileName), url);
}

std::string NewShortcutBytes(const std::wstring& url) {
    const std::string ansi = velfw::WideToAnsi(url.data(), url.size());
    if (velfw::AnsiCanSpell(url)) return ShortcutFileText(ansi, std::nullopt);
    return ShortcutFileText(ansi, Utf7Encoded(url));
}

bool WriteShortcutUrl(const std::string& fileName, const std::wstring& url) {
    const std::string ansi = ProfileValueText(velfw::WideToAnsi(url.data(), url.size()));
    if (!::WritePrivateProfileStringA(ShortcutSection, ShortcutKey, ansi.c_str(), fileName.c_str())) return false;
    if (!velfw::AnsiCanSpell(url))
        return ::WritePrivateProfileStringA(ShortcutWideSection, ShortcutKey, Utf7Encoded(url).c_str(),
                                            fileName.c_str()) != FALSE;
    // An address the code page spells needs no UTF-7 section, and one left
    // from an earlier address would be read in its place.
    std::wstring read;
    if (!ReadShortcutUrl(velfw::AnsiToWide(fileName), read)) return false;
    if (read == url) return true;
    return ::WritePrivateProfileStringA(ShortcutWideSection, ShortcutKey, nullptr, fileName.c_str()) != FALSE;
}

bool SaveLastSeenShortcut(const std::wstring& url) { return WriteShortcutUrl(LastSeenShortcutPath(DesktopDir), url); }

bool LoadPageList(PageList& list, const std::string& folder) {
    list.clear();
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
        std::wstring url;
        if (ReadShortcutUrl(wideDir + name, url)) {
            list.push_back(url);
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
