/*
 * Checks three scope guards on both ways a scope can end, by reaching its end or by unwinding from
 * an exception. ScopeExit runs its step once, ScopedValue puts a variable back as it was, and
 * UpdateBracket pairs BeginUpdate with EndUpdate on a list. Each test checks the state after the
 * catch.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Classes.h"
#include "ScopeGuards.h"

using namespace velfw;

TEST(ScopeGuards, TheExitStepRunsOnceWhetherTheScopeEndsOrUnwinds) {
    for (const bool fails : {false, true}) {
        int runs = 0;
        try {
            const ScopeExit count([&runs] { ++runs; });
            if (fails) throw std::runtime_error("step failed");
            EXPECT_EQ(runs, 0) << "not before the scope ends";
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(runs, 1) << (fails ? "unwound" : "ended");
    }
}

TEST(ScopeGuards, AScopedValueIsPutBackAsItWasAlsoWhenNested) {
    bool busy = false;
    try {
        // With two arguments, ScopedValue saves the old value and sets the new one. The inner
        // guard saved true, so leaving it restores true rather than false.
        const ScopedValue outer(busy, true);
        EXPECT_TRUE(busy);
        {
            const ScopedValue inner(busy, true);
            EXPECT_TRUE(busy);
        }
        EXPECT_TRUE(busy) << "the inner scope leaves the outer one's value";
        throw std::runtime_error("handler failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(busy);

    // Kept only: the value changed inside comes back.
    std::string mode = "left to right";
    {
        // With one argument, ScopedValue only saves and later restores.
        const ScopedValue keep(mode);
        mode = "right to left";
    }
    EXPECT_EQ(mode, "left to right");
}

TEST(ScopeGuards, AnUpdateBracketTellsOfItsChangesOnceAlsoWhenAChangeFails) {
    for (const bool fails : {false, true}) {
        TStringList list;
        int told = 0;
        // Nested brackets hold notifications until the outermost ends, so the two adds are told
        // once.
        list.OnChange = [&told](TStringList&) { ++told; };
        try {
            const UpdateBracket update(list);
            list.Add("one");
            {
                const UpdateBracket nested(list);
                list.Add("two");
            }
            EXPECT_EQ(told, 0) << "the outer bracket still holds the update";
            if (fails) throw std::runtime_error("change failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(list.UpdateCount(), 0) << (fails ? "unwound" : "ended");
        EXPECT_EQ(told, 1) << (fails ? "unwound" : "ended");
        list.Add("three");
        EXPECT_EQ(told, 2) << "a change after the bracket is told at once";
    }
}

namespace {

// A list whose end of an update raises, as a change handler may.
struct FailingEndList {
    int begun = 0, ended = 0;
    void BeginUpdate() { ++begun; }
    void EndUpdate() {
        ++ended;
        throw std::logic_error("change handler failed");
    }
};

}  // namespace

TEST(ScopeGuards, AnUpdateEndThatFailsRaisesUnlessAFailureIsUnwinding) {
    FailingEndList list;
    // With no exception in flight, the logic_error from EndUpdate leaves the bracket.
    EXPECT_THROW({ const UpdateBracket update(list); }, std::logic_error);
    EXPECT_EQ(list.ended, 1);
    // While runtime_error unwinds, the bracket keeps the error from EndUpdate from escaping its
    // destructor, which would end the program. The original exception arrives instead.
    EXPECT_THROW(
        {
            const UpdateBracket update(list);
            throw std::runtime_error("change failed");
        },
        std::runtime_error);
    // Each bracket ended exactly once, although every EndUpdate threw.
    EXPECT_EQ(list.begun, 2);
    EXPECT_EQ(list.ended, 2);
}
