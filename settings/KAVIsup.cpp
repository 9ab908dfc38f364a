// The settings form: its description, the first filling, navigation, the
// page-list editors, discard and save. The decisions are the wizard rules';
// this file gathers the controls' state and carries them out.
#include "KAVIsup.h"

#include <algorithm>

#include "DisplaySettingsRegistry.h"
#include "Globals.h"
#include "ScopeGuards.h"
#include "SettingsSave.h"
#include "SysUtils.h"
#include "WideText.h"

namespace settings {

using namespace velfw;

namespace {

// The form's client area. The constructor grows the window so that exactly this much remains
// inside the caption and border.
constexpr int kClientWidth = 855;
constexpr int kClientHeight = 455;
constexpr char kFontName[] = "Arial";
constexpr int kFontSize = 10;     // 13 px
constexpr int kHeadingSize = 14;  // 19 px
// Height of the bar that holds Save and Discard, plus Back and Next where a page has them, aligned
// to the bottom of each page.
constexpr int kBarHeight = 41;

// Creates a control through PlaceControl and gives it the form's font. An empty caption leaves the
// control's own caption as it is.
template <typename T>
T* Place(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width, int height,
         const std::string& caption = std::string()) {
    auto* control = PlaceControl<T>(owner, parent, name, left, top, width, height);
    if (!caption.empty()) control->SetCaption(caption);
    control->Font().Set(kFontName, kFontSize);
    return control;
}

// A label in the form's font with an optional style and colour. It is placed with zero width and
// height and an empty name.
TLabel* Text(TComponent* owner, TWinControl* parent, int left, int top, const std::string& caption, unsigned style = 0,
             TColor color = clWindowText) {
    auto* label = Place<TLabel>(owner, parent, "", left, top, 0, 0, caption);
    label->Font().Set(kFontName, kFontSize, style, color);
    return label;
}

// A page's heading, and the last page's closing line.
TLabel* Heading(TComponent* owner, TWinControl* parent, int left, int top, const std::string& caption) {
    // Text first sets the normal size; the font is then replaced as a whole with the bold navy
    // heading size.
    auto* label = Text(owner, parent, left, top, caption);
    label->Font().Set(kFontName, kHeadingSize, fsBold, clNavy);
    return label;
}

// A slider 33 pixels high. The value is set last, after the range and increment, so it is taken
// against the final range. The page-time slider, for example, gets 10 within 10 to 120 in steps of
// 10.
TKxSlider* Slider(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int low,
                  int high, int increment, int value) {
    auto* slider = Place<TKxSlider>(owner, parent, name, left, top, width, 33);
    slider->SetColor(clBackground);
    slider->SetMaxValue(high);
    slider->SetMinValue(low);
    slider->SetIncrement(increment);
    slider->SetValue(value);
    return slider;
}

// The buttons' glyphs, drawn at build time into the program's resources: the
// normal image and the disabled one side by side.
constexpr char kNextGlyph[] = "GLYPH_NEXT";
constexpr char kBackGlyph[] = "GLYPH_BACK";
constexpr char kSaveGlyph[] = "GLYPH_SAVE";
constexpr char kDiscardGlyph[] = "GLYPH_DISCARD";
constexpr char kAddGlyph[] = "GLYPH_ADD";
constexpr char kRemoveGlyph[] = "GLYPH_REMOVE";
constexpr char kAddOneGlyph[] = "GLYPH_ADDONE";

// Creates a glyph button of type T (TBitBtn or TMultiLineBitBtn here), with its caption and font
// set through Place.
template <typename T>
T* Button(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width, int height,
          const std::string& caption, const char* glyph) {
    auto* button = Place<T>(owner, parent, name, left, top, width, height, caption);
    // A glyph missing from the resources leaves the button with its caption alone.
    if (button->Glyph().LoadFromResourceName(::GetModuleHandleA(nullptr), glyph)) button->SetNumGlyphs(2);
    return button;
}

}  // namespace

// ---- the layout pictures

TLayoutPicture::TLayoutPicture(TComponent* owner, int windows) : TCustomControl(owner), windows_(windows) {}

// The top Height() - 4 pixels are a framed screen, split into one box per window, each with a
// numbered circle at its centre; the 4-pixel strip below stays button face. For an 80 by 64
// picture with three windows, the screen is 80 by 60 and mid is 30. The boxes are then
// (0,0,80,30), (0,30,40,60) and (40,30,80,60), so the first circle is centred on (40,15).
void TLayoutPicture::Paint(TCanvas& canvas) {
    const RECT all{0, 0, Width(), Height()};
    canvas.FillRect(all, clBtnFace);
    const RECT screen{0, 0, Width(), Height() - 4};
    canvas.FillRect(screen, clBackground);
    canvas.FrameRect(screen, clBlack);
    std::vector<RECT> boxes;
    const int w = screen.right, h = screen.bottom, mid = h / 2;
    // Any count other than 1 or 2 draws the three-window layout.
    if (windows_ == 1)
        boxes = {screen};
    else if (windows_ == 2)
        boxes = {RECT{0, 0, w, mid}, RECT{0, mid, w, h}};
    else
        boxes = {RECT{0, 0, w, mid}, RECT{0, mid, w / 2, h}, RECT{w / 2, mid, w, h}};
    canvas.Font().Set(kFontName, 8, fsBold);
    canvas.Brush().SetColor(clWhite);
    canvas.Pen().SetColor(clBlack);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const RECT& b = boxes[i];
        canvas.FrameRect(b, clBlack);
        // The circle is 16 pixels across, reaching 8 pixels each way from the box centre. The
        // digit is centred on it using its measured extent.
        const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        canvas.Ellipse(RECT{cx - 8, cy - 8, cx + 8, cy + 8});
        const std::string n = IntToStr(static_cast<int>(i) + 1);
        const SIZE size = canvas.TextExtent(n);
        canvas.TextOut(cx - size.cx / 2, cy - size.cy / 2, n, clBlack);
    }
}

