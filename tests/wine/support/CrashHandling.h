// The crash handling every program of the tests carries (CrashHandling.cpp,
// linked as an object: it installs itself before main).
#pragma once

namespace testing_support {

// Named in the report of a crash from now on; "" for none.
void NoteRunningTest(const char* name);

}  // namespace testing_support
