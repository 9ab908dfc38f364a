// When files were last written, as tests set and read it: a save that
// writes a file again shows as a new write time, and another program that
// rewrites a file may put its old write time back.
#pragma once

#include <string>

namespace testing_support {

// Sets the file's write time to a day long past (1 January 2001).
bool SetWrittenLongAgo(const std::string& path);
bool WrittenLongAgo(const std::string& path);
// Another program writes `bytes` over the file, then puts back the write
// time the file had (as copy and sync tools keep write times).
bool RewriteKeepingItsTime(const std::string& path, const std::string& bytes);

}  // namespace testing_support