// ---- the form description

TForm1::TForm1(TComponent* owner) : TForm(owner) {
    BeginLoading();
    Name = "Form1";
    BorderStyle = TFormBorderStyle::bsSingle;
    BorderIcons = 0;  // the user leaves by the buttons
    Position = TPosition::poScreenCenter;
    SetColor(clBtnFace);
    Font().Set(kFontName, kFontSize);
    SetCaption(kFormCaption);
    // AdjustWindowRectEx turns the wanted client rectangle into the outer size of a window with a
    // caption and border, so the client area comes out as 855 by 455.
    RECT frame{0, 0, kClientWidth, kClientHeight};
    ::AdjustWindowRectEx(&frame, WS_CAPTION | WS_BORDER, FALSE, 0);
    SetBounds(0, 0, frame.right - frame.left, frame.bottom - frame.top);

    PageControl1 = Place<TPageControl>(this, this, "PageControl1", 0, 0, kClientWidth, kClientHeight);
    PageControl1->SetAlign(TAlign::alClient);
    PageControl1->TabStop = true;
    MakeBeginPage();
    // The pages must be made in this order (Begin, the list pages for windows 1 to kMaxWindows,
    // Advanced, Durations, Finish), because Page and ActiveWizardPage turn a WizardPage directly
    // into a page index.
    for (int n = 1; n <= kMaxWindows; ++n) MakeListPage(n);
    MakeAdvancedPage();
    MakeDurationsPage();
    MakeFinishPage();
    PageControl1->SetActivePage(tsBegin);
    // The changing handler is attached only after the first page is made active, so setting
    // tsBegin here does not pass through RefuseTabChange.
    PageControl1->OnChanging = [this](TObject* s, bool& allow) { PageControl1Changing(s, allow); };

    // FormCreate loads the settings; FormActivate fills the controls from them on the first
    // activation.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    EndLoading();
}

TTabSheet* TForm1::MakePage(const char* name, const char* caption, const char* heading) {
    // The page control lays its pages over its display area whatever bounds
    // they are given.
    auto* page = Place<TTabSheet>(this, PageControl1, name, 0, 0, PageControl1->ClientWidth(),
                                  PageControl1->ClientHeight(), caption);
    Heading(this, page, 16, 8, heading);
    return page;
}

