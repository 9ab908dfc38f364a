// The document-host callbacks, called on the site the way the control calls
// them, and the component's options, notifications and registry use.
#include <windows.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ComObject.h"
#include "FpuControl.h"
#include "HostGuids.h"
#include "HostedWB.h"
#include "RegistryKey.h"
#include "ScopedSeam.h"
#include "WinePaths.h"

using browser::TDownloadControlOption;
using browser::THostedWB;
using browser::TUserInterfaceOption;

namespace {

// The codes the site's Exec returns for an unsupported command and for an unknown command group,
// as the tests below expect them.
constexpr HRESULT kNotSupported = static_cast<HRESULT>(0x80040100);
constexpr UINT HH_CLOSE_ALL_CMD = 0x12;  // closes every help window; opens none
constexpr HRESULT kUnknownGroup = static_cast<HRESULT>(0x80040104);

template <typename I>
velfw::ComPtr<I> SiteAs(THostedWB& wb) {
    velfw::ComPtr<I> p;
    EXPECT_EQ(wb.ClientSite()->QueryInterface(VELFW_IID_PPV_ARGS(p)), S_OK);
    return p;
}

// A script-error event object: a late-bound object with the five properties
// the component reads, or fewer.
class FakeEventObject final : public velfw::TComObject<IDispatch> {
public:
    // The position of each name fixes its dispid: index i gets i + 1, so id 0 is never handed out.
    explicit FakeEventObject(std::vector<std::wstring> names) : names_(std::move(names)) {}
    // Every name queried, in order, including the ones that are not found.
    std::vector<std::wstring> asked;
    STDMETHODIMP GetTypeInfoCount(UINT* c) override {
        *c = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Batch lookups and other locales are rejected, so the component must ask for one name at a
    // time with LOCALE_SYSTEM_DEFAULT.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
        if (count != 1 || lcid != LOCALE_SYSTEM_DEFAULT) return E_INVALIDARG;
        asked.push_back(names[0]);
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == names[0]) {  // exact letter case, as the component must ask
                ids[0] = static_cast<DISPID>(i + 1);
                return S_OK;
            }
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
        // Only property gets with no arguments and a result slot succeed. With kAllEventNames,
        // "errorline" is index 4, so id 5, and it yields the integer 12.
        if (flags != DISPATCH_PROPERTYGET || params->cArgs != 0 || !result) return E_INVALIDARG;
        const std::wstring& name = names_.at(static_cast<size_t>(id - 1));
        if (name == L"errorline" || name == L"errorCharacter" || name == L"errorCode") {
            result->vt = VT_I4;
            result->lVal = name == L"errorline" ? 12 : name == L"errorCharacter" ? 7 : 0;
        } else {
            result->vt = VT_BSTR;
            result->bstrVal = ::SysAllocString(name == L"errorMessage" ? L"'x' is undefined" : L"http://a/page.htm");
        }
        return S_OK;
    }

private:
    std::vector<std::wstring> names_;
};

// The component asks for the names in this order and letter case, as the check on `asked` later
// confirms.
const std::vector<std::wstring> kAllEventNames = {L"errorCharacter", L"errorCode", L"errorMessage", L"errorUrl",
                                                  L"errorline"};

// The component with the document's event object replaced.
class ScriptErrorWB : public THostedWB {
public:
    ScriptErrorWB() : THostedWB(nullptr) {}
    FakeEventObject* event = nullptr;  // none: no event object
    bool raise = false;                // the document cannot be had
protected:
    // raise simulates a document that cannot be had by throwing EOleError; otherwise the fake
    // event object is returned, or null when none is set.
    velfw::ComPtr<IDispatch> ScriptErrorEventObject() override {
        if (raise) throw velfw::EOleError("no document", E_FAIL);
        return velfw::ComPtr<IDispatch>(event);
    }
};

class HostedWBTest : public ::testing::Test {
protected:
    void SetUp() override { wb = std::make_unique<THostedWB>(nullptr); }
    std::unique_ptr<THostedWB> wb;
};

// The helper calls Invoke on the site's IDispatch with no arguments and the user locale. flags
// defaults to a property get, so tests can send other flags.
HRESULT AmbientGet(THostedWB& wb, DISPID id, VARIANT* result, WORD flags = DISPATCH_PROPERTYGET) {
    auto disp = SiteAs<IDispatch>(wb);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &none, result, nullptr, nullptr);
}

}  // namespace

