// Linked into every Windows test program: the report of a crash names the
// test that was running.
#include <gtest/gtest.h>

#include <string>

#include "CrashHandling.h"

namespace {

class RunningTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        testing_support::NoteRunningTest((std::string(test.test_suite_name()) + "." + test.name()).c_str());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { testing_support::NoteRunningTest(""); }
};

const bool g_listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTest);
    return true;
}();

}  // namespace