// The page number becomes the digit in the names of the bar and its buttons: 1 for Begin, 2 to 4
// for the list pages, 5 for Advanced and 6 for Durations.
TPanel* TForm1::MakeBottomBar(TTabSheet* page, int pageNumber) {
    auto* bar = Place<TPanel>(this, page, "pBar" + IntToStr(pageNumber), 0, 0, 0, kBarHeight);
    bar->SetAlign(TAlign::alBottom);
    bar->SetCaption("");
    auto* save = Button<TBitBtn>(this, bar, "bSave" + IntToStr(pageNumber), 440, 8, 190, 25, "&Save Changes and Exit",
                                 kSaveGlyph);
    save->OnClick = [this](TObject* s) { bSaveClick(s); };
    auto* discard = Button<TBitBtn>(this, bar, "bExit" + IntToStr(pageNumber), 640, 8, 190, 25,
                                    "&Discard Changes and Exit", kDiscardGlyph);
    discard->OnClick = [this](TObject* s) { bExitClick(s); };
    return bar;
}

void TForm1::MakeBeginPage() {
    tsBegin = MakePage("tsBegin", "Begin Setup", "Welcome to Velunor Setup");
    Text(this, tsBegin, 24, 48, "How many windows do you want to use?", fsItalic);
    // All three radio buttons share rbWins1Click, which reads the window count from the seventh
    // character of the sender's name, the digit in rbWins1 to rbWins3.
    const char* const captions[] = {"One Window", "Two Window", "Three Window"};
    TRadioButton** radios[] = {&rbWins1, &rbWins2, &rbWins3};
    for (int i = 0; i < 3; ++i) {
        *radios[i] =
            Place<TRadioButton>(this, tsBegin, "rbWins" + IntToStr(i + 1), 40 + 200 * i, 76, 150, 20, captions[i]);
        (*radios[i])->TabStop = true;
        (*radios[i])->OnClick = [this](TObject* s) { rbWins1Click(s); };
        // Each radio button has a layout picture below it that draws i + 1 windows.
        PlaceControl<TLayoutPicture>(this, tsBegin, "imgWins" + IntToStr(i + 1), 40 + 200 * i, 100, 80, 64, i + 1);
    }
    Text(this, tsBegin, 24, 190,
         "How long should each web site (page) remain on the screen before KAVI switches to the next page?  ",
         fsItalic);
    // The page time in seconds, 10 to 120 in steps of 10, which matches the end labels of 10
    // seconds and 2 minutes. LInterScreen shows the current value.
    SliderInterScreen = Slider(this, tsBegin, "SliderInterScreen", 126, 220, 289, 10, 120, 10, 10);
    SliderInterScreen->OnChange = [this](TObject* s) { SliderInterScreenChange(s); };
    Text(this, tsBegin, 40, 228, "10 seconds");
    Text(this, tsBegin, 424, 228, "2 minutes");
    LInterScreen = Text(this, tsBegin, 520, 228, "10 seconds", 0, clNavy);
    LInterScreen->Name = "LInterScreen";
    auto* bar = MakeBottomBar(tsBegin, 1);
    // bFw1 is step 1 for bFwClick, which treats step 1 as standing on the Begin page.
    bFw1 = Button<TBitBtn>(this, bar, "bFw1", 96, 8, 80, 25, "&Next", kNextGlyph);
    bFw1->OnClick = [this](TObject* s) { bFwClick(s); };
}

