// A file another program holds open with no sharing while the object lives
// (or until Release): nobody else can read, move or delete it meanwhile.
// Header-only: it drives the hold_file tool, whose path the test is given.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SaverProcess.h"
#include "WinHandles.h"
#include "WinePaths.h"

namespace testing_support {

class HeldFile {
public:
    // `tool`: the hold_file program (a Unix path); `path`: the file (ANSI).
    HeldFile(const char* tool, const std::string& path)
        : name_("VelunorHeld" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++count_)),
          held_(::CreateEventA(nullptr, TRUE, FALSE, (name_ + ".held").c_str())),
          release_(::CreateEventA(nullptr, TRUE, FALSE, (name_ + ".release").c_str())),
          holder_(std::make_unique<SaverProcess>(FromUnixPath(tool), name_ + " \"" + path + "\"")) {
        EXPECT_TRUE(holder_->Started()) << holder_->StartError();
        holding_ = holder_->Started() && ::WaitForSingleObject(held_.get(), 10000) == WAIT_OBJECT_0;
        EXPECT_TRUE(holding_) << "nobody holds " << path;
    }
    ~HeldFile() { Release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Holding() const { return holding_; }
    // Lets go of the file and waits until the holder has ended.
    void Release() {
        if (!holder_) return;
        ::SetEvent(release_.get());
        EXPECT_TRUE(holder_->WaitForExit(10000));
        holder_.reset();
        holding_ = false;
    }

private:
    static inline int count_ = 0;
    std::string name_;
    velfw::UniqueKernelHandle held_;
    velfw::UniqueKernelHandle release_;
    std::unique_ptr<SaverProcess> holder_;
    bool holding_ = false;
};

}  // namespace testing_support