TEST_F(HostedWBTest, CodeMadeControlHasTheDefaultOptions) {
    // Defaults: a download word of 0x70, no host flags, DDE off, floating-point exceptions on and
    // a one-line print header.
    EXPECT_EQ(wb->DownloadControlValue(), 0x70u);
    EXPECT_EQ(wb->HostFlagsValue(), 0u);
    EXPECT_FALSE(wb->EnableDDE);
    EXPECT_TRUE(wb->fpExceptions());
    ASSERT_EQ(wb->PrintOptions().HTMLHeader().Count(), 1);
    EXPECT_EQ(wb->PrintOptions().HTMLHeader()[0], "<HTML></HTML>");
    EXPECT_TRUE(::IsWindow(wb->HiddenWindow()));
    EXPECT_FALSE(::IsWindowVisible(wb->HiddenWindow()));
    EXPECT_EQ(::GetParent(wb->HiddenWindow()), nullptr);  // top-level, so broadcasts reach it
}

TEST_F(HostedWBTest, OptionSettersGiveTheirFlagWords) {
    // The third row builds every option bit with (1 << count) - 1; for example, a count of 3 would
    // give 0b111. The word it yields is 0xF007FFF0.
    struct Row {
        browser::TDownloadControlOptions set;
        uint32_t value;
    } rows[] = {
        {{}, 0},
        {{TDownloadControlOption::SILENT, TDownloadControlOption::NO_SCRIPTS}, 0x40000080},
        {browser::TDownloadControlOptions::FromBits((1u << browser::kDownloadControlOptionCount) - 1), 0xF007FFF0},
    };
    for (const Row& r : rows) {
        wb->SetDownloadOptions(r.set);
        EXPECT_EQ(wb->DownloadControlValue(), r.value);
        // The ambient property reports the same word that DownloadControlValue gives.
        VARIANT v;
        ASSERT_EQ(AmbientGet(*wb, browser::DISPID_AMBIENT_DLCONTROL_ID, &v), S_OK);
        EXPECT_EQ(v.vt, VT_I4);
        EXPECT_EQ(static_cast<uint32_t>(v.lVal), r.value);
    }
    wb->SetUserInterfaceOptions({TUserInterfaceOption::NO3DBORDER, TUserInterfaceOption::SCROLL_NO});
    EXPECT_EQ(wb->HostFlagsValue(), 0xCu);
    // Setting the options replaces the earlier ones instead of adding to them, so only 0x10000
    // remains.
    wb->SetUserInterfaceOptions({TUserInterfaceOption::ENABLE_INPLACE_NAVIGATION});
    EXPECT_EQ(wb->HostFlagsValue(), 0x10000u);
}

TEST(HostedWBConstruction, SendsTwoDownloadControlNotifications) {
    std::vector<DISPID> seen;
    {
        // The seam records each notification and still forwards it to the control. Constructing a
        // component sends -5512 twice.
        testing_support::ScopedSeam notifier(browser::AmbientChangeNotifier, [&](THostedWB& sender, DISPID id) {
            seen.push_back(id);
            browser::NotifyControlOfAmbientChange(sender, id);  // the real control is told as well
        });
        THostedWB wb(nullptr);
    }
    EXPECT_EQ(seen, (std::vector<DISPID>{-5512, -5512}));
}

TEST(HostedWBConstruction, AFailingNotificationFailsTheConstruction) {
    // The exception thrown by the notifier leaves the constructor, so no component is made.
    testing_support::ScopedSeam notifier(browser::AmbientChangeNotifier, [](THostedWB&, DISPID) {
        throw velfw::EOleError("no IOleControl", E_NOINTERFACE);
    });
    EXPECT_THROW(THostedWB wb(nullptr), velfw::EOleError);
}