// Builds the list page for `window` (1 to 3): the active list with Remove, the candidates with
// Add, and an edit with Add One. Each control's name ends in the window digit, which SenderDigit
// reads back in the shared handlers.
void TForm1::MakeListPage(int window) {
    const std::string n = IntToStr(window);
    const std::string heading =
        "Setting Up Your Page List for Window " + n + (window == 1 ? std::string(" ") : std::string());
    auto* page = MakePage(("tsList" + n).c_str(), ("Page List " + n).c_str(), heading.c_str());
    (window == 1 ? tsList1 : window == 2 ? tsList2 : tsList3) = page;
    const size_t i = static_cast<size_t>(window - 1);

    auto* upper = Place<TPanel>(this, page, "pActive" + n, 8, 36, 831, 150);
    upper->SetCaption("");
    Text(this, upper, 8, 4, "These pages are included in this window's active Page List", fsItalic);
    lbWTo[i] = Place<TListBox>(this, upper, "lbWTo" + n, 8, 24, 593, 118);
    lbWTo[i]->Font().SetColor(clNavy);
    lbWTo[i]->TabStop = true;
    Text(this, upper, 610, 24, "Highlight an entry to the left \r\nand");
    bRemove[i] =
        Button<TMultiLineBitBtn>(this, upper, "bRemove" + n, 606, 60, 220, 49, kRemoveButtonCaption, kRemoveGlyph);
    bRemove[i]->OnClick = [this](TObject* s) { bRemoveClick(s); };

    auto* middle = Place<TPanel>(this, page, "pCandidates" + n, 8, 190, 831, 120);
    middle->SetCaption("");
    // The candidate panel takes the system colour COLOR_INACTIVECAPTION, marked as a system colour
    // by clSystemColor.
    middle->SetColor(clSystemColor | COLOR_INACTIVECAPTION);
    Text(this, middle, 8, 4, "These Candidate pages could be added to this window's active Page List");
    lbWFrom[i] = Place<TListBox>(this, middle, "lbWFrom" + n, 8, 24, 593, 90);
    lbWFrom[i]->TabStop = true;
    Text(this, middle, 610, 24, "Highlight an entry to the left \r\nand");
    bAdd[i] = Button<TMultiLineBitBtn>(this, middle, "bAdd" + n, 606, 60, 220, 49, kAddButtonCaption, kAddGlyph);
    bAdd[i]->OnClick = [this](TObject* s) { bAddClick(s); };

    auto* lower = Place<TPanel>(this, page, "pAddOne" + n, 8, 314, 831, 56);
    lower->SetCaption("");
    Text(this, lower, 8, 4, "Add this page to this window's active Page List");
    Text(this, lower, 8, 28, "Enter a page location to the left and");
    // The edit starts with kNewAddressText, converted to the ANSI code page.
    edAdd[i] = Place<TEdit>(this, lower, "edAdd" + n, 240, 24, 361, 21, velfw::WideToAnsi(kNewAddressText));
    edAdd[i]->TabStop = true;
    // Its caption has no line-break markers: the multi-line style wraps it.
    bAddOne[i] = Button<TMultiLineBitBtn>(this, lower, "bAddOne" + n, 606, 12, 220, 38,
                                          "Click here to a&dd it to the active page list", kAddOneGlyph);
    bAddOne[i]->OnClick = [this](TObject* s) { bAddOneClick(s); };

    // The page for window n is step n + 1, so its buttons run from bBk2 and bFw2 for window 1 up
    // to bBk4 and bFw4 for window 3.
    auto* bar = MakeBottomBar(page, window + 1);
    const std::string step = IntToStr(window + 1);
    bBk[i] = Button<TBitBtn>(this, bar, "bBk" + step, 8, 8, 80, 25, "&Back", kBackGlyph);
    bBk[i]->OnClick = [this](TObject* s) { bBkClick(s); };
    bFw[i] = Button<TBitBtn>(this, bar, "bFw" + step, 96, 8, 80, 25, "&Next", kNextGlyph);
    bFw[i]->OnClick = [this](TObject* s) { bFwClick(s); };
}

void TForm1::MakeAdvancedPage() {
    tsAdvanced = MakePage("tsAdvanced", "Advanced Setup", "Setting Up Your Advanced Options");
    cbScroll = Place<TCheckBox>(this, tsAdvanced, "cbScroll", 40, 60, 200, 20, "Turn off scrolling ");
    cbScroll->TabStop = true;
    Text(this, tsAdvanced, 40, 110, "Vertical Scroll Rate:   ");
    Text(this, tsAdvanced, 40, 146, "Slow");
    // Scroll rate from 1 (slow) to 6 (fast), in steps of 1.
    SliderScrollVScrollY = Slider(this, tsAdvanced, "SliderScrollVScrollY", 80, 138, 317, 1, 6, 1, 1);
    SliderScrollVScrollY->OnChange = [this](TObject* s) { SliderScrollVScrollYChange(s); };
    Text(this, tsAdvanced, 404, 146, "Fast ");
    // This bar, like the one on Durations, gets no Back or Next button.
    MakeBottomBar(tsAdvanced, 5);
}

