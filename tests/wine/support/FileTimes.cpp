/*
 * Sets, compares and restores a file's last write time with the Win32 file-time calls, measured
 * against the one fixed time in kLongAgo.
 */
#include "FileTimes.h"

#include <windows.h>

#include "WinHandles.h"
#include "WinePaths.h"

namespace testing_support {

namespace {

const FILETIME kLongAgo = {0xc89dc000u, 0x01c07385u};  // 1 January 2001

bool SetWriteTime(const std::string& path, const FILETIME& time) {
    // OPEN_EXISTING makes a missing file fail instead of being created, and the null creation and
    // access times below leave those two times unchanged.
    velfw::UniqueFileHandle file(
        ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    return file && ::SetFileTime(file.get(), nullptr, nullptr, &time);
}

}  // namespace

bool SetWrittenLongAgo(const std::string& path) { return SetWriteTime(path, kLongAgo); }

bool WrittenLongAgo(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    return ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) &&
           ::CompareFileTime(&data.ftLastWriteTime, &kLongAgo) == 0;
}

bool RewriteKeepingItsTime(const std::string& path, const std::string& bytes) {
    WIN32_FILE_ATTRIBUTE_DATA before = {};
    // The time is read before the write. Each step short-circuits, so a failed write leaves the
    // file's time as the write left it.
    return ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &before) && WriteFileBytes(path, bytes) &&
           SetWriteTime(path, before.ftLastWriteTime);
}

}  // namespace testing_support
