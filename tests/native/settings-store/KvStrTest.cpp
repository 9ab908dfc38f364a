/*
 * Checks that FillPlaceholder fills only the first %d or %s, leaving every other percent sequence
 * as written.
 */
#include <gtest/gtest.h>

#include "KvStr.h"

using namespace kv;

TEST(MessageText, PlaceholderFilledOnceAndFormatsNeverInterpreted) {
    EXPECT_EQ(FillPlaceholder("String not found: %d", "7"), "String not found: 7");
    EXPECT_EQ(FillPlaceholder("%s and %s", "a"), "a and %s");
    EXPECT_EQ(FillPlaceholder("100%% %n %x", "a"), "100%% %n %x");
    EXPECT_EQ(FillPlaceholder("ends in %", "a"), "ends in %");
}