void TForm1::MakeDurationsPage() {
    tsDurations = MakePage("tsDurations", "Durations", "Setting Up Your Durations");
    cbDurations = Place<TCheckBox>(this, tsDurations, "cbDurations", 40, 40, 200, 20, "Use duration settings");
    // The durations check box stays checked but is disabled and hidden. bSaveClick sets
    // UseDurations to true whatever its state.
    cbDurations->SetChecked(true);
    cbDurations->SetEnabled(false);
    cbDurations->SetVisible(false);
    cbDurations->OnClick = [this](TObject* s) { cbDurationsClick(s); };
    auto* panel = Place<TPanel>(this, tsDurations, "pDurations", 24, 60, 560, 190);
    panel->SetCaption("");
    panel->SetBevelOuter(TPanelBevel::bvLowered);
    Text(this, panel, 16, 12, "Maximum number of times a Page List is run:");
    Text(this, panel, 16, 48, "1");
    // The number of runs of a page list, 1 to 15, starting at 3. The minutes slider below runs
    // from 10 to 120 in steps of 5, starting at 30. FormActivate replaces both starting values
    // with the loaded settings.
    SliderDurationTimeS = Slider(this, panel, "SliderDurationTimeS", 40, 40, 317, 1, 15, 1, 3);
    Text(this, panel, 364, 48, "15");
    Text(this, panel, 16, 100, "Maximum number of minutes that each Window will be allowed to run: ");
    Text(this, panel, 16, 136, "10");
    SliderDurationTime = Slider(this, panel, "SliderDurationTime", 40, 128, 317, 10, 120, 5, 30);
    Text(this, panel, 364, 136, "120");
    for (auto* slider : {SliderDurationTimeS, SliderDurationTime})
        slider->OnChange = [this](TObject* s) { SliderScrollVScrollYChange(s); };
    MakeBottomBar(tsDurations, 6);
}

void TForm1::MakeFinishPage() {
    tsFinish = MakePage("tsFinish", "Finish Setup", "Finishing Setup for Velunor");
    Heading(this, tsFinish, 260, 120, "Congratulations - Setup is Complete!");
    // The Finish page has its own Save and Discard in the page body rather than in a bottom bar.
    bSave = Button<TBitBtn>(this, tsFinish, "bSave", 230, 200, 190, 25, "&Save Changes and Exit", kSaveGlyph);
    bSave->OnClick = [this](TObject* s) { bSaveClick(s); };
    bExit = Button<TBitBtn>(this, tsFinish, "bExit", 436, 200, 190, 25, "&Discard Changes and Exit", kDiscardGlyph);
    bExit->OnClick = [this](TObject* s) { bExitClick(s); };
}

// ---- start-up

void TForm1::FormCreate(TObject*) {
    // Resets the start-up flag, loads the presets and then lays the registry values over them. The
    // controls are filled later, in FormActivate, which InitPending gates.
    globals::StartupFailed = false;
    globals::DisplaySettings = globals::SettingsProgramPresets();
    // A key that cannot be opened leaves the presets; this program has no
    // use for the page-time result.
    globals::ReadDisplaySettingsFromRegistry(globals::DisplaySettings, globals::SettingsProgramReadOptions());
    // Arms the one-time filling in FormActivate.
    globals::InitPending = true;
}

