/*
 * Checks two tray icon rules. The first is the tooltip taken from a hint: the text before the
 * first '|', cut to 63 characters. The second is the list of events each tray callback message
 * fires. A TrayClicked value, kept across the messages of one sequence, records presses per button
 * and decides whether a release also fires a click.
 */
#include <gtest/gtest.h>

#include "TrayIconRules.h"

namespace {

using namespace kx;

// Only the part before the first bar counts, even when more bars follow. A bar at the start gives
// an empty tip, and the 63-character cut applies after the split.
TEST(TrayTip, ShortHintCutToTheTipRoom) {
    const std::string seventy(70, 'x');
    struct Case {
        std::string hint, tip;
    } cases[] = {
        {"", ""},
        {"Velunor", "Velunor"},
        {seventy, std::string(63, 'x')},
        {std::string(63, 'y'), std::string(63, 'y')},
        {"Short|" + seventy, "Short"},
        {"|long part", ""},
        {"a|b|c", "a"},
        {seventy + "|b", std::string(63, 'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(TrayTip(c.hint), c.tip) << c.hint;
}

// Indexes the two name tables by enum value, so their order must follow TrayEventKind and the
// button enum. Moves and double-click events print no button, and a press flagged as part of a
// double click gets a trailing "2".
std::string Describe(const std::vector<TrayEvent>& events) {
    std::string out;
    for (const TrayEvent& e : events) {
        static const char* kinds[] = {"Move", "Down", "Click", "Up", "Dbl"};
        static const char* buttons[] = {"L", "R", "M"};
        out += kinds[static_cast<int>(e.kind)];
        if (e.kind != TrayEventKind::MouseMove && e.kind != TrayEventKind::DblClick)
            out += buttons[static_cast<int>(e.button)];
        if (e.doubleClick) out += "2";
        out += " ";
    }
    return out;
}

// A sequence of callbacks from a fresh icon and the events each one fires.
TEST(TrayCallbackEvents, ClicksFollowThePressesThatReachedTheIcon) {
    // A double click's second release fires no click, and the right and middle buttons fire no Dbl
    // event. Middle presses never click, and messages the rules do not know fire nothing.
    struct Case {
        const char* what;
        std::vector<uint32_t> messages;
        std::string events;
    } cases[] = {
        {"left click", {kLButtonDown, kLButtonUp}, "DownL ClickL UpL "},
        {"left double click",
         {kLButtonDown, kLButtonUp, kLButtonDblClk, kLButtonUp},
         "DownL ClickL UpL Dbl DownL2 UpL "},
        {"right click", {kRButtonDown, kRButtonUp}, "DownR ClickR UpR "},
        {"right double click", {kRButtonDown, kRButtonUp, kRButtonDblClk, kRButtonUp}, "DownR ClickR UpR DownR2 UpR "},
        {"middle click never clicks", {kMButtonDown, kMButtonUp, kMButtonDblClk}, "DownM UpM DownM2 "},
        {"release without a press", {kLButtonUp, kRButtonUp}, "UpL UpR "},
        {"presses are per button", {kLButtonDown, kRButtonUp, kLButtonUp}, "DownL UpR ClickL UpL "},
        {"move and unknown", {kMouseMove, 0x020A, 0}, "Move "},
    };
    for (const Case& c : cases) {
        // A fresh record per case, shared by all of that case's messages, so a press seen earlier
        // decides the later release.
        TrayClicked clicked;
        std::vector<TrayEvent> all;
        for (uint32_t m : c.messages) {
            auto events = TrayCallbackEvents(m, clicked);
            all.insert(all.end(), events.begin(), events.end());
        }
        EXPECT_EQ(Describe(all), c.events) << c.what;
    }
}

}  // namespace
