// The scope owners of Windows state: what each puts back or frees when its
// scope ends, also when the code inside it fails.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>

#include "WinHandles.h"

using namespace velfw;

namespace {

struct DcState {
    COLORREF text, back;
    int mode;
    bool operator==(const DcState&) const = default;
};

DcState StateOf(HDC dc) { return {::GetTextColor(dc), ::GetBkColor(dc), ::GetBkMode(dc)}; }

void SetState(HDC dc, const DcState& state) {
    ::SetTextColor(dc, state.text);
    ::SetBkColor(dc, state.back);
    ::SetBkMode(dc, state.mode);
}

}  // namespace

TEST(SavedDc, PutsTheColoursAndModeBackAlsoWhenTheDrawingFails) {
    const UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    // The three states differ in every field, so a restore to the wrong level would show.
    const DcState before{RGB(200, 0, 0), RGB(0, 0, 200), OPAQUE};
    const DcState outer{RGB(0, 200, 0), RGB(200, 200, 0), TRANSPARENT};
    const DcState inner{RGB(1, 2, 3), RGB(4, 5, 6), OPAQUE};
    // The same scopes run twice, ending normally and then by an exception.
    for (const bool fails : {false, true}) {
        SetState(dc.get(), before);
        try {
            const SavedDc saved(dc.get());
            SetState(dc.get(), outer);
            {
                const SavedDc nested(dc.get());
                SetState(dc.get(), inner);
            }
            // Saves nest like a stack: the inner scope restores the outer state, not the state
            // from before.
            EXPECT_EQ(StateOf(dc.get()), outer) << "a nested scope gives back the outer one's state";
            if (fails) throw std::runtime_error("drawing failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(StateOf(dc.get()), before) << (fails ? "unwound" : "ended");
    }
}

namespace {

// How often a moveable block is locked; -1 once it is freed.
int LockCount(HGLOBAL block) {
    const UINT flags = ::GlobalFlags(block);
    // A freed handle gives GMEM_INVALID_HANDLE; otherwise the low flag bits hold the lock count.
    return flags == GMEM_INVALID_HANDLE ? -1 : static_cast<int>(flags & GMEM_LOCKCOUNT);
}

}  // namespace

TEST(GlobalMemory, ABlockIsUnlockedAndFreedWhenItsScopeEndsOrUnwinds) {
    for (const bool fails : {false, true}) {
        HGLOBAL raw = nullptr;
        try {
            // The block is moveable because only moveable blocks keep a lock count.
            const UniqueGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, 16));
            ASSERT_TRUE(block);
            raw = block.get();
            {
                const LockedGlobal at(raw);
                ASSERT_TRUE(at);
                EXPECT_EQ(LockCount(raw), 1);
            }
            EXPECT_EQ(LockCount(raw), 0);
            // A lock is still held at the throw. Destruction runs in reverse, so it is unlocked
            // before the block is freed.
            const LockedGlobal at(raw);
            if (fails) throw std::runtime_error("filling failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(LockCount(raw), -1) << (fails ? "unwound" : "ended");
    }
}

TEST(GlobalMemory, AHandedOverBlockAndLockStayUntilTakenOver) {
    HGLOBAL raw = nullptr;
    void* at = nullptr;
    {
        UniqueGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, 16));
        ASSERT_TRUE(block);
        LockedGlobal locked(block.get());
        ASSERT_TRUE(locked);
        // Both release calls hand over ownership without unlocking or freeing, so the count stays
        // 1 after the scope ends.
        at = locked.release();
        raw = block.release();
    }
    EXPECT_EQ(LockCount(raw), 1);
    {
        const UniqueGlobalMemory block(raw);
        // The two-argument form adopts the existing lock and does not lock again, so the count
        // stays 1.
        const LockedGlobal taken(block.get(), at);
        EXPECT_EQ(taken.get(), at);
        EXPECT_EQ(LockCount(raw), 1);
    }
    // Reverse destruction order unlocks the block first and then frees it.
    EXPECT_EQ(LockCount(raw), -1) << "unlocked, then freed";
}