void TForm1::FormActivate(TObject*) {
    // Only the first activation fills the form: later ones follow message
    // boxes and must keep the user's edits.
    if (!globals::InitPending || globals::StartupFailed) return;
    globals::InitPending = false;
    auto& settings = globals::DisplaySettings;
    // Any count other than 2 or 3 checks One Window.
    TRadioButton* radio = settings.WindowCount == 3 ? rbWins3 : settings.WindowCount == 2 ? rbWins2 : rbWins1;
    radio->SetChecked(true);
    // Passing the radio button as the sender lets rbWins1Click read its digit, store the count and
    // set which list tabs are visible.
    rbWins1Click(radio);
    SliderInterScreen->SetValue(settings.PageSeconds);
    // Refreshes LInterScreen directly from the value just set.
    SliderInterScreenChange(SliderInterScreen);
    // The check box means scrolling off, so it takes the inverse of ScrollEnabled.
    cbScroll->SetChecked(!settings.ScrollEnabled);
    SliderScrollVScrollY->SetValue(settings.ScrollStep);

    // InitGlobals runs before DataDir is read below.
    globals::InitGlobals(Handle());
    // A save that ended half way (the program killed, the power cut) is
    // finished or undone before the lists are read. A window where that
    // cannot be done shows every page it has on disk, so that a save (which
    // tries again first) keeps all the user did not remove. A page that
    // cannot be read is not shown, and no save touches its file.
    std::array<LoadedPageList, kMaxWindows> loaded;
    // With no data folder, every window's list stays empty.
    if (!globals::DataDir.empty()) loaded = LoadPageLists(globals::DataDir);
    for (size_t i = 0; i < lbWTo.size(); ++i) {
        // Each window's loaded pages fill its active list with nothing selected. They are also
        // kept for the save to compare against.
        WriteListBox(*lbWTo[i], PageListBox{loaded[i].Pages, {}, std::nullopt});
        loadedLists_[i] = std::move(loaded[i].Pages);
        readPages_[i] = std::move(loaded[i].Read);
    }
    // The candidates of every window are the recommended pages its list lacks.
    globals::PageList recommended;
    globals::LoadPageList(recommended, globals::DataDir + "Recommended");
    for (size_t i = 0; i < lbWTo.size(); ++i) {
        // Each window starts from its own copy of the recommended pages, and RemoveListed drops
        // those already in its active list.
        std::vector<std::wstring> candidates = recommended;
        RemoveListed(lbWTo[i]->Items().Items(), candidates);
        WriteListBox(*lbWFrom[i], PageListBox{std::move(candidates), {}, std::nullopt});
    }

    SliderDurationTimeS->SetValue(settings.MaxCycles);
    SliderDurationTime->SetValue(settings.MaxMinutes);
    // The Add and Remove captions are rewritten as multi-line captions once, during the first
    // activation.
    for (size_t i = 0; i < bAdd.size(); ++i) {
        FixMultiLineBitBtnText(bAdd[i]);
        FixMultiLineBitBtnText(bRemove[i]);
    }
    // Load messages are shown last, after every control is filled. When a message box brings the
    // form back to the front, the next activation finds InitPending false and returns at once.
    for (const LoadedPageList& list : loaded)
        for (const std::u8string& message : list.Messages) ShowMessage(message);
}

void TForm1::FixMultiLineBitBtnText(TMultiLineBitBtn* button) {
    button->SetCaption(MultiLineCaption(button->Caption()));
}

// ---- navigation

TTabSheet* TForm1::Page(WizardPage page) const { return PageControl1->Pages(static_cast<int>(page)); }

// The inverse of Page: the active page's index read as a WizardPage, which relies on the same
// creation order.
WizardPage TForm1::ActiveWizardPage() const { return static_cast<WizardPage>(PageControl1->ActivePageIndex()); }

// Copies every window's active items, index 0 to 2 for windows 1 to 3, for the refusal and save
// rules.
ActiveLists TForm1::ActiveListItems() const {
    ActiveLists lists;
    for (size_t i = 0; i < lbWTo.size(); ++i) lists[i] = lbWTo[i]->Items().Items();
    return lists;
}

void TForm1::ShowMessage(const std::string& text) { Application->MessageBox(text, Application->Title(), MB_OK); }

void TForm1::ShowMessage(const std::u8string& text) {
    // The title is converted from the ANSI code page to UTF-8 to match the UTF-8 text.
    Application->MessageBoxUtf8(text, velfw::AnsiToUtf8(Application->Title()), MB_OK);
}

void TForm1::rbWins1Click(TObject* sender) {
    // ChooseWindowCount works out the new count, and perhaps a new active page, from the digit;
    // for the sender rbWins2 the digit is 2. List page 1 is always shown, so only pages 2 to
    // kMaxWindows have their tabs shown or hidden.
    WizardState state{globals::DisplaySettings.WindowCount, ActiveWizardPage()};
    ChooseWindowCount(state, SenderDigit(sender, 6));
    globals::DisplaySettings.WindowCount = state.WindowCount;
    for (int n = 2; n <= kMaxWindows; ++n) {
        const WizardPage page = ListPage(n);
        Page(page)->SetTabVisible(TabVisible(page, state.WindowCount));
    }
    PageControl1->SetActivePage(Page(state.ActivePage));
}

void TForm1::SliderInterScreenChange(TObject*) { LInterScreen->SetCaption(PageTimeLabel(SliderInterScreen->Value())); }

void TForm1::bFwClick(TObject* sender) {
    // Next on step d stands on the page before list d (Begin for d = 1).
    const int step = SenderDigit(sender);
    // For bFw3, which is step 3, the current page is ListPage(2). When NextPage gives no page, the
    // active page stays as it is.
    const WizardPage on = step == 1 ? WizardPage::Begin : ListPage(step - 1);
    if (auto next = NextPage(on, globals::DisplaySettings.WindowCount)) PageControl1->SetActivePage(Page(*next));
}