TEST_F(HostedWBTest, AmbientDispatchAnswersDownloadControlFirstThenTheEventThenTheBase) {
    int invoked = 0;
    // A property get of -5512 with a result slot is answered with the download word before
    // OnInvoke is consulted. Without the get flag or without a result variant, the call goes to
    // OnInvoke, and its S_FALSE comes back.
    wb->OnInvoke = [&](DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) {
        ++invoked;
        return id == -5512 ? S_FALSE : DISP_E_MEMBERNOTFOUND;
    };
    VARIANT v;
    EXPECT_EQ(AmbientGet(*wb, -5512, &v), S_OK);  // the event does not see it
    EXPECT_EQ(v.lVal, 0x70);
    EXPECT_EQ(invoked, 0);
    EXPECT_EQ(AmbientGet(*wb, -5512, &v, DISPATCH_METHOD), S_FALSE);  // no get flag
    EXPECT_EQ(AmbientGet(*wb, -5512, nullptr), S_FALSE);              // no result variant
    EXPECT_EQ(invoked, 2);

    // With no OnInvoke, the base answers user mode and locale id, and it rejects unknown ids with
    // DISP_E_MEMBERNOTFOUND.
    wb->OnInvoke = nullptr;
    ASSERT_EQ(AmbientGet(*wb, DISPID_AMBIENT_USERMODE, &v), S_OK);
    EXPECT_EQ(v.vt, VT_BOOL);
    EXPECT_EQ(v.boolVal, VARIANT_TRUE);
    ASSERT_EQ(AmbientGet(*wb, DISPID_AMBIENT_LOCALEID, &v), S_OK);
    EXPECT_EQ(static_cast<LCID>(v.lVal), ::GetUserDefaultLCID());
    EXPECT_EQ(AmbientGet(*wb, 12345, &v), DISP_E_MEMBERNOTFOUND);

    // Without an event, GetTypeInfoCount returns E_NOTIMPL and zeroes the count, and GetTypeInfo
    // clears its out pointer; once an event is set, its result and count pass through.
    auto disp = SiteAs<IDispatch>(*wb);
    UINT count = 99;
    EXPECT_EQ(disp->GetTypeInfoCount(&count), E_NOTIMPL);
    EXPECT_EQ(count, 0u);
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(disp->GetTypeInfo(0, 0, &info), E_NOTIMPL);
    EXPECT_EQ(info, nullptr);
    wb->OnGetTypeInfoCount = [](UINT* c) {
        *c = 1;
        return S_OK;
    };
    EXPECT_EQ(disp->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
}

TEST_F(HostedWBTest, UIHandlerCallbacksWithoutEventsLetTheControlDecide) {
    auto ui = SiteAs<IDocHostUIHandler2>(*wb);
    auto ui1 = SiteAs<IDocHostUIHandler>(*wb);
    // Both interface queries return the same object.
    EXPECT_EQ(static_cast<IUnknown*>(ui.Get()), static_cast<IUnknown*>(ui1.Get()));  // one implementation for both
    POINT pt{1, 2};
    RECT rc{};
    MSG msg{};
    EXPECT_EQ(ui->ShowContextMenu(0, &pt, nullptr, nullptr), S_FALSE);
    EXPECT_EQ(ui->ShowUI(0, nullptr, nullptr, nullptr, nullptr), S_FALSE);
    EXPECT_EQ(ui->HideUI(), S_FALSE);
    EXPECT_EQ(ui->UpdateUI(), S_FALSE);
    EXPECT_EQ(ui->EnableModeless(TRUE), S_FALSE);
    EXPECT_EQ(ui->OnDocWindowActivate(TRUE), S_FALSE);
    EXPECT_EQ(ui->OnFrameWindowActivate(TRUE), S_FALSE);
    EXPECT_EQ(ui->ResizeBorder(&rc, nullptr, TRUE), S_FALSE);
    EXPECT_EQ(ui->TranslateAccelerator(&msg, nullptr, 0), S_FALSE);
    // key starts as a literal, so any write to it would show.
    LPOLESTR key = const_cast<LPOLESTR>(L"unchanged");
    EXPECT_EQ(ui->GetOptionKeyPath(&key, 0), S_FALSE);
    EXPECT_EQ(ui->GetOverrideKeyPath(&key, 0), S_OK);
    EXPECT_STREQ(key, L"unchanged");
    IDropTarget* drop = reinterpret_cast<IDropTarget*>(1);
    EXPECT_EQ(ui->GetDropTarget(nullptr, &drop), S_OK);
    EXPECT_EQ(drop, nullptr);
    IDispatch* external = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(ui->GetExternal(&external), S_FALSE);
    EXPECT_EQ(external, nullptr);
    LPOLESTR out = nullptr;
    EXPECT_EQ(ui->TranslateUrl(0, const_cast<LPOLESTR>(L"http://a/"), &out), S_FALSE);
    IDataObject* data = reinterpret_cast<IDataObject*>(1);
    EXPECT_EQ(ui->FilterDataObject(nullptr, &data), S_FALSE);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(ui->GetDropTarget(nullptr, nullptr), S_OK);  // out pointers are cleared only when given

    // GetHostInfo sets cbSize, takes dwFlags from HostFlagsValue and clears other fields, so
    // dwDoubleClick goes from 5 to 0.
    DOCHOSTUIINFO info{};
    info.cbSize = sizeof info;
    info.dwDoubleClick = 5;
    EXPECT_EQ(ui->GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.cbSize, sizeof(DOCHOSTUIINFO));
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_EQ(info.dwDoubleClick, 0u);
}

TEST_F(HostedWBTest, UIHandlerCallbacksReturnTheirEventsResults) {
    auto ui = SiteAs<IDocHostUIHandler2>(*wb);
    // A success code that no default path returns, so getting it back proves the event's result
    // was passed through.
    const HRESULT kMine = 0x00000007;
    wb->OnShowContextMenu = [&](DWORD id, POINT*, IUnknown*, IDispatch*) { return id == 3 ? kMine : E_FAIL; };
    wb->OnHideUI = [&] { return kMine; };
    wb->OnEnableModeless = [&](BOOL f) { return f ? kMine : E_FAIL; };
    wb->OnGetOverrideKeyPath = [&](LPOLESTR*, DWORD dw) { return dw == 9 ? kMine : E_FAIL; };
    // seenBefore starts non-null, so a null value shows that the out pointer was cleared before
    // the event ran.
    IDispatch* seenBefore = reinterpret_cast<IDispatch*>(1);
    wb->OnGetExternal = [&](IDispatch** out) {
        seenBefore = *out;
        return kMine;
    };
    wb->OnGetHostInfo = [&](DOCHOSTUIINFO* info) { return info->cbSize == sizeof(DOCHOSTUIINFO) ? kMine : E_FAIL; };
    // The flags are set so the check after GetHostInfo can show the fields were filled before the
    // event.
    wb->SetUserInterfaceOptions({TUserInterfaceOption::NO3DBORDER, TUserInterfaceOption::SCROLL_NO});
    EXPECT_EQ(ui->ShowContextMenu(3, nullptr, nullptr, nullptr), kMine);
    EXPECT_EQ(ui->HideUI(), kMine);
    EXPECT_EQ(ui->EnableModeless(TRUE), kMine);
    EXPECT_EQ(ui->GetOverrideKeyPath(nullptr, 9), kMine);
    IDispatch* external = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(ui->GetExternal(&external), kMine);
    EXPECT_EQ(seenBefore, nullptr);  // cleared before the event
    DOCHOSTUIINFO info{};
    EXPECT_EQ(ui->GetHostInfo(&info), kMine);  // the fields are filled first
    EXPECT_EQ(info.dwFlags, 0xCu);
}

TEST_F(HostedWBTest, AFailingEventBecomesAResultCode) {
    auto ui = SiteAs<IDocHostUIHandler2>(*wb);
    // An exception thrown by an event is caught and turned into the callback's default result:
    // S_FALSE for HideUI and kNotSupported for the refresh Exec.
    wb->OnHideUI = []() -> HRESULT { throw velfw::Exception("handler fails"); };
    EXPECT_EQ(ui->HideUI(), S_FALSE);
    auto target = SiteAs<IOleCommandTarget>(*wb);
    wb->OnRefresh = [](velfw::TObject*, int, bool&) { throw velfw::Exception("refresh fails"); };
    EXPECT_EQ(target->Exec(&browser::kCgidDocHostCommandHandler, browser::kRefreshCommand, 0, nullptr, nullptr),
              kNotSupported);
}

TEST_F(HostedWBTest, ShowUICallbacks) {
    auto show = SiteAs<IDocHostShowUI>(*wb);
    LRESULT result = 0;
    // Without an event, ShowMessage returns S_FALSE; with one, the event's result and its LRESULT
    // are passed back.
    EXPECT_EQ(show->ShowMessage(nullptr, const_cast<LPOLESTR>(L"text"), const_cast<LPOLESTR>(L"caption"), MB_OK,
                                nullptr, 0, &result),
              S_FALSE);
    wb->OnShowMessage = [](HWND, LPOLESTR text, LPOLESTR, DWORD, LPOLESTR, DWORD, LRESULT* r) {
        *r = IDOK;
        return std::wstring(text) == L"text" ? S_OK : E_FAIL;
    };
    EXPECT_EQ(show->ShowMessage(nullptr, const_cast<LPOLESTR>(L"text"), const_cast<LPOLESTR>(L"caption"), MB_OK,
                                nullptr, 0, &result),
              S_OK);
    EXPECT_EQ(result, IDOK);

    POINT pt{};
    // The help command passed opens no help window. With no HelpFile the result is S_FALSE; with
    // HelpFile set it is S_OK; once OnShowHelp is set, its result wins.
    EXPECT_EQ(show->ShowHelp(nullptr, const_cast<LPOLESTR>(L"ctl.chm"), HH_CLOSE_ALL_CMD, 0, pt, nullptr), S_FALSE);
    // With a help file: whether the help could be opened does not matter.
    wb->HelpFile = "C:\\no such folder\\none.chm";
    EXPECT_EQ(show->ShowHelp(nullptr, const_cast<LPOLESTR>(L"ctl.chm"), HH_CLOSE_ALL_CMD, 0, pt, nullptr), S_OK);
    wb->OnShowHelp = [](HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch*) { return static_cast<HRESULT>(0x00000005); };
    EXPECT_EQ(show->ShowHelp(nullptr, nullptr, 0, 0, pt, nullptr), 0x00000005);
}

TEST_F(HostedWBTest, CommandTargetAndServiceProvider) {
    auto target = SiteAs<IOleCommandTarget>(*wb);
    OLECMD cmd{12345, 0xAB};
    // QueryStatus returns S_OK without writing cmdf.
    EXPECT_EQ(target->QueryStatus(nullptr, 1, &cmd, nullptr), S_OK);
    EXPECT_EQ(cmd.cmdf, 0xABu);  // nothing written

    const GUID* dochost = &browser::kCgidDocHostCommandHandler;
    // A null group gives kUnknownGroup and an unrelated group gives kNotSupported. Command 37 in
    // the explorer group fires OnUnload with the component as sender, yet it is still not
    // supported.
    EXPECT_EQ(target->Exec(nullptr, 40, 0, nullptr, nullptr), kUnknownGroup);
    EXPECT_EQ(target->Exec(&IID_IUnknown, 40, 0, nullptr, nullptr), kNotSupported);
    int unloads = 0;
    // Only calls whose sender is the component itself are counted.
    wb->OnUnload = [&](velfw::TObject* s) { unloads += s == wb.get(); };
    EXPECT_EQ(target->Exec(&browser::kCgidExplorer, 37, 0, nullptr, nullptr), kNotSupported);
    EXPECT_EQ(unloads, 1);

    // A command one past kRefreshCommand, used as a command that is not a refresh.
    const DWORD kNotARefresh = browser::kRefreshCommand + 1;
    struct Row {
        DWORD cmd;
        bool handler, cancel;
        HRESULT expected;
    } rows[] = {
        {browser::kRefreshCommand, true, true, S_OK},
        {browser::kRefreshTopCommand, true, true, S_OK},
        {browser::kRefreshThisCommand, true, false, kNotSupported},
        {browser::kRefreshCommand, false, false, kNotSupported},
        {browser::kRefreshTopCommand, false, false, kNotSupported},
        {kNotARefresh, true, true, kNotSupported},
    };
    for (const Row& r : rows) {
        int called = 0;
        wb->OnRefresh = nullptr;
        if (r.handler)
            wb->OnRefresh = [&](velfw::TObject*, int id, bool& cancel) {
                ++called;
                EXPECT_FALSE(cancel);
                EXPECT_EQ(static_cast<DWORD>(id), r.cmd);
                cancel = r.cancel;
            };
        EXPECT_EQ(target->Exec(dochost, r.cmd, 0, nullptr, nullptr), r.expected) << r.cmd;
        EXPECT_EQ(called, r.handler && r.cmd != kNotARefresh ? 1 : 0) << r.cmd;
    }

    auto services = SiteAs<IServiceProvider>(*wb);
    void* object = reinterpret_cast<void*>(1);
    // Without an event, QueryService returns E_NOINTERFACE and leaves the object pointer as it
    // was. With an event, the pointer is nulled before the call, which is why this handler returns
    // S_FALSE.
    EXPECT_EQ(services->QueryService(IID_IUnknown, IID_IUnknown, &object), E_NOINTERFACE);
    EXPECT_EQ(object, reinterpret_cast<void*>(1));  // left as it was
    wb->OnQueryService = [](REFGUID, REFIID, void** obj) { return *obj == nullptr ? S_FALSE : E_FAIL; };
    EXPECT_EQ(services->QueryService(IID_IUnknown, IID_IUnknown, &object), S_FALSE);
    EXPECT_EQ(object, nullptr);
}

TEST(HostedWBScriptError, ExecReportsTheErrorAndAnswersWithTheHandlersChoice) {
    ScriptErrorWB wb;
    auto target = SiteAs<IOleCommandTarget>(wb);
    const GUID* dochost = &browser::kCgidDocHostCommandHandler;
    VARIANT out;
    ::VariantInit(&out);

    // No handler: not supported, pvaOut untouched.
    wb.event = new FakeEventObject(kAllEventNames);
    // Command 40 in the document-host group reports a script error. With no OnScriptError, it is
    // not supported and pvaOut stays VT_EMPTY.
    EXPECT_EQ(target->Exec(dochost, 40, 0, nullptr, &out), kNotSupported);
    EXPECT_EQ(out.vt, VT_EMPTY);

    struct Row {
        bool continueScript, showDialog;
        HRESULT expected;
        VARIANT_BOOL out;
    } rows[] = {
        {false, false, S_OK, VARIANT_FALSE},        // the screen saver's handler
        {true, true, kNotSupported, VARIANT_TRUE},  // a handler that changes nothing
        {true, false, S_OK, VARIANT_TRUE},
        {false, true, kNotSupported, VARIANT_FALSE},
    };
    for (const Row& r : rows) {
        std::vector<std::string> got;
        // Both flags arrive true, and the integer properties arrive as decimal text: "12", "7" and
        // "0".
        wb.OnScriptError = [&](velfw::TObject* s, const std::string& line, const std::string& ch,
                               const std::string& code, const std::string& msg, const std::string& url, bool& cont,
                               bool& show) {
            EXPECT_EQ(s, &wb);
            EXPECT_TRUE(cont);
            EXPECT_TRUE(show);
            got = {line, ch, code, msg, url};
            if (!r.continueScript) cont = false;
            if (!r.showDialog) show = false;
        };
        // pvaOut always becomes a VT_BOOL holding the continue flag. The result is S_OK only when
        // the handler turned the dialog off.
        EXPECT_EQ(target->Exec(dochost, 40, 0, nullptr, &out), r.expected);
        EXPECT_EQ(out.vt, VT_BOOL);
        EXPECT_EQ(out.boolVal, r.out);
        EXPECT_EQ(got, (std::vector<std::string>{"12", "7", "0", "'x' is undefined", "http://a/page.htm"}));
    }
    // The names are asked for in this order and letter case.
    std::vector<std::wstring> order(wb.event->asked.end() - 5, wb.event->asked.end());
    EXPECT_EQ(order, kAllEventNames);
    wb.event->Release();
}

// A null event object, a lookup that throws, or a missing property each end Exec with
// kNotSupported before OnScriptError runs, leaving pvaOut untouched.
TEST(HostedWBScriptError, MissingEventObjectOrPropertyEndsExecBeforeTheEvent) {
    ScriptErrorWB wb;
    auto target = SiteAs<IOleCommandTarget>(wb);
    const GUID* dochost = &browser::kCgidDocHostCommandHandler;
    int raised = 0;
    wb.OnScriptError = [&](velfw::TObject*, const std::string&, const std::string&, const std::string&,
                           const std::string&, const std::string&, bool&, bool&) { ++raised; };
    VARIANT out;
    ::VariantInit(&out);
    wb.event = nullptr;  // no event object
    EXPECT_EQ(target->Exec(dochost, 40, 0, nullptr, &out), kNotSupported);
    wb.raise = true;  // no document
    EXPECT_EQ(target->Exec(dochost, 40, 0, nullptr, &out), kNotSupported);
    wb.raise = false;
    // When the names are asked in kAllEventNames order, errorUrl is the first one this object
    // lacks.
    wb.event = new FakeEventObject({L"errorCharacter", L"errorCode", L"errorMessage"});  // no errorUrl
    EXPECT_EQ(target->Exec(dochost, 40, 0, nullptr, &out), kNotSupported);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(out.vt, VT_EMPTY);
    wb.event->Release();
    wb.event = nullptr;
}

TEST(HostedWBScriptError, RealControlWithoutADocumentAnswersNotSupported) {
    // A real component with no document loaded answers kNotSupported and raises no event.
    THostedWB wb(nullptr);
    auto target = SiteAs<IOleCommandTarget>(wb);
    bool raised = false;
    wb.OnScriptError = [&](velfw::TObject*, const std::string&, const std::string&, const std::string&,
                           const std::string&, const std::string&, bool&, bool&) { raised = true; };
    EXPECT_EQ(target->Exec(&browser::kCgidDocHostCommandHandler, 40, 0, nullptr, nullptr), kNotSupported);
    EXPECT_FALSE(raised);
}

TEST(HostedWBLifetime, SiteOutlivesTheComponentSafely) {
    // The site interfaces are held past the component's destruction. Afterwards each callback
    // returns a fixed fallback, and -5512, which a live component answers, now gives
    // DISP_E_MEMBERNOTFOUND.
    auto wb = std::make_unique<THostedWB>(nullptr);
    auto ui = SiteAs<IDocHostUIHandler2>(*wb);
    auto target = SiteAs<IOleCommandTarget>(*wb);
    auto disp = SiteAs<IDispatch>(*wb);
    auto site = SiteAs<IOleInPlaceSite>(*wb);
    wb.reset();
    // Late calls, as the control may make them while it lets go.
    DOCHOSTUIINFO info{};
    EXPECT_EQ(ui->GetHostInfo(&info), E_NOTIMPL);
    EXPECT_EQ(ui->ShowContextMenu(0, nullptr, nullptr, nullptr), S_FALSE);
    EXPECT_EQ(target->Exec(&browser::kCgidDocHostCommandHandler, 40, 0, nullptr, nullptr), kNotSupported);
    VARIANT v;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(disp->Invoke(-5512, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    HWND wnd = reinterpret_cast<HWND>(1);
    EXPECT_EQ(site->GetWindow(&wnd), E_FAIL);
    EXPECT_EQ(site->CanInPlaceActivate(), S_FALSE);
}

TEST(HostedWBFpu, ExceptionModeSwitchesTheControlWord) {
    THostedWB wb(nullptr);
    uint16_t saved = browser::SavedFpuControlWord();
    // Turning exceptions off loads the all-masked control word, and turning them back on restores
    // the word that was saved.
    wb.SetfpExceptions(false);
    EXPECT_FALSE(wb.fpExceptions());
    // Bit 6 of the x87 control word is reserved and always reads as one.
    EXPECT_EQ(browser::Get8087CW() & ~0x40, browser::kAllExceptionsMasked);
    wb.SetfpExceptions(true);
    EXPECT_EQ(browser::Get8087CW(), saved);
}

namespace {

// The key whose values are the user-agent tokens; each token is a value name.
const char kUserAgentKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\User Agent\\Post Platform";

// Only the presence of the value matters, so it is queried with null buffers. A key that cannot be
// opened counts as absent.
bool UserAgentValueExists(const char* name) {
    velfw::RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kUserAgentKey, KEY_READ) != ERROR_SUCCESS) return false;
    return ::RegQueryValueExA(key.Get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Does nothing when the key cannot be opened.
void DeleteUserAgentValue(const char* name) {
    velfw::RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kUserAgentKey, KEY_ALL_ACCESS) == ERROR_SUCCESS) key.DeleteValue(name);
}

}  // namespace

// A component made in code never runs Loaded, and the test shows that destroying it leaves the
// token its UserAgent names in place.
TEST(HostedWBUserAgent, CodeMadeControlLeavesAnotherProgramsTokenAlone) {
    ASSERT_TRUE(testing_support::SetRegString(HKEY_CURRENT_USER, kUserAgentKey, "VelunorOtherProgram", ""));
    {
        THostedWB wb(nullptr);
        wb.UserAgent = "VelunorOtherProgram";
    }
    EXPECT_TRUE(UserAgentValueExists("VelunorOtherProgram"));
    DeleteUserAgentValue("VelunorOtherProgram");
}

TEST(HostedWBUserAgent, LoadedControlRegistersItsTokenAndRemovesItAgain) {
    // Deleted first, so the check after EndLoading proves that Loaded wrote the token.
    DeleteUserAgentValue("VelunorTestAgent");
    velfw::TComponent root(nullptr);
    // While loading, the component is only created; EndLoading then runs Loaded, which writes the
    // token and sets up the security and zone managers.
    root.BeginLoading();
    auto* wb = new THostedWB(&root);
    wb->UserAgent = "VelunorTestAgent";
    wb->SetDownloadOptions({TDownloadControlOption::NO_JAVA});
    root.EndLoading();  // runs Loaded
    EXPECT_TRUE(UserAgentValueExists("VelunorTestAgent"));
    // The download option given during loading survives Loaded: 0x100 for NO_JAVA.
    EXPECT_EQ(wb->DownloadControlValue(), 0x100u);
    EXPECT_NE(wb->SecurityManager(), nullptr);
    EXPECT_NE(wb->ZoneManager(), nullptr);
    delete wb;
    EXPECT_FALSE(UserAgentValueExists("VelunorTestAgent"));
}

// The token is renamed while the control lives: the value it wrote goes, and
// a value under the new name, which another program may own, stays.
TEST(HostedWBUserAgent, ARenamedTokenIsRemovedByTheNameItWasWrittenUnder) {
    // An empty name stands for the key's default value, both as the written token and as the
    // renamed one.
    const struct {
        const char* written;
        const char* renamed;
    } rows[] = {
        {"VelunorTestAgent", "VelunorOtherProgram"},
        {"", "VelunorOtherProgram"},  // the key's default value
        {"VelunorTestAgent", ""},
    };
    for (const auto& r : rows) {
        DeleteUserAgentValue(r.written);
        // A value under the new name exists beforehand, standing for one owned by another program.
        ASSERT_TRUE(testing_support::SetRegString(HKEY_CURRENT_USER, kUserAgentKey, r.renamed, ""));
        velfw::TComponent root(nullptr);
        root.BeginLoading();
        auto* wb = new THostedWB(&root);
        wb->UserAgent = r.written;
        root.EndLoading();  // runs Loaded, which writes the token
        ASSERT_TRUE(UserAgentValueExists(r.written)) << r.written;
        // The component is renamed after Loaded wrote the token, so deleting it must remove the
        // old name and leave the new one.
        wb->UserAgent = r.renamed;
        delete wb;
        EXPECT_FALSE(UserAgentValueExists(r.written)) << "left behind: \"" << r.written << "\"";
        EXPECT_TRUE(UserAgentValueExists(r.renamed)) << "removed: \"" << r.renamed << "\"";
        DeleteUserAgentValue(r.renamed);
    }
}

// Margins are stored as text in inches and read as millimetres unless UsesInches is set. For
// example, "0.750000" gives 0.75 × 25.4 = 19.05, and " 1.0 " still parses despite its spaces and
// gives 25.4.
TEST(HostedWBPageSetup, MarginsAreReadInTheUnitTheOptionsUse) {
    const char kPageSetup[] = "Software\\Microsoft\\Internet Explorer\\PageSetup";
    // An existing page setup is left alone by skipping the test, since the key is deleted at the
    // end.
    if (velfw::RegistryKey().Open(HKEY_CURRENT_USER, kPageSetup, KEY_READ) == ERROR_SUCCESS)
        GTEST_SKIP() << "a page setup is stored already; left alone";
    velfw::RegistryKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kPageSetup, KEY_ALL_ACCESS), ERROR_SUCCESS);
    auto set = [&](const char* name, const char* value) { key.WriteString(name, value); };
    set("header", "&w&bPage &p");
    set("footer", "&u&b&d");
    set("margin_left", "0.750000");
    set("margin_right", " 1.0 ");
    set("margin_top", "0.5");
    set("margin_bottom", "0");
    key.Close();
    browser::TPrintOptions mm;
    browser::ReadPageSetup(mm);
    browser::TPrintOptions inches;
    inches.UsesInches = true;
    browser::ReadPageSetup(inches);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, kPageSetup);
    EXPECT_EQ(mm.Header, "&w&bPage &p");
    EXPECT_EQ(mm.Footer, "&u&b&d");
    EXPECT_NEAR(mm.Margins.Left, 19.05, 1e-9);
    EXPECT_NEAR(mm.Margins.Right, 25.4, 1e-9);
    EXPECT_NEAR(inches.Margins.Left, 0.75, 1e-9);
    EXPECT_NEAR(inches.Margins.Top, 0.5, 1e-9);
}

TEST(HostedWBLocale, MeasurementSystemOfTheUserLocale) {
    char saved[10] = {};
    ASSERT_GT(::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, saved, sizeof saved), 0);
    bool results[2] = {};
    for (int inches = 0; inches < 2; ++inches) {
        // LOCALE_IMEASURE is "0" for metric and "1" for U.S. units. A component is built after
        // each change, and the saved setting is written back afterwards.
        ASSERT_TRUE(::SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, inches ? "1" : "0"));
        THostedWB wb(nullptr);
        results[inches] = wb.LocaleUsesInches();
    }
    ::SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, saved);
    EXPECT_FALSE(results[0]);
    EXPECT_TRUE(results[1]);
}
