/*
 * Tests of the kv controller, the controls that find it on their form, their attached labels, its
 * timer pool and the glyph bitmap manager. Each fixture test builds a fresh 400x300 form and
 * places named 100x20 controls on it. Behaviour that rides on posted messages is checked by
 * pumping with PumpUntil and a 2000 ms limit, never by reading state straight after the call.
 * TearDown deletes the form, which takes down what the tests placed on it, and clears the year
 * source that the epoch test replaces.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ErrorOf.h"
#include "Forms.h"
#include "KvControl.h"
#include "KvController.h"
#include "KvSrMgr.h"
#include "KvTGRes.h"
#include "MessagePump.h"
#include "OpenStringTables.h"
#include "TestForms.h"

using namespace kv;
using namespace testing_support;

namespace {

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitApplicationWithoutBoxes();
        form = new velfw::TForm(nullptr);
        form->SetBounds(0, 0, 400, 300);
    }
    void TearDown() override {
        delete form;
        // Resetting the year source keeps a year set by one test from reaching the default epoch
        // of the next.
        SetCurrentYearSource(nullptr);
    }
    // The control's name feeds its label's name, so "Edit1" gives "Edit1Label1".
    TKvCustomControl* PlaceControl(const std::string& name, int left, int top) {
        auto* control = velfw::PlaceControl<TKvCustomControl>(form, form, left, top, 100, 20);
        control->Name = name;
        return control;
    }
    OpenStringTables tables;
    velfw::TForm* form = nullptr;
};

}  // namespace

// The default epoch is the century of the current year: 2026 gives 2000, 1999 gives 1900 and 2000
// stays 2000. Writes outside 1600..3999 are dropped, so 1599 and 4000 leave 2000 and -1 leaves the
// 3999 written before it.
TEST_F(ControllerTest, EpochStartsAtTheCenturyAndTakesOnlyYearsInRange) {
    for (const auto& [year, century] : {std::pair{2026, 2000}, {1999, 1900}, {2000, 2000}}) {
        // The init-capture copies the structured binding, which a lambda cannot capture by name
        // before C++20.
        SetCurrentYearSource([year = year] { return year; });
        TKvController controller(nullptr);
        EXPECT_EQ(controller.Epoch(), century) << year;
    }
    TKvController controller(form);
    controller.SetEpoch(2000);
    const struct {
        int32_t written, read;
    } writes[] = {{1599, 2000}, {4000, 2000}, {1600, 1600}, {3999, 3999}, {-1, 3999}};
    for (const auto& w : writes) {
        controller.SetEpoch(w.written);
        EXPECT_EQ(controller.Epoch(), w.read) << w.written;
    }
    controller.OnGetEpoch = [](velfw::TObject*, int32_t& epoch) { epoch = 1950; };
    EXPECT_EQ(controller.Epoch(), 1950);
    controller.OnGetEpoch = nullptr;
    EXPECT_EQ(controller.Epoch(), 3999) << "the handler changes the read, not the stored value";
}

// Timer trace: the trigger is added when the tick source reads 500 and the clock moves to 620. The
// WM_TIMER is sent, not posted, so the handler has run by the next line and reports interval 100
// and elapsed 620 - 500 = 120, with the pool as sender.
TEST_F(ControllerTest, OwnsItsCommandsAndTimerPoolAndPassesTriggersOn) {
    auto* controller = new TKvController(form);
    EXPECT_EQ(controller->EntryOptions, EFOption(efoAutoSelect) | EFOption(efoBeepOnError) | EFOption(efoInsertPushes));
    EXPECT_EQ(controller->EntryCommands().TableCount(), 3);
    TKvTimerPool& pool = controller->TimerPool();
    EXPECT_EQ(pool.Owner(), controller);

    uint32_t now = 500;
    pool.TickSource = [&now] { return now; };
    std::vector<std::string> seen;
    controller->OnTimerTrigger = [&](velfw::TObject* sender, int32_t handle, uint32_t interval, int32_t elapsed) {
        seen.push_back((sender == &pool ? "pool " : "other ") + std::to_string(handle) + " " +
                       std::to_string(interval) + " " + std::to_string(elapsed));
    };
    const int32_t handle = pool.AddTrigger(100, true, nullptr);
    now += 120;
    ::SendMessageA(pool.WindowHandle(), WM_TIMER, 1, 0);
    EXPECT_EQ(seen, std::vector<std::string>{"pool " + std::to_string(handle) + " 100 120"});

    // The handle is read before the delete because the pool is gone afterwards; IsWindow then
    // shows its window was destroyed.
    HWND poolWindow = pool.WindowHandle();
    delete controller;
    EXPECT_FALSE(::IsWindow(poolWindow)) << "the pool goes with its controller";
}

// Without a handler the answer is false. With one, the handler gets the control behind the window,
// or nullptr for a window that is not ours, such as the desktop.
TEST_F(ControllerTest, SpecialControlQueryAsksTheHandlerAboutOurControls) {
    TKvController controller(nullptr);
    TKvCustomControl* edit = PlaceControl("Edit1", 10, 30);
    EXPECT_FALSE(controller.IsSpecialControl(edit->Handle()));
    std::vector<velfw::TWinControl*> asked;
    controller.OnIsSpecialControl = [&](velfw::TObject*, velfw::TWinControl* control, bool& special) {
        asked.push_back(control);
        special = control == edit;
    };
    EXPECT_TRUE(controller.IsSpecialControl(edit->Handle()));
    EXPECT_FALSE(controller.IsSpecialControl(::GetDesktopWindow()));
    EXPECT_EQ(asked, (std::vector<velfw::TWinControl*>{edit, nullptr}));
}

// "Edit1Label1" is taken, so counting moves on to 2; "Other" has no taken names and gets 1. A base
// starting with a digit makes an invalid name and raises the error text checked here.
TEST_F(ControllerTest, UniqueComponentNameCountsTheFormsComponents) {
    auto* taken = new velfw::TComponent(form);
    taken->Name = "Edit1Label1";
    EXPECT_EQ(UniqueComponentName(form, "Edit1Label"), "Edit1Label2");
    EXPECT_EQ(UniqueComponentName(form, "Other"), "Other1");
    EXPECT_EQ(ErrorOf([&] { UniqueComponentName(form, "1Edit"); }), "''1Edit'' is not a valid component name");
}

// A new label takes the control's Left and sits with its bottom edge on the control's top: Top +
// Height == 60.
TEST_F(ControllerTest, AttachedLabelSitsAboveItsControlAndFollowsIt) {
    form->Show();
    TKvCustomControl* edit = PlaceControl("Edit1", 50, 60);
    edit->HandleNeeded();
    EXPECT_EQ(ErrorOf([&] { edit->AttachedLabel(); }), "Label not attached");

    edit->SetLabelVisible(true);
    TKvAttachedLabel* label = edit->AttachedLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Name, "Edit1Label1");
    EXPECT_EQ(label->Caption(), "Edit1Label1");
    EXPECT_EQ(label->Owner(), form);
    EXPECT_EQ(label->FocusControl, edit);
    EXPECT_EQ(label->Left(), 50);
    EXPECT_EQ(label->Top() + label->Height(), 60);

    // The label follows its control once the posted move arrives.
    edit->SetBounds(80, 100, 100, 20);
    // Pumping is needed because the label follows only when the posted move is served.
    ASSERT_TRUE(PumpUntil([&] { return label->Left() == 80; }, 2000));
    EXPECT_EQ(label->Top() + label->Height(), 100);

    // A label moved by hand gives the control new offsets.
    label->SetBounds(85, 70, label->Width(), label->Height());
    // Offsets trace: the label at 85 over a control at 80 gives OffsetX 5. OffsetY is the label's
    // bottom minus the control's top, 70 + h - 100, negative while the label sits above. The next
    // move to 100 then puts the label at 100 + 5 = 105.
    ASSERT_TRUE(PumpUntil([&] { return edit->LabelInfo().OffsetX() == 5; }, 2000));
    EXPECT_EQ(edit->LabelInfo().OffsetY(), 70 + label->Height() - 100);
    edit->SetBounds(100, 120, 100, 20);
    ASSERT_TRUE(PumpUntil([&] { return label->Left() == 105; }, 2000));

    // The label's visibility follows its control's in both directions.
    edit->Hide();
    EXPECT_FALSE(label->Visible());
    edit->Show();
    EXPECT_TRUE(label->Visible());

    // Turning the label off removes it from the form, not just hides it.
    edit->SetLabelVisible(false);
    EXPECT_EQ(form->FindComponent("Edit1Label1"), nullptr);
    EXPECT_EQ(ErrorOf([&] { edit->AttachedLabel(); }), "Label not attached");
}

TEST_F(ControllerTest, AMovedLabelKeepsItsOffsetsWhenItsControlMovesBeforeMessagesRun) {
    form->Show();
    TKvCustomControl* edit = PlaceControl("Edit1", 50, 60);
    edit->HandleNeeded();
    edit->SetLabelVisible(true);
    TKvAttachedLabel* label = edit->AttachedLabel();
    // Draining the messages left from creating the label means only those of the two SetBounds
    // calls are pending below.
    PumpFor(50);
    // Label, then control, with no message served in between.
    label->SetBounds(85, 20, label->Width(), label->Height());
    edit->SetBounds(200, 150, 100, 20);
    // Both moves are honoured in order: 85 - 50 gives OffsetX 35, so the control at 200 puts the
    // label at 235. The top offset 20 - 60 = -40 puts the label's Top at 150 - 40 = 110.
    ASSERT_TRUE(PumpUntil([&] { return label->Left() == 235; }, 2000)) << label->Left();
    EXPECT_EQ(edit->LabelInfo().OffsetX(), 35);
    EXPECT_EQ(label->Top() - 150, 20 - 60);
}

// Deleting the label clears the control's record of it; deleting the control takes its label
// along.
TEST_F(ControllerTest, LabelFreedElsewhereIsForgotten) {
    TKvCustomControl* edit = PlaceControl("Edit1", 50, 60);
    edit->SetLabelVisible(true);
    delete edit->AttachedLabel();
    EXPECT_FALSE(edit->LabelInfo().Visible());
    EXPECT_EQ(edit->LabelInfo().Label(), nullptr);
    // And a control freed before its label takes the label with it.
    edit->SetLabelVisible(true);
    delete edit;
    EXPECT_EQ(form->FindComponent("Edit1Label1"), nullptr);
}

// A label owned by another component, a value that is no object, and a record request with no
// label all leave LabelInfo empty and not visible.
TEST_F(ControllerTest, AdoptMessageIsHonouredOnlyForALabelTheFormOwns) {
    form->Show();
    TKvCustomControl* edit = PlaceControl("Edit1", 50, 60);
    HWND wnd = edit->Handle();

    velfw::TComponent stranger(nullptr);
    auto* foreign = new TKvAttachedLabel(&stranger, edit);
    ::SendMessageA(wnd, kvmAdoptLabel, 0, reinterpret_cast<LPARAM>(foreign));
    ::SendMessageA(wnd, kvmAdoptLabel, 0, 0x12345678);  // no object at all
    ::SendMessageA(wnd, kvmRecordLabel, 0, 0);
    EXPECT_EQ(edit->LabelInfo().Label(), nullptr);
    EXPECT_FALSE(edit->LabelInfo().Visible());

    // A label of the form placed by hand is adopted, and its place recorded.
    auto* own = new TKvAttachedLabel(form, edit);
    own->SetParent(form);
    own->SetBounds(40, 20, 60, 15);
    ASSERT_TRUE(PumpUntil([&] { return edit->LabelInfo().Visible(); }, 2000));
    EXPECT_EQ(edit->AttachedLabel(), own);
    EXPECT_EQ(edit->LabelInfo().OffsetX(), -10);
    EXPECT_EQ(edit->LabelInfo().OffsetY(), 20 + 15 - 60);
}

// WM_MOUSEWHEEL packs the delta in the high word of wParam and the pointer in lParam as raw 16-bit
// words, so -120 travels as 0xFF88. The event must read them back as signed int16, while 32767
// stays the largest positive value.
TEST_F(ControllerTest, WheelAndPointerWordsAreSigned) {
    TKvCustomControl* edit = PlaceControl("Edit1", 50, 60);
    struct Wheel {
        velfw::TShiftState shift;
        int16_t delta, x, y;
    };
    std::vector<Wheel> wheels;
    edit->WheelEvent = [&](velfw::TObject*, velfw::TShiftState shift, int16_t delta, int16_t x, int16_t y) {
        wheels.push_back({shift, delta, x, y});
    };
    ::SendMessageA(edit->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-120)),
                   MAKELPARAM(static_cast<WORD>(-5), static_cast<WORD>(-7)));
    ::SendMessageA(edit->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(1000, 32767));
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0].delta, -120);
    EXPECT_EQ(wheels[0].x, -5);
    EXPECT_EQ(wheels[0].y, -7);
    EXPECT_TRUE(wheels[0].shift & velfw::ssCtrl);
    EXPECT_EQ(wheels[1].delta, 240);
    EXPECT_EQ(wheels[1].y, 32767);
}

// Gained and lost are only seen after pumping, so they run after the focus has moved rather than
// inside SetFocus.
TEST_F(ControllerTest, FocusEventsArriveAfterTheFocusMoves) {
    form->Show();
    TKvCustomControl* first = PlaceControl("First", 10, 30);
    TKvCustomControl* second = PlaceControl("Second", 10, 80);
    std::vector<std::string> events;
    first->FocusGainedEvent = [&](velfw::TObject*) { events.push_back("gained"); };
    first->FocusLostEvent = [&](velfw::TObject*) { events.push_back("lost"); };
    ::SetFocus(first->Handle());
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 1; }, 2000));
    ::SetFocus(second->Handle());
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }, 2000));
    EXPECT_EQ(events, (std::vector<std::string>{"gained", "lost"}));
}

// Creating the window of an Ex control with no controller on its form raises "No Controller
// assigned" and leaves no handle allocated. Deleting the controller clears the control's link to
// it.
TEST_F(ControllerTest, ControlExNeedsAControllerOnItsForm) {
    auto* edit = new TKvCustomControlEx(form);
    edit->SetParent(form);
    EXPECT_EQ(ErrorOf([&] { edit->HandleNeeded(); }), "No Controller assigned");
    EXPECT_FALSE(edit->HandleAllocated());

    auto* controller = new TKvController(form);
    edit->HandleNeeded();
    EXPECT_EQ(edit->AssignedController(), controller);
    delete controller;
    EXPECT_EQ(edit->AssignedController(), nullptr);
}

// A controller on another form is never taken. The first one added to the form is assigned to the
// controls already there, and a second one does not replace it.
TEST_F(ControllerTest, ControlsFindAControllerAddedToTheirFormAfterThem) {
    auto* first = new TKvCustomControlEx(form);
    auto* second = new TKvCustomControlEx(form);
    velfw::TForm other(nullptr);
    TKvController elsewhere(&other);  // another form's
    EXPECT_EQ(first->AssignedController(), nullptr);

    auto* controller = new TKvController(form);
    EXPECT_EQ(first->AssignedController(), controller);
    EXPECT_EQ(second->AssignedController(), controller);
    // A later one leaves the assigned controller in place.
    auto* spare = new TKvController(form);
    EXPECT_EQ(first->AssignedController(), controller);
    delete controller;
    EXPECT_EQ(first->AssignedController(), nullptr);
    delete spare;
}

// Counting trace: two Adds of one bitmap make one entry with count 2, AddRef raises it to 3, and
// only the third Release frees the GDI object. After that, AddRef answers false, Release does
// nothing, and an unknown resource name yields nullptr and adds no entry.
TEST(GlyphResourceManagerTest, CountsUsersAndFreesWithTheLast) {
    TGlyphResourceManager manager;
    HBITMAP bitmap = ::CreateBitmap(4, 4, 1, 1, nullptr);
    EXPECT_EQ(manager.Add(bitmap), bitmap);
    EXPECT_EQ(manager.Add(bitmap), bitmap);  // one entry, counted twice
    EXPECT_TRUE(manager.AddRef(bitmap));
    EXPECT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.RefCount(bitmap), 3);
    manager.Release(bitmap);
    manager.Release(bitmap);
    EXPECT_NE(::GetObjectType(bitmap), 0u);
    manager.Release(bitmap);
    EXPECT_EQ(::GetObjectType(bitmap), 0u) << "the last user frees the bitmap";
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_FALSE(manager.AddRef(bitmap));
    manager.Release(bitmap);  // no longer held: nothing happens
    EXPECT_EQ(manager.AddResource("NO_SUCH_BITMAP"), nullptr);
    EXPECT_EQ(manager.Count(), 0);
}

// Starting the unit creates the global manager with one entry already held; finishing it sets the
// global back to nullptr.
TEST(GlyphResourceManagerTest, UnitStartsWithTheProgramsCheckGlyphs) {
    InitKvTGResUnit();
    ASSERT_NE(GlyphResourceManager, nullptr);
    EXPECT_EQ(GlyphResourceManager->Count(), 1);
    DoneKvTGResUnit();
    EXPECT_EQ(GlyphResourceManager, nullptr);
}