void TForm1::bBkClick(TObject* sender) {
    // The back buttons are bBk2 to bBk4, so bBk2 stands on ListPage(1) and bBk4 on ListPage(3).
    // When there is no back page, the active page stays as it is.
    if (auto back = BackPage(ListPage(SenderDigit(sender) - 1))) PageControl1->SetActivePage(Page(*back));
}

void TForm1::PageControl1Changing(TObject*, bool& allowChange) {
    // RefuseTabChange checks the page being left against the current lists. A refusal shows its
    // message and keeps the user on that page.
    if (auto refusal = RefuseTabChange(ActiveWizardPage(), ActiveListItems())) {
        ShowMessage(refusal->Message);
        allowChange = false;
    }
}

// ---- editing

PageListBox ReadListBox(TListBox& box) {
    // Copies the box into the form the rules use: one selection flag per item, with indexes
    // outside the item range ignored, and no ItemIndex when the box has none (-1).
    PageListBox state;
    state.Items = box.Items().Items();
    state.Selected.assign(state.Items.size(), false);
    for (int i : box.SelectedIndexes())
        if (i >= 0 && static_cast<size_t>(i) < state.Selected.size()) state.Selected[static_cast<size_t>(i)] = true;
    if (box.ItemIndex() >= 0) state.ItemIndex = static_cast<size_t>(box.ItemIndex());
    return state;
}

namespace {

// The selection and current item of `state` on the box, whose items already
// are `state`'s, with `top` as its top index. A current item among the last
// `fresh` entries (one just added) is scrolled into view.
void ShowSelection(TListBox& box, const PageListBox& state, int top, size_t fresh) {
    // Selection flags beyond the item count are skipped.
    for (size_t i = 0; i < state.Selected.size() && i < state.Items.size(); ++i)
        if (state.Selected[i]) box.SetSelected(static_cast<int>(i), true);
    // Take five items, two of them just added (fresh 2), with ItemIndex 3. Since 3 + 2 >= 5, the
    // caret is set after the top index and the new item is brought into view. With fresh 0 no
    // valid ItemIndex qualifies, so the caret is set first and the restored top index decides the
    // scroll position.
    const bool showCurrent = state.ItemIndex && *state.ItemIndex + fresh >= state.Items.size();
    if (state.ItemIndex && !showCurrent) box.SetCaretIndex(static_cast<int>(*state.ItemIndex));
    // A top index past the end, which deletions can cause, is not applied.
    if (top < box.Count()) box.SetTopIndex(top);
    if (showCurrent) box.SetCaretIndex(static_cast<int>(*state.ItemIndex));
}

}  // namespace

// Replaces every item inside one update bracket, which the inner scope closes before the selection
// is applied. The list then starts at the top.
void WriteListBox(TListBox& box, const PageListBox& state) {
    {
        TWideStringList& items = box.Items();
        const velfw::UpdateBracket update(items);
        items.Clear();
        for (const auto& item : state.Items) items.Add(item);
    }
    ShowSelection(box, state, 0, 0);
}

void ShowListEdit(TListBox& box, const PageListBox& after, const std::vector<size_t>& deleted, size_t appended) {
    const int top = box.TopIndex();
    {
        TWideStringList& items = box.Items();
        const velfw::UpdateBracket update(items);
        // Deletions run in the order given. With indexes listed last first, each deletion leaves
        // the earlier indexes valid: for deleted {4, 1} on five items, item 4 goes first, then
        // item 1.
        for (size_t index : deleted) items.Delete(static_cast<int>(index));
        // Appends the last `appended` items of `after`, clamped to its size. With five items and
        // appended 2, items 3 and 4 are added.
        for (size_t i = after.Items.size() - std::min(appended, after.Items.size()); i < after.Items.size(); ++i)
            items.Add(after.Items[i]);
    }
    ShowSelection(box, after, top, appended);
}

// Returns 0 for a sender that is not a component, has an empty name, or has no digit at the chosen
// position. Callers subtract 1 and cast the result to size_t, so 0 becomes a huge index that their
// range check rejects.
int SenderDigit(TObject* sender, size_t position) {
    auto* component = dynamic_cast<TComponent*>(sender);
    if (!component || component->Name.empty()) return 0;
    const std::string& name = component->Name;
    const size_t at = position == std::string::npos ? name.size() - 1 : position;
    return at < name.size() && name[at] >= '0' && name[at] <= '9' ? name[at] - '0' : 0;
}

