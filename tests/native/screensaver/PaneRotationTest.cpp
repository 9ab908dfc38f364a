/*
 * Drives PaneRotation, the rules that move each pane through its page list, using a fake host with
 * a settable clock. FakeHost stands in for the form: it reports ready and body states and records
 * every navigation, last-seen save, browser creation, scroll and log line. It can also be made to
 * fail at each step. Rig owns the host, the display settings and the pane records. It starts a
 * pane with SetNewURL and imitates a 30 ms timer, calling SetupBrowser when a scripted page
 * completes and then Tick. Tests either run the rig or call CheckChangeUrl, SetupBrowser and
 * CheckScroll at chosen clock values.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "PaneRotation.h"
#include "SysUtils.h"
#include "UnicodeText.h"

using namespace saver;

namespace {

// Addresses as the fake records them: in UTF-8, so that a test compares them
// with its own texts.
std::string Spelled(const std::wstring& address) { return velfw::Utf8Bytes(velfw::WideToUtf8(address)); }
// The inverse of Spelled, turning test text into the wide address the rules take.
std::wstring Address(const std::string& utf8) { return velfw::Utf8ToWide(velfw::BytesAsUtf8(utf8)); }

// The form as the rules see it: a fake clock, scripted browsers, and a
// record of what was asked.
class FakeHost : public IPaneHost {
public:
    // TickCount returns this value, and tests move time by setting it.
    uint32_t now = 0;
    // Indexed by pane number 1 to 3, with slot 0 unused; CreateBrowser resets an entry to 1, and
    // tests set kReadyStateComplete to make a page complete.
    std::array<long, 4> ready{};
    std::array<BodyState, 4> body{BodyState::Scrollable, BodyState::Scrollable, BodyState::Scrollable,
                                  BodyState::Scrollable};
    // BodyTallerThanPane gives this one answer for every pane.
    bool taller = true;
    // Each flag makes its matching call throw, or in CreateBrowser's case return false.
    bool failCreate = false, failNavigate = false, failScroll = false, failStats = false, failReady = false;
    std::string stats = "C:\\Velunor\\Velunor Stats.html";
    std::array<std::vector<std::string>, 4> shown;  // addresses each pane navigated to
    std::vector<std::string> lastSeen;
    std::vector<std::string> log;
    // Per-pane counts of browser creations, scrolls and body fetches.
    std::array<int, 4> creates{}, scrolls{}, fetches{};
    // The sum of all steps scrolled in each pane.
    std::array<int32_t, 4> scrolledBy{};

    uint32_t TickCount() override { return now; }
    long ReadyState(int n) override {
        // Throwing here is how a test makes the scroll check fail outright.
        if (failReady) throw std::runtime_error("The browser is gone");
        return ready[n];
    }
    BodyState FetchBody(int n, std::string& failure) override {
        ++fetches[n];
        // The failure text is set only for Failed, and it shows up in the logged line.
        if (body[n] == BodyState::Failed) failure = "The document has no body";
        return body[n];
    }
    bool BodyTallerThanPane(int) override { return taller; }
    void ScrollBodyBy(int n, int32_t step) override {
        if (failScroll) throw std::runtime_error("Access is denied");
        ++scrolls[n];
        scrolledBy[n] += step;
    }
    // Gives the last address navigated to, or empty text before any navigation.
    std::string LocationURL(int n) override { return shown[n].empty() ? "" : shown[n].back(); }
    bool CreateBrowser(int n) override {
        if (failCreate) return false;
        ++creates[n];
        // A new browser starts at ready state 1, so its page completes only when a test or the rig
        // says so.
        ready[n] = 1;
        return true;
    }
    void Navigate(int n, const std::wstring& address) override {
        if (failNavigate) throw std::runtime_error("Navigation refused");
        // Recorded only when navigation does not throw, so a failed navigation adds nothing to
        // shown.
        shown[n].push_back(Spelled(address));
    }
    void SaveLastSeen(const std::wstring& address) override { lastSeen.push_back(Spelled(address)); }
    std::wstring StatsPage() override {
        if (failStats) throw std::runtime_error("no template");
        // Clearing stats gives an empty address, which the rotation skips on its way to the blank
        // pages.
        return Address(stats);
    }
    std::wstring BlankPage(int which) override {
        // The blanking tests expect blank1 and blank2 to alternate.
        return Address("C:\\Velunor\\blank" + std::to_string(which) + ".htm");
    }
    // Each logged line is prefixed with W and the pane number, as the expected logs spell it.
    void Log(int n, const std::string& line) override { log.push_back("W" + std::to_string(n) + " " + line); }
};

const std::string kStats = "C:\\Velunor\\Velunor Stats.html";
const std::string kBlank1 = "C:\\Velunor\\blank1.htm";
const std::string kBlank2 = "C:\\Velunor\\blank2.htm";

// Panes driven tick by tick, 30 ms apart, as the saver's timer does. A pane
// with a completion delay completes each page that long after navigating.
struct Rig {
    FakeHost host;
    globals::TDisplaySettings settings;
    // Tests change this after the rig is built, and both the logged times and the minutes limit
    // count from the new value.
    uint32_t startTicks = 0;
    // Members are built in declaration order, so host, settings and startTicks exist before
    // rotation is given them.
    PaneRotation rotation{host, settings, startTicks};
    std::array<PaneRecord, 4> panes{};
    std::array<std::vector<std::wstring>, 4> lists;
    // Milliseconds after navigating at which a pane's page completes on its own; -1 means it never
    // does.
    std::array<int, 4> completeAfter{-1, -1, -1, -1};
    // How many of a pane's navigations have completed, so that each navigation completes only
    // once.
    std::array<size_t, 4> completedCount{};

    Rig() {
        // Defaults: durations off, 10 s per page, a 30-minute limit, and a scroll of 1 every 15
        // ms.
        settings.UseDurations = false;
        settings.PageSeconds = 10;
        settings.MaxMinutes = 30;
        settings.ScrollInterval = 15;
        settings.ScrollStep = 1;
        settings.ScrollEnabled = true;
    }
    void Start(int n, std::vector<std::string> pages, int maxCycles = 3) {
        for (auto& p : pages) lists[n].push_back(Address(p));
        PaneRecord& p = panes[n];
        p.InUse = true;
        // Without durations the cycle count is -1.
        p.CyclesLeft = settings.UseDurations ? maxCycles : -1;
        p.urlsIndex = 0;
        // Navigates the pane to the first page of its list.
        rotation.SetNewURL(n, p, lists[n][0]);
    }
    void Tick() {
        for (int n = 1; n <= 3; ++n) {
            PaneRecord& p = panes[n];
            if (!p.InUse) continue;
            // A page completes once per navigation, and only while the pane is still waiting for
            // it and the delay since WaitForURL has passed.
            if (completeAfter[n] >= 0 && completedCount[n] < host.shown[n].size() && p.WaitForURLTimeOut &&
                TicksSince(p.WaitForURL, host.now) >= static_cast<uint32_t>(completeAfter[n])) {
                completedCount[n] = host.shown[n].size();
                // The complete state is set before SetupBrowser, as it would be when a browser
                // reports completion.
                host.ready[n] = kReadyStateComplete;
                rotation.SetupBrowser(n, p);
            }
            // Tick runs after the completion, so the same tick already sees the page ready.
            rotation.Tick(n, p, lists[n]);
        }
    }
    // Ticks every 30 ms until `ms` have passed.
    void Run(uint32_t ms) {
        const uint32_t end = host.now + ms;
        // The second test ends the loop once now passes end, where TicksSince wraps to a huge
        // value; the first leaves any remainder under 30 ms untaken. For example, Run(45) ticks
        // once and stops with 15 ms left.
        while (TicksSince(host.now, end) >= 30 && TicksSince(host.now, end) < 0x80000000u) {
            host.now += 30;
            Tick();
        }
    }
    size_t Shown(int n) const { return host.shown[n].size(); }
};

std::vector<std::string> Take(const std::vector<std::string>& v, size_t n) {
    // Clamps n to the vector's size, so asking for more than was recorded is harmless.
    return std::vector<std::string>(v.begin(), v.begin() + static_cast<long>(std::min(n, v.size())));
}

}  // namespace

TEST(PaneRotation, PageThatNeverCompletesIsGivenUpAfterTwentySeconds) {
    Rig rig;
    rig.host.now = 1000;
    rig.Start(2, {"a", "b"});
    PaneRecord& p = rig.panes[2];
    rig.host.now = 1000 + 20000;
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_EQ(rig.Shown(2), 1u) << "exactly 20 s is not yet more than the limit";
    rig.host.now = 1000 + 20001;
    // The limit is strictly more than 20000 ms since navigating, so 20001 moves the pane on to b.
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    ASSERT_EQ(rig.Shown(2), 2u);
    EXPECT_EQ(rig.host.shown[2][1], "b");
    EXPECT_EQ(p.urlsIndex, 1);
    EXPECT_TRUE(p.WaitForURLTimeOut);
    // The new navigation restarts the wait at the current tick.
    EXPECT_EQ(p.WaitForURL, 21001u);
}

TEST(PaneRotation, CompletedPageStaysItsSecondsAndFramesRestartThem) {
    Rig rig;
    rig.Start(2, {"a", "b"});
    PaneRecord& p = rig.panes[2];
    rig.host.now = 19000;  // completes 19 s after navigating
    rig.rotation.SetupBrowser(2, p);
    EXPECT_TRUE(p.urlsReady);
    EXPECT_FALSE(p.WaitForURLTimeOut);
    rig.host.now = 29000;
    // 29000 - 19000 is exactly the 10 s page time, and the page time must be exceeded.
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_EQ(rig.Shown(2), 1u);
    rig.host.now = 25000;  // a frame completes later
    rig.rotation.SetupBrowser(2, p);
    rig.host.now = 29001;
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_EQ(rig.Shown(2), 1u) << "the frame restarted the page time";
    // 25000 + 10000 = 35000, so 29001 is still inside the restarted page time and 35001 is past
    // it.
    rig.host.now = 35001;
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_EQ(rig.Shown(2), 2u);
    EXPECT_EQ(rig.host.log.front(), "W2 Doc Complete");
}

TEST(PaneRotation, PaneOneShowsStatisticsAfterEachPassOthersStartAgain) {
    Rig rig;
    rig.completeAfter = {-1, 500, 500, 500};
    rig.Start(1, {"a", "b", "c"});
    rig.Start(2, {"d", "e", "f"});
    rig.Start(3, {"g"});
    // Each page takes 500 ms to complete and is then shown for its 10 s, so 99 s hold nine or ten
    // pages per pane.
    rig.Run(9 * 11000);
    EXPECT_EQ(Take(rig.host.shown[1], 8), (std::vector<std::string>{"a", "b", "c", kStats, "a", "b", "c", kStats}));
    EXPECT_EQ(Take(rig.host.shown[2], 7), (std::vector<std::string>{"d", "e", "f", "d", "e", "f", "d"}));
    // A one-page list reloads the page in a fresh browser each time.
    EXPECT_EQ(Take(rig.host.shown[3], 3), (std::vector<std::string>{"g", "g", "g"}));
    EXPECT_EQ(rig.host.creates[3], static_cast<int>(rig.Shown(3)));
    // Without durations the cycle count stays -1, and the pane is never blanked.
    EXPECT_EQ(rig.panes[1].CyclesLeft, -1);
    EXPECT_FALSE(rig.panes[1].HasBeenBlanked);
    // A page is replaced about 10 s after completing, each in a fresh browser.
    EXPECT_GE(rig.Shown(2), 9u);
    EXPECT_LE(rig.Shown(2), 10u);
}

TEST(PaneRotation, LastSeenShortcutFollowsPaneOneOnly) {
    Rig rig;
    rig.completeAfter = {-1, 100, 100, -1};
    rig.Start(1, {"a"});
    rig.Start(2, {"d"});
    rig.Run(3 * 10200);
    // Only pane 1 saves last seen, and it saves each page it navigates to, the statistics page
    // included; pane 2's page never appears.
    EXPECT_EQ(rig.host.lastSeen, rig.host.shown[1]);
    EXPECT_EQ(Take(rig.host.lastSeen, 3), (std::vector<std::string>{"a", kStats, "a"}));
}

TEST(PaneRotation, BlankingAfterTheSetPasses) {
    Rig rig;
    rig.settings.UseDurations = true;
    rig.completeAfter = {-1, 100, 100, -1};
    rig.Start(1, {"a", "b"}, 1);
    rig.Start(2, {"d"}, 1);
    // Each list runs one pass; the statistics page follows it, and then blank pages 1 and 2
    // alternate.
    rig.Run(8 * 10200);
    EXPECT_EQ(Take(rig.host.shown[1], 6), (std::vector<std::string>{"a", "b", kStats, kBlank1, kBlank2, kBlank1}));
    EXPECT_EQ(Take(rig.host.shown[2], 5), (std::vector<std::string>{"d", kStats, kBlank1, kBlank2, kBlank1}));
    EXPECT_TRUE(rig.panes[1].HasBeenBlanked);
    EXPECT_TRUE(rig.panes[1].StatsShown);
}

TEST(PaneRotation, StatisticsAfterEachPassAndOnceAtBlanking) {
    Rig rig;
    rig.settings.UseDurations = true;
    rig.completeAfter = {-1, 100, -1, -1};
    rig.Start(1, {"a"}, 3);
    // Three passes of a one-page list: the statistics page follows each pass, and after the last
    // one the blank pages start with no extra statistics page.
    rig.Run(9 * 10200);
    EXPECT_EQ(Take(rig.host.shown[1], 8),
              (std::vector<std::string>{"a", kStats, "a", kStats, "a", kStats, kBlank1, kBlank2}));
}

TEST(PaneRotation, BlankedPagesIgnoreTheNavigationLimit) {
    Rig rig;
    rig.settings.UseDurations = true;
    rig.settings.PageSeconds = 30;  // longer than the 20 s limit; blank pages never complete here
    rig.Start(2, {"d"}, 1);
    rig.rotation.SetupBrowser(2, rig.panes[2]);  // "d" completes at once
    // The 30 s of d run out at the first tick past 30000, which brings in the statistics page.
    rig.Run(30030);
    ASSERT_EQ(Take(rig.host.shown[2], 2), (std::vector<std::string>{"d", kStats}));
    // The statistics page never completes, yet it is not given up at 20 s; 25 s after it arrived,
    // its 30 s are not over.
    rig.Run(25000);
    EXPECT_EQ(rig.Shown(2), 2u) << "a blanked pane waits its page time, not 20 s";
    // 31 s after the statistics page arrived its page time is over, and the first blank page
    // comes.
    rig.Run(6000);
    EXPECT_EQ(rig.Shown(2), 3u);
}

TEST(PaneRotation, MinutesLimitBlanksOnlyAfterAPass) {
    Rig rig;
    rig.settings.UseDurations = true;
    rig.settings.MaxMinutes = 10;
    rig.completeAfter = {-1, 100, 100, -1};
    std::vector<std::string> longList;
    for (int i = 0; i < 70; ++i) longList.push_back("p" + std::to_string(i));  // about 12 minutes a pass
    rig.Start(1, longList, 15);
    rig.Start(2, {"d", "e"}, 15);
    // After 11 minutes pane 2 has gone through its two-page list many times and is blanked, while
    // pane 1 is still in its first pass.
    rig.Run(11 * kMinuteMs);
    EXPECT_FALSE(rig.panes[1].HasBeenBlanked) << "a pane that has not finished a pass is never blanked";
    EXPECT_TRUE(rig.panes[2].HasBeenBlanked);
    // Pane 2 was blanked at the first tick after 10 minutes, in the middle of a page.
    rig.Run(2 * kMinuteMs);
    EXPECT_TRUE(rig.panes[1].FinishedOneCycle);
    EXPECT_TRUE(rig.panes[1].HasBeenBlanked);
}

TEST(PaneRotation, MinutesLimitStrikesInTheMiddleOfAPage) {
    Rig rig;
    rig.settings.UseDurations = true;
    rig.settings.MaxMinutes = 10;
    rig.Start(2, {"d"});
    PaneRecord& p = rig.panes[2];
    // With a pass marked as done, only the minutes limit stands between the pane and blanking.
    p.FinishedOneCycle = true;
    rig.host.now = 10 * kMinuteMs - 1;
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_FALSE(p.HasBeenBlanked);
    // Unlike the strict 20 s page limit, the minutes limit strikes when it is exactly reached, 10
    // minutes after startTicks 0.
    rig.host.now = 10 * kMinuteMs;
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_TRUE(p.HasBeenBlanked);
    EXPECT_EQ(rig.host.shown[2].back(), kStats);
    // Blanking goes through the statistics page first and moves the index past the one-page list.
    EXPECT_EQ(p.urlsIndex, 1);
}

TEST(PaneRotation, TickCountWrap) {
    Rig rig;
    rig.startTicks = 0xFFFF0000u;
    rig.host.now = 0xFFFFF000u;
    rig.Start(2, {"a", "b"});
    PaneRecord& p = rig.panes[2];
    rig.host.now = 0xFFFFF000u + 20000u;  // wrapped past zero
    ASSERT_LT(rig.host.now, 0xFFFFF000u);
    // Elapsed time is an unsigned difference, so 20000 ms across the wrap is still not over and
    // 20001 is.
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_EQ(rig.Shown(2), 1u);
    rig.host.now += 1;
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_EQ(rig.Shown(2), 2u);

    // Page time across the wrap.
    rig.host.now = 0xFFFFFFF0u;
    // SetupBrowser marks completion here, and the 10 s page time counts from it across the wrap.
    rig.rotation.SetupBrowser(2, p);
    rig.host.now = 0xFFFFFFF0u + 10000u;
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_EQ(rig.Shown(2), 2u);
    rig.host.now += 1;
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_EQ(rig.Shown(2), 3u);

    // Minutes since the start across the wrap.
    rig.settings.UseDurations = true;
    rig.settings.MaxMinutes = 1;
    p.FinishedOneCycle = true;
    rig.rotation.SetupBrowser(2, p);
    // startTicks 0xFFFF0000 plus one minute lands past the wrap, and the limit strikes exactly
    // there.
    rig.host.now = 0xFFFF0000u + kMinuteMs - 1;
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_FALSE(p.HasBeenBlanked);
    rig.host.now += 1;
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_TRUE(p.HasBeenBlanked);
}

TEST(PaneRotation, ZeroPageTimeMovesOnAtTheNextTick) {
    Rig rig;
    rig.settings.PageSeconds = 0;
    rig.settings.UseDurations = true;
    // A delay of 0 completes the page at the first tick after each navigation.
    rig.completeAfter = {-1, -1, 0, -1};
    rig.Start(2, {"a", "b"}, 1);
    rig.Run(30);  // completes at this tick...
    EXPECT_EQ(rig.Shown(2), 1u);
    rig.Run(30);  // ...and is replaced at the next
    EXPECT_EQ(rig.Shown(2), 2u);
    rig.Run(30 * 3);  // b completes and goes, the statistics page comes and completes
    ASSERT_EQ(rig.host.shown[2].back(), kStats);
    // From here on no page completes, which shows that blank pages do not wait for completion.
    rig.completeAfter[2] = -1;
    const size_t before = rig.Shown(2);
    rig.Run(30 * 4);  // blank pages follow each other at every tick
    EXPECT_EQ(rig.Shown(2), before + 4);
    EXPECT_TRUE(rig.panes[2].HasBeenBlanked);
}

TEST(PaneRotation, ScrollsByTheStepOnlyWhenCompleteAndDue) {
    Rig rig;
    rig.settings.ScrollStep = 3;
    rig.Start(2, {"a"});
    PaneRecord& p = rig.panes[2];
    p.LastScrollTick = 1000;
    rig.host.now = 2000;
    rig.host.ready[2] = 3;  // interactive: not yet
    rig.rotation.CheckScroll(2, p);
    // The page is not complete, so the body is not even fetched.
    EXPECT_EQ(rig.host.fetches[2], 0);
    rig.host.ready[2] = kReadyStateComplete;
    rig.host.now = 1015;
    rig.rotation.CheckScroll(2, p);
    EXPECT_EQ(rig.host.scrolls[2], 0) << "15 ms is not more than the interval";
    rig.host.now = 1016;
    rig.rotation.CheckScroll(2, p);
    EXPECT_EQ(rig.host.scrolls[2], 1);
    EXPECT_EQ(rig.host.scrolledBy[2], 3);
    // CurrentStep holds the total scrolled so far.
    EXPECT_EQ(p.CurrentStep, 3);
    EXPECT_EQ(p.LastScrollTick, 1016u);
    EXPECT_TRUE(p.urlsReady) << "a body found by scrolling marks the page ready";
    rig.host.now = 1020;
    // 4 ms after the scroll no second scroll is due.
    rig.rotation.CheckScroll(2, p);
    EXPECT_EQ(rig.host.scrolls[2], 1);
}

TEST(PaneRotation, ScrollingTurnedOffStillFetchesTheBody) {
    Rig rig;
    rig.settings.ScrollEnabled = false;
    rig.Start(2, {"a"});
    PaneRecord& p = rig.panes[2];
    rig.host.ready[2] = kReadyStateComplete;
    rig.host.now = 100;
    // With scrolling off the body is still fetched and LastScrollTick still advances; only the
    // scroll itself is skipped.
    rig.rotation.CheckScroll(2, p);
    EXPECT_EQ(rig.host.fetches[2], 1);
    EXPECT_EQ(rig.host.scrolls[2], 0);
    EXPECT_TRUE(p.urlsReady);
    EXPECT_EQ(p.LastScrollTick, 100u);
}

TEST(PaneRotation, ScrollFailuresAreLogged) {
    Rig rig;
    rig.startTicks = 500;
    rig.Start(2, {"http://a/"});
    PaneRecord& p = rig.panes[2];
    rig.host.ready[2] = kReadyStateComplete;
    rig.host.now = 1000;
    rig.host.body[2] = BodyState::NoScrollInfo;
    // Logged times are now minus startTicks, so 1000 - 500 gives 500. NoScrollInfo, Failed and a
    // throwing scroll each add one line, and the throw also names the current address.
    rig.rotation.CheckScroll(2, p);
    rig.host.now = 2000;
    rig.host.body[2] = BodyState::Failed;
    rig.rotation.CheckScroll(2, p);
    rig.host.now = 3000;
    rig.host.body[2] = BodyState::Scrollable;
    rig.host.failScroll = true;
    rig.rotation.CheckScroll(2, p);
    EXPECT_EQ(rig.host.log, (std::vector<std::string>{"W2 In Scroll No Body2 @ 500",
                                                      "W2 In Scroll Exception The document has no body @ 1500",
                                                      "W2 Access is denied. Set ScrollTop @ (2500 in http://a/)"}));
    // The failed scroll still moves LastScrollTick on.
    EXPECT_EQ(p.LastScrollTick, 3000u);
}

TEST(PaneRotation, BodyFoundByScrollingWhileLoading) {
    Rig rig;
    rig.Start(2, {"a", "b"});
    PaneRecord& p = rig.panes[2];
    rig.host.ready[2] = kReadyStateComplete;  // no completion event came
    rig.host.now = 100;
    rig.rotation.CheckScroll(2, p);
    EXPECT_TRUE(p.urlsReady);
    // The wait for completion stays set, because no completion event came, yet the page is already
    // ready.
    EXPECT_TRUE(p.WaitForURLTimeOut);
    rig.host.now = 10000;
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_EQ(rig.Shown(2), 1u);
    rig.host.now = 10001;  // the page time counts from the navigation
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_EQ(rig.Shown(2), 2u);
}

TEST(PaneRotation, CompletionWithoutABodyKeepsWaiting) {
    Rig rig;
    rig.Start(2, {"a", "b"});
    PaneRecord& p = rig.panes[2];
    rig.host.body[2] = BodyState::Failed;
    rig.host.now = 500;
    // A Failed body leaves the page not ready and still under the 20 s wait, with urlsTime
    // untouched.
    rig.rotation.SetupBrowser(2, p);
    EXPECT_FALSE(p.urlsReady);
    EXPECT_TRUE(p.WaitForURLTimeOut);
    EXPECT_EQ(p.urlsTime, 0u);

    rig.host.body[2] = BodyState::NoScrollInfo;
    p.LastScrollTick = 7;
    // NoScrollInfo marks the page ready but leaves the scroll time alone.
    rig.rotation.SetupBrowser(2, p);
    EXPECT_TRUE(p.urlsReady);
    EXPECT_EQ(p.LastScrollTick, 7u);

    rig.host.body[2] = BodyState::Scrollable;
    rig.host.taller = false;
    rig.host.now = 600;
    rig.rotation.SetupBrowser(2, p);
    EXPECT_EQ(p.LastScrollTick, 7u) << "a page no taller than the pane does not restart the scroll time";
    rig.host.taller = true;
    rig.host.now = 700;
    // A scrollable body taller than the pane sets both the scroll time and the page time to now.
    rig.rotation.SetupBrowser(2, p);
    EXPECT_EQ(p.LastScrollTick, 700u);
    EXPECT_EQ(p.urlsTime, 700u);
}

TEST(PaneRotation, FailedNavigationAndFailedCreation) {
    Rig rig;
    rig.host.now = 100;
    rig.Start(1, {"a", "b"});
    PaneRecord& p = rig.panes[1];
    rig.host.failNavigate = true;
    // 20200 - 100 = 20100 is past the 20 s limit, so the rotation tries b, and that navigation
    // throws.
    rig.host.now = 20200;
    rig.rotation.CheckChangeUrl(1, p, rig.lists[1]);
    EXPECT_EQ(p.WaitForURL, 100u) << "a failed navigation leaves the times as they were";
    // The failed navigation to b leaves no last-seen save.
    EXPECT_EQ(rig.host.lastSeen, (std::vector<std::string>{"a"}));
    rig.host.failNavigate = false;
    rig.host.failCreate = true;
    rig.host.now = 20300;
    rig.rotation.CheckChangeUrl(1, p, rig.lists[1]);
    // With browser creation failing, the index ends at -1 and the statistics address is still
    // saved as last seen.
    EXPECT_EQ(p.urlsIndex, -1);
    EXPECT_EQ(p.WaitForURL, 20300u) << "without a browser the page is given up 20 s later";
    EXPECT_EQ(rig.host.lastSeen.back(), kStats);
}

TEST(PaneRotation, FailedStatisticsPageLeavesBlankingGoingOn) {
    Rig rig;
    rig.settings.UseDurations = true;
    rig.Start(2, {"d"}, 1);
    PaneRecord& p = rig.panes[2];
    rig.host.failStats = true;
    // 20001 ms after navigating at 0, d times out, its only pass ends, and blanking starts with
    // the statistics page, whose address throws.
    rig.host.now = 20001;
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_TRUE(p.HasBeenBlanked);
    EXPECT_TRUE(p.StatsShown);
    EXPECT_EQ(rig.Shown(2), 1u);
    // The next check goes on to the first blank page.
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    EXPECT_EQ(rig.host.shown[2].back(), kBlank1);
}

TEST(PaneRotation, EmptyStatisticsAddressGoesStraightToBlankPages) {
    Rig rig;
    rig.settings.UseDurations = true;
    rig.host.stats.clear();
    rig.Start(2, {"d"}, 1);
    PaneRecord& p = rig.panes[2];
    rig.host.now = 20001;
    rig.rotation.CheckChangeUrl(2, p, rig.lists[2]);
    // With no statistics page to navigate to, the first blank page follows d.
    EXPECT_EQ(rig.host.shown[2], (std::vector<std::string>{"d", kBlank1}));
    EXPECT_EQ(p.urlsIndex, 2);
}

TEST(PaneRotation, TickSkipsBusyAndUnusedPanesAndKeepsItsTwoChecksApart) {
    Rig rig;
    rig.host.now = 1000;
    rig.Start(2, {"a", "b"});
    PaneRecord& p = rig.panes[2];
    rig.host.ready[2] = kReadyStateComplete;
    rig.rotation.SetupBrowser(2, p);
    // 10001 ms after completion the page time is over, so a normal tick would move the pane on.
    rig.host.now += 10001;  // the page time is over
    const int fetches = rig.host.fetches[2];

    p.PaneBusy = true;  // still inside the previous tick
    rig.rotation.Tick(2, p, rig.lists[2]);
    EXPECT_EQ(rig.Shown(2), 1u);
    // A busy pane is skipped entirely, with no fetch and no navigation.
    EXPECT_EQ(rig.host.fetches[2], fetches);
    p.PaneBusy = false;

    p.InUse = false;
    // An unused pane is skipped as well.
    rig.rotation.Tick(2, p, rig.lists[2]);
    EXPECT_EQ(rig.Shown(2), 1u);
    p.InUse = true;

    // The scroll check fails outright; the page check still moves the pane on.
    rig.host.failReady = true;
    rig.rotation.Tick(2, p, rig.lists[2]);
    EXPECT_EQ(rig.host.shown[2].back(), "b");
    // PaneBusy is cleared again even though the scroll check threw.
    EXPECT_FALSE(p.PaneBusy);
}
