/*
 * Exercises the popup list's window as the place menu messages arrive. WM_COMMAND runs the click
 * of the matching item of any live menu. WM_MENUSELECT sets the application hint and the menu's
 * cursor, and WM_MENUCHAR finds an item by its access key. WM_MEASUREITEM, WM_DRAWITEM and WM_HELP
 * read their pointers only from sent messages of the right shape. MenuFixture makes one menu per
 * test, records clicks into a string, and can capture help requests instead of showing them; its
 * destructor resets the hint and help settings the application shares across tests. A timer
 * callback ends any shown menu so Popup returns. KeptMenu holds back freed blocks so that a read
 * after a free meets the old bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "KxCursors.h"
#include "KxMenus.h"
#include "MessagePump.h"
#include "RecordingMenuItem.h"
#include "ScopeGuards.h"
#include "TestForms.h"
#include "TestIcons.h"

namespace {

using kx::TKxPopupMenu;
using velfw::TMenuItem;

// Whether a menu was up when the timer closed it: a menu nobody closes
// would hang the test.
bool g_menuShown = false;
// When set, CloseMenu also requires this handle to still be a menu; when null, that check is
// skipped.
HMENU g_trackedMenu = nullptr;

// Runs inside the menu loop. It records whether a window of the class of the system's menu windows
// exists, then ends whatever menu is tracking.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR, DWORD) {
    g_menuShown = ::FindWindowA("#32768", nullptr) != nullptr && (!g_trackedMenu || ::IsMenu(g_trackedMenu));
    ::EndMenu();
}

struct MenuFixture : ::testing::Test {
    testing_support::ReportedFailures reports;
    TKxPopupMenu* menu = new TKxPopupMenu(nullptr);
    // AddRecordingItem appends each clicked item's caption followed by a space, as in "&Open Deep
    // ".
    std::string clicked;
    // The hint and help settings live on the shared Application, so they are reset here to keep
    // them from reaching the next test.
    ~MenuFixture() override {
        menu->Free();
        velfw::Application->SetHint("");
        velfw::Application->HelpFunction = nullptr;
        velfw::Application->HelpFile.clear();
    }
    // Help requests recorded instead of shown: command and data.
    std::vector<std::pair<UINT, ULONG_PTR>> helpAsked;
    // Returns true for every request after checking the file name, so nothing is shown.
    void RecordHelp() {
        velfw::Application->HelpFile = "KAVI.HLP";
        velfw::Application->HelpFunction = [this](HWND, const std::string& file, UINT command, ULONG_PTR data) {
            EXPECT_EQ(file, "KAVI.HLP");
            helpAsked.push_back({command, data});
            return true;
        };
    }
    TMenuItem* Add(TMenuItem* parent, const char* caption, const char* hint = "") {
        return testing_support::AddRecordingItem(menu, parent, caption, hint, clicked);
    }
    // Sent, not posted: the call returns only after the window has handled it, so pointers to
    // locals stay valid.
    LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) {
        return ::SendMessageA(kx::PopupList().Window(), msg, wParam, lParam);
    }
};

TEST_F(MenuFixture, CommandOfAnItemRunsItsClick) {
    TMenuItem* open = Add(menu->Items(), "&Open");
    TMenuItem* more = Add(menu->Items(), "More");
    TMenuItem* deep = Add(more, "Deep");
    ASSERT_NE(menu->Handle(), nullptr);
    // wParam is the item's command id; an item nested in a submenu is found as well.
    Send(WM_COMMAND, open->Command(), 0);
    Send(WM_COMMAND, deep->Command(), 0);
    Send(WM_COMMAND, 0xEFFE, 0);  // nobody's
    EXPECT_EQ(clicked, "&Open Deep ");

    // A second menu of the list gets its own commands.
    auto* other = new TKxPopupMenu(nullptr);
    // A menu created after the list's window exists is still served through that same window.
    auto* item = new TMenuItem(other);
    bool otherClicked = false;
    item->OnClick = [&](velfw::TObject*) { otherClicked = true; };
    other->Items()->Add(item);
    Send(WM_COMMAND, item->Command(), 0);
    EXPECT_TRUE(otherClicked);
    other->Free();
    // Freeing the second menu leaves the window, since the fixture's menu still lives.
    EXPECT_NE(kx::PopupList().Window(), nullptr) << "the window stays while a menu lives";
}

TEST_F(MenuFixture, SelectionSetsTheHintAndLeavingClearsIt) {
    TMenuItem* open = Add(menu->Items(), "Open", "Opens it");
    TMenuItem* more = Add(menu->Items(), "More", "More things");
    Add(more, "Deep", "Deep down");
    HMENU root = menu->Handle();
    Send(WM_MENUSELECT, MAKEWPARAM(open->Command(), MF_HILITE), reinterpret_cast<LPARAM>(root));
    EXPECT_EQ(velfw::Application->Hint(), "Opens it");
    // With MF_POPUP the low word is the item's position, here 1 for "More", not a command id.
    Send(WM_MENUSELECT, MAKEWPARAM(1, MF_HILITE | MF_POPUP), reinterpret_cast<LPARAM>(root));
    EXPECT_EQ(velfw::Application->Hint(), "More things");
    // Flags of 0xFFFF with no menu are the system's notice that the menu closed.
    Send(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(velfw::Application->Hint(), "");
    Send(WM_MENUSELECT, MAKEWPARAM(open->Command(), MF_HILITE), reinterpret_cast<LPARAM>(root));
    Send(WM_MENUSELECT, MAKEWPARAM(0xEFFE, MF_HILITE), reinterpret_cast<LPARAM>(root));
    EXPECT_EQ(velfw::Application->Hint(), "") << "an item of no menu clears it";
}

// Freed, a menu of this kind keeps its bytes until the test gives them back:
// a read after the free then meets the freed menu's own cursor, whatever the
// heap has done since.
struct KeptMenu final : TKxPopupMenu {
    using TKxPopupMenu::TKxPopupMenu;
    // A function-local static, so the list exists before the first delete needs it.
    static std::vector<void*>& Blocks() {
        static std::vector<void*> blocks;
        return blocks;
    }
    // Runs after the destructor and keeps the block instead of freeing it, so the freed menu's
    // bytes stay readable.
    static void operator delete(void* block) { Blocks().push_back(block); }
    // Frees every held block with the global operator delete and empties the list.
    static void GiveBack() {
        for (void* block : Blocks()) ::operator delete(block);
        Blocks().clear();
    }
};

// A program may rebuild its menu when the hint changes: the highlighted menu
// is gone when the hint's handler returns, and another may stand in its place.
TEST_F(MenuFixture, HintHandlerThatFreesTheMenuLeavesItUnread) {
    menu->Free();
    // Swapped in so the menu the handler frees keeps its memory.
    menu = new KeptMenu(nullptr);
    // Gives the blocks back at the end of the test, even when an ASSERT returns early.
    const velfw::ScopeExit giveBack([] { KeptMenu::GiveBack(); });
    TMenuItem* open = Add(menu->Items(), "Open", "Opens it");
    const auto root = reinterpret_cast<LPARAM>(menu->Handle());
    const HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
    // The hand cursor is mapped to a system cursor, so the menu's own cursor would show up in
    // GetCursor.
    velfw::Screen->Cursors.Set(kx::crHandCursor, ::LoadCursorA(nullptr, IDC_HELP));
    menu->Cursor = kx::crHandCursor;
    int rebuilt = 0;
    // Frees the highlighted menu in mid-message and puts a menu with the SizeAll cursor in its
    // place. The fixture's `menu` then names the new one, which the destructor frees.
    velfw::Application->OnHint = [&](velfw::TObject*) {
        menu->Free();
        menu = new TKxPopupMenu(nullptr);
        menu->Cursor = velfw::crSizeAll;
        ++rebuilt;
    };
    ::SetCursor(arrow);
    Send(WM_MENUSELECT, MAKEWPARAM(open->Command(), MF_HILITE), root);
    velfw::Application->OnHint = nullptr;
    velfw::Screen->Cursors.Set(kx::crHandCursor, nullptr);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(velfw::Application->Hint(), "Opens it");
    // The cursor stays the arrow: neither the freed menu's cursor nor the new menu's is shown.
    EXPECT_EQ(::GetCursor(), arrow) << "the cursor of a freed menu, or of the one in its place";
    EXPECT_TRUE(reports.messages.empty());

    // The new menu is served as any other.
    TMenuItem* save = Add(menu->Items(), "Save", "Saves it");
    // The replacement menu's items get their hint and cursor as usual.
    Send(WM_MENUSELECT, MAKEWPARAM(save->Command(), MF_HILITE), reinterpret_cast<LPARAM>(menu->Handle()));
    EXPECT_EQ(velfw::Application->Hint(), "Saves it");
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_SIZEALL));
    ::SetCursor(arrow);
}

TEST_F(MenuFixture, FailingOnPopupShowsNoMenuAndRestoresTheFlag) {
    Add(menu->Items(), "Open");
    // Changes a flag, then throws, so Popup must both undo the change and stop before showing
    // anything.
    menu->OnPopup = [this](velfw::TObject*) {
        menu->ParentBiDiMode = false;
        throw velfw::Exception("no popup");
    };
    g_menuShown = false;
    g_trackedMenu = nullptr;
    // A safety timer, so a menu shown by mistake cannot block the test.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 300, CloseMenu);
    EXPECT_THROW(menu->Popup(10, 10), velfw::Exception);
    ::KillTimer(nullptr, timer);
    // Stays false either because the timer never fired or because it found no menu.
    EXPECT_FALSE(g_menuShown);
    EXPECT_TRUE(menu->ParentBiDiMode);
    // The popup point is recorded before OnPopup runs, and it survives the throw.
    EXPECT_EQ(menu->PopupPoint().x, 10);
}

TEST_F(MenuFixture, ShownMenuClosesAndItsCommandComesBack) {
    TMenuItem* open = Add(menu->Items(), "Open");
    g_menuShown = false;
    // Proves the menu shown is this one, by requiring its handle to still be a menu when the timer
    // fires.
    g_trackedMenu = menu->Handle();
    UINT_PTR timer = ::SetTimer(nullptr, 0, 200, CloseMenu);
    bool popped = false;
    menu->OnPopup = [&](velfw::TObject*) { popped = true; };
    menu->Popup(20, 30);
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(popped);
    EXPECT_TRUE(g_menuShown);
    // The choice arrives afterwards as a command to the list's window.
    ::PostMessageA(kx::PopupList().Window(), WM_COMMAND, open->Command(), 0);
    // Pumps messages for up to 2000 ms until the posted command has run the click.
    EXPECT_TRUE(testing_support::PumpUntil([&] { return !clicked.empty(); }, 2000));
    EXPECT_EQ(clicked, "Open ");
}

TEST_F(MenuFixture, PointersAreReadOnlyFromSentMessagesOfTheRightShape) {
    TMenuItem* open = Add(menu->Items(), "Open");
    menu->SetStyle(kx::TKxMenuStyle::msOwnerDraw);
    EXPECT_TRUE(menu->OwnerDraw());
    // Posted, these carry pointers that are not ours: the loop drops them unread.
    const LPARAM forged = 0x10;
    // A posted message could carry any value; ProcessMessages dispatches these three, and the list
    // must not read through 0x10.
    for (UINT msg : {WM_MEASUREITEM, WM_DRAWITEM, WM_HELP}) ::PostMessageA(kx::PopupList().Window(), msg, 0, forged);
    velfw::Application->ProcessMessages();

    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    measure.itemID = open->Command();
    // An owner-drawn menu answers 1 and stores the item's pointer in itemData.
    EXPECT_EQ(Send(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)), 1);
    EXPECT_EQ(measure.itemData, reinterpret_cast<ULONG_PTR>(open));
    measure = {};
    // A control type other than a menu is ignored.
    measure.CtlType = ODT_LISTBOX;
    measure.itemID = open->Command();
    Send(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    EXPECT_EQ(measure.itemData, 0u) << "not a menu item";

    HELPINFO help = {};
    // A size one byte short of HELPINFO is refused with 0; the full size is answered with TRUE.
    help.cbSize = sizeof help - 1;
    help.hItemHandle = menu->Handle();
    EXPECT_EQ(Send(WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), 0);
    help.cbSize = sizeof help;
    EXPECT_EQ(Send(WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), TRUE);

    menu->SetStyle(kx::TKxMenuStyle::msStandard);
    EXPECT_FALSE(menu->OwnerDraw());
    measure = {};
    measure.CtlType = ODT_MENU;
    measure.itemID = open->Command();
    Send(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    // Once the style is standard, measuring leaves the struct untouched.
    EXPECT_EQ(measure.itemData, 0u) << "a standard menu takes none";
    EXPECT_TRUE(reports.messages.empty());
}

// The system asks whichever window owns the shown menu: an owner-drawn item is
// measured and drawn by its menu through any window of the framework, and
// only while that menu holds it.
TEST_F(MenuFixture, OwnerDrawnItemIsServedThroughAnyWindowWhileItsMenuHoldsIt) {
    menu->SetStyle(kx::TKxMenuStyle::msOwnerDraw);
    TMenuItem* open = Add(menu->Items(), "Open");
    TMenuItem* removed = Add(menu->Items(), "Removed");
    TMenuItem* freed = Add(menu->Items(), "Freed");
    // Taken before the item is freed, so the id can still be asked about afterwards.
    const UINT freedId = freed->Command();
    freed->Free();
    // Taken out of the menu but still alive; the ScopeExit frees it after the form.
    menu->Items()->Remove(removed);
    // Any framework window; the test expects these messages sent to it to reach the menu.
    auto* form = new velfw::TForm(nullptr);
    const velfw::ScopeExit freeForm([&] {
        form->Free();
        removed->Free();
    });
    velfw::TBitmap target(100, 20);
    const COLORREF untouched = RGB(1, 2, 3);
    // Refills the target, sends both requests to the form for `id`, and returns both results.
    const auto request = [&](UINT id, MEASUREITEMSTRUCT& measure, DRAWITEMSTRUCT& draw) {
        measure = {};
        measure.CtlType = ODT_MENU;
        measure.itemID = id;
        draw = {};
        draw.CtlType = ODT_MENU;
        draw.itemID = id;
        draw.itemAction = ODA_DRAWENTIRE;
        draw.hDC = target.Canvas().Handle();
        draw.rcItem = RECT{0, 0, 100, 20};
        target.Canvas().FillRect(RECT{0, 0, 100, 20}, static_cast<velfw::TColor>(untouched));
        const LRESULT measured = ::SendMessageA(form->Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        const LRESULT drawn = ::SendMessageA(form->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
        return std::make_pair(measured, drawn);
    };
    MEASUREITEMSTRUCT measure;
    DRAWITEMSTRUCT draw;
    EXPECT_EQ(request(open->Command(), measure, draw), std::make_pair(LRESULT{1}, LRESULT{1}));
    EXPECT_EQ(measure.itemData, reinterpret_cast<ULONG_PTR>(open));
    EXPECT_GT(measure.itemWidth, 0u);
    EXPECT_GT(measure.itemHeight, 0u);
    EXPECT_EQ(draw.itemData, reinterpret_cast<ULONG_PTR>(open));
    // The pixel at 98,1 in the menu colour shows the background was drawn.
    EXPECT_EQ(::GetPixel(target.Canvas().Handle(), 98, 1), velfw::ColorToRGB(velfw::clMenu)) << "drawn";

    const struct {
        const char* name;
        UINT id;
    } untaken[] = {
        {"an item taken out of the menu", removed->Command()},
        {"a freed item's id", freedId},
        {"the menu's own root", menu->Items()->Command()},
    };
    // Each id is refused with 0: itemData stays 0 and the target keeps the marker colour.
    for (const auto& c : untaken) {
        EXPECT_EQ(request(c.id, measure, draw), std::make_pair(LRESULT{0}, LRESULT{0})) << c.name;
        EXPECT_EQ(measure.itemData, 0u) << c.name;
        EXPECT_EQ(draw.itemData, 0u) << c.name;
        EXPECT_EQ(::GetPixel(target.Canvas().Handle(), 98, 1), untouched) << c.name;
    }
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(MenuFixture, HelpForTheActiveFormAsksForTheItemsContextOrElseTheMenus) {
    TMenuItem* open = Add(menu->Items(), "Open");
    TMenuItem* save = Add(menu->Items(), "Save");
    // The item has its own help context, 12; the menu's root has 7.
    save->HelpContext = 12;
    menu->Items()->HelpContext = 7;
    RecordHelp();
    HELPINFO help = {};
    help.cbSize = sizeof help;
    help.iContextType = HELPINFO_MENUITEM;
    help.hItemHandle = menu->Handle();
    const auto ask = [&](UINT id) {
        help.iCtrlId = static_cast<int>(id);
        EXPECT_EQ(Send(WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), TRUE) << id;
    };
    using Asked = std::vector<std::pair<UINT, ULONG_PTR>>;

    auto* form = new velfw::TForm(nullptr);
    // A dialog border with biHelp gives the caption a help button, which turns the request into a
    // pop-up.
    form->BorderStyle = velfw::TFormBorderStyle::bsDialog;
    form->BorderIcons = velfw::biSystemMenu | velfw::biHelp;
    form->Show();
    ::SetActiveWindow(form->Handle());
    ASSERT_EQ(velfw::Screen->ActiveForm(), form);
    ask(save->Command());
    EXPECT_EQ(helpAsked, (Asked{{HELP_CONTEXTPOPUP, 12}})) << "the caption's help button: a pop-up";

    helpAsked.clear();
    form->BorderIcons = velfw::biSystemMenu;
    // Save has 12. Open has no context of its own, and 0xEFFE matches no item; both fall back to
    // the root's 7.
    for (UINT id : {save->Command(), open->Command(), 0xEFFEu}) ask(id);
    EXPECT_EQ(helpAsked, (Asked{{HELP_CONTEXT, 12}, {HELP_CONTEXT, 7}, {HELP_CONTEXT, 7}}))
        << "an item without a context of its own, or none found, asks for the menu's";

    helpAsked.clear();
    form->Free();
    EXPECT_EQ(velfw::Screen->ActiveForm(), nullptr);
    // With no active form, nothing is asked, yet WM_HELP is still answered TRUE.
    ask(save->Command());
    EXPECT_TRUE(helpAsked.empty()) << "no form to show help for";
    help.hItemHandle = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x1234));
    // A handle that belongs to no menu of the list is refused with 0.
    EXPECT_EQ(Send(WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), 0) << "no menu of the list";
}

TEST_F(MenuFixture, HighlightedItemShowsTheScreenCursorTheMenuNames) {
    TMenuItem* open = Add(menu->Items(), "Open");
    const auto root = reinterpret_cast<LPARAM>(menu->Handle());
    const HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
    const HCURSOR own = ::LoadCursorA(nullptr, IDC_HELP);  // stands in for a cursor of the program's
    // Maps the hand cursor to a loaded system cursor for this test.
    velfw::Screen->Cursors.Set(kx::crHandCursor, own);
    const struct {
        velfw::TCursor cursor;
        HCURSOR shown;
    } cases[] = {
        {kx::crHandCursor, own},
        {velfw::crSizeAll, ::LoadCursorA(nullptr, IDC_SIZEALL)},
        {velfw::crNo, ::LoadCursorA(nullptr, IDC_NO)},
        {velfw::crAppStart, ::LoadCursorA(nullptr, IDC_APPSTARTING)},
        {velfw::crHandPoint, ::LoadCursorA(nullptr, IDC_HAND)},
        {velfw::crNone, nullptr},
    };
    // Each cursor is shown while the item is highlighted, and crNone shows none. A select without
    // MF_HILITE puts the arrow back.
    for (const auto& c : cases) {
        menu->Cursor = static_cast<int16_t>(c.cursor);
        ::SetCursor(arrow);
        Send(WM_MENUSELECT, MAKEWPARAM(open->Command(), MF_HILITE), root);
        EXPECT_EQ(::GetCursor(), c.shown) << c.cursor;
        Send(WM_MENUSELECT, MAKEWPARAM(open->Command(), 0), root);
        EXPECT_EQ(::GetCursor(), arrow) << c.cursor << ": off the highlight, the default cursor";
    }
    velfw::Screen->Cursors.Set(kx::crHandCursor, nullptr);

    menu->Cursor = velfw::crDefault;
    // A cursor other than the arrow, so leaving it alone can be told from resetting it.
    const HCURSOR wait = ::LoadCursorA(nullptr, IDC_WAIT);
    ::SetCursor(wait);
    Send(WM_MENUSELECT, MAKEWPARAM(open->Command(), MF_HILITE), root);
    EXPECT_EQ(::GetCursor(), wait) << "no cursor of its own leaves the cursor alone";
    ::SetCursor(arrow);
}

TEST_F(MenuFixture, MenuCharacterIsTheOneAfterASingleAmpersand) {
    // "&&" is a literal ampersand: 'c' matches "&Chips" at position 0, while "&&Quit" has no
    // access key.
    Add(menu->Items(), "Fish && &Chips");
    Add(menu->Items(), "&&Quit");
    Add(menu->Items(), "&Open");
    const auto root = reinterpret_cast<LPARAM>(menu->Handle());
    const struct {
        char key;
        LRESULT result;
    } cases[] = {
        {'c', MAKELRESULT(0, MNC_EXECUTE)},
        {'O', MAKELRESULT(2, MNC_EXECUTE)},
        {'&', MAKELRESULT(0, MNC_IGNORE)},
        {'q', MAKELRESULT(0, MNC_IGNORE)},
    };
    // MAKELRESULT carries the item's position and MNC_EXECUTE, or MNC_IGNORE when nothing matches.
    // 'c' matching "Chips" shows the match ignores case.
    for (const auto& c : cases) EXPECT_EQ(Send(WM_MENUCHAR, MAKEWPARAM(c.key, MF_POPUP), root), c.result) << c.key;
}

TEST_F(MenuFixture, ImagesSwitchOwnerDrawingAndMenuCharactersFindTheirItem) {
    // Created with no owner, so the test frees it itself.
    auto* images = new velfw::TCustomImageList(nullptr);
    menu->SetImages(images);
    // The menu is owner-drawn only while its image list holds images.
    EXPECT_FALSE(menu->OwnerDraw()) << "no images yet";
    images->AddIcon(*testing_support::MakeIcon());
    EXPECT_TRUE(menu->OwnerDraw());
    images->Clear();
    EXPECT_FALSE(menu->OwnerDraw());
    images->AddIcon(*testing_support::MakeIcon());
    images->Free();
    // Freeing the list clears the menu's reference to it.
    EXPECT_EQ(menu->Images(), nullptr);
    EXPECT_FALSE(menu->OwnerDraw());

    Add(menu->Items(), "&Open");
    Add(menu->Items(), "E&xit");
    HMENU root = menu->Handle();
    // 'x' is the access key of "E&xit", at position 1.
    EXPECT_EQ(Send(WM_MENUCHAR, MAKEWPARAM('x', MF_POPUP), reinterpret_cast<LPARAM>(root)),
              MAKELRESULT(1, MNC_EXECUTE));
    EXPECT_EQ(Send(WM_MENUCHAR, MAKEWPARAM('q', MF_POPUP), reinterpret_cast<LPARAM>(root)), MAKELRESULT(0, MNC_IGNORE));
}

}  // namespace

namespace {

TEST_F(MenuFixture, AnItemsCheckRadioMarkAndShortcutReachTheSystemMenu) {
    TMenuItem* open = Add(menu->Items(), "Open");
    TMenuItem* exit = Add(menu->Items(), "Exit");
    open->SetChecked(true);
    open->SetRadioItem(true);
    exit->SetShortCut(velfw::scCtrl | 'X');
    HMENU handle = menu->Handle();
    // Reads the item by position, because the TRUE argument asks for position, and copies its
    // caption into a 64-byte buffer.
    const auto info = [handle](UINT position, std::string* text = nullptr) {
        char caption[64] = {};
        MENUITEMINFOA mi = {};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_TYPE | MIIM_STATE;
        mi.dwTypeData = caption;
        mi.cch = sizeof caption;
        EXPECT_TRUE(::GetMenuItemInfoA(handle, position, TRUE, &mi));
        if (text) *text = caption;
        return mi;
    };
    EXPECT_TRUE(info(0).fState & MFS_CHECKED);
    EXPECT_TRUE(info(0).fType & MFT_RADIOCHECK);
    std::string text;
    EXPECT_FALSE(info(1, &text).fState & MFS_CHECKED);
    // The shortcut is shown after a tab in the system's caption.
    EXPECT_EQ(text, "Exit\tCtrl+X");

    // A change is carried to the menu the system holds.
    open->SetChecked(false);
    // Reads the system's menu again, after SetChecked(false) has cleared the check there.
    EXPECT_FALSE(info(0).fState & MFS_CHECKED);
}

}  // namespace