void TForm1::bAddOneClick(TObject* sender) {
    const size_t i = static_cast<size_t>(SenderDigit(sender) - 1);
    // A sender without a window digit ends here.
    if (i >= lbWTo.size()) return;
    // Taken as the user typed it, in any script: the lists and their files
    // hold every address in its own spelling.
    std::wstring text = edAdd[i]->WideText();
    // The item count before AddOne tells how many items it appended, so ShowListEdit can add just
    // those without rebuilding the box.
    PageListBox active = ReadListBox(*lbWTo[i]);
    const size_t before = active.Items.size();
    AddOne(text, active);
    if (active.Items.size() != before) ShowListEdit(*lbWTo[i], active, {}, active.Items.size() - before);
    // The edit gets back whatever `text` holds after AddOne.
    edAdd[i]->SetText(velfw::WideToAnsi(text.c_str()));
}

void TForm1::bAddClick(TObject* sender) { MovePages(sender, true); }

void TForm1::bRemoveClick(TObject* sender) { MovePages(sender, false); }

// One body moves pages either way: `from` and `to` refer to the candidate or the active state,
// depending on `adding`. MoveSelected returns the indexes taken out of `from`. The source box
// deletes those, and the destination box appends the same number of items from the end of `to`.
void TForm1::MovePages(TObject* sender, bool adding) {
    const size_t i = static_cast<size_t>(SenderDigit(sender) - 1);
    if (i >= lbWTo.size()) return;
    PageListBox active = ReadListBox(*lbWTo[i]);
    PageListBox candidates = ReadListBox(*lbWFrom[i]);
    PageListBox& from = adding ? candidates : active;
    PageListBox& to = adding ? active : candidates;
    const std::vector<size_t> moved = MoveSelected(from, to, adding);
    // With nothing moved, neither box is touched.
    if (moved.empty()) return;
    ShowListEdit(*(adding ? lbWFrom[i] : lbWTo[i]), from, moved, 0);
    ShowListEdit(*(adding ? lbWTo[i] : lbWFrom[i]), to, {}, moved.size());
}

// ---- leaving

void TForm1::bExitClick(TObject*) {
    // Only Yes ends the program, and nothing is written.
    if (Application->MessageBox(kDiscardQuestion, kDiscardTitle, MB_YESNO | MB_ICONQUESTION) == IDYES)
        Application->Terminate();
}

void TForm1::bSaveClick(TObject*) {
    // Works on a copy: the globals take the new settings only after a save that is not refused.
    auto settings = globals::DisplaySettings;
    settings.ScrollEnabled = !cbScroll->Checked();
    settings.ScrollStep = SliderScrollVScrollY->Value();
    settings.PageSeconds = SliderInterScreen->Value();
    // Durations are always in use; the hidden cbDurations is not read.
    settings.UseDurations = true;
    settings.MaxCycles = SliderDurationTimeS->Value();
    settings.MaxMinutes = SliderDurationTime->Value();

    SaveRequest request;
    request.WindowCount = settings.WindowCount;
    request.Lists = ActiveListItems();
    request.DataDir = velfw::AnsiToUtf8(globals::DataDir);
    // readPages_ and loadedLists_ go into the request and are replaced from the outcome even when
    // the save is refused, so the next attempt starts from the state the save reports.
    request.Read = readPages_;
    request.Loaded = loadedLists_;
    const SaveOutcome outcome = SaveSettingsAndPageLists(request, settings);
    readPages_ = outcome.Read;
    loadedLists_ = outcome.Loaded;
    // A refusal shows its message, moves to the page it names and leaves the form open.
    if (outcome.Refusal) {
        ShowMessage(outcome.Refusal->Message);
        PageControl1->SetActivePage(Page(outcome.Refusal->Page));
        return;
    }
    globals::DisplaySettings = settings;
    // Messages are shown before notes. EndProgram alone decides whether the program then ends.
    for (const auto& message : outcome.Messages) ShowMessage(message);
    for (const auto& note : outcome.Notes) ShowMessage(note);
    if (outcome.EndProgram) Application->Terminate();
}

}  // namespace settings
