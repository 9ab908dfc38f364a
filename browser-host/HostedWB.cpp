/*
 * Hosts the system browser control and answers its document-host, command-target, service and
 * ambient-property callbacks. The control calls the nested Site. While the Site has a host, it
 * forwards each call through Call to the matching THostedWB method. That method hands the call to
 * the assigned event, or else returns a default that lets the control act on its own. ShellHost
 * gives THostedWBShell (hidden window, window hooks, DDE answers) access to the component. The
 * expected order is: InitHostedWBUnit, then the constructor, then Loaded (managers, hooks,
 * user-agent token), then the destructor, and finally DoneHostedWBUnit.
 */
#include "HostedWB.h"

#include <mshtml.h>
#include <oleauto.h>

#include <cstring>

#include "FpuControl.h"
#include "HostGuids.h"
#include "PidlHelpers.h"
#include "RegistryKey.h"
#include "ShellEntries.h"

namespace browser {

// Called by SetDownloadOptions and SetUserInterfaceOptions through NotifyDownloadControl; an empty
// function makes both skip the notification.
TAmbientChangeNotifier AmbientChangeNotifier = NotifyControlOfAmbientChange;

namespace {

// Overwritten by Get8087CW in InitHostedWBUnit; SetfpExceptions(true) and DoneHostedWBUnit write
// this word back.
uint16_t g_savedFpuControlWord = 0x037F;
// True only after a successful OleInitialize, so DoneHostedWBUnit calls OleUninitialize just for a
// start that succeeded.
bool g_oleStarted = false;

// Each value name under this key is a token; RegisterUserAgent writes UserAgent as a name with
// empty text.
const char kUserAgentKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\User Agent\\Post Platform";
// Opened read-only by ReadPageSetup for header, footer and margin_* values.
const char kPageSetupKey[] = "Software\\Microsoft\\Internet Explorer\\PageSetup";

// Result codes of the command target that the platform headers spell
// differently from version to version.
constexpr HRESULT kCmdErrNotSupported = static_cast<HRESULT>(0x80040100);
// Exec's answer when it is given no command group at all.
constexpr HRESULT kCmdErrUnknownGroup = static_cast<HRESULT>(0x80040104);
constexpr DWORD kShowScriptError = 40;  // OLECMDID_SHOWSCRIPTERROR
// Exec fires OnUnload for this id only within kCgidExplorer, and still answers not-supported.
constexpr DWORD kExplorerUnload = 37;

// A text value of a key; empty text when it is missing or not text.
std::string ReadStringValue(const velfw::RegistryKey& key, const char* name) {
    std::string text;
    // The result of ReadString is ignored; since text starts empty, a missing or non-text value
    // gives "".
    key.ReadString(name, text);
    return text;
}

// One property of the script-error event object, read by name and as text.
std::string EventProperty(IDispatch* event, const wchar_t* name) {
    // The event object is late-bound, so each property's id is looked up by name on every read.
    DISPID id = 0;
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = event->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
    // This raise and the ones below leave Exec uncaught, and Site::Call turns them into
    // kCmdErrNotSupported; one unknown property therefore means OnScriptError is never called.
    if (hr == DISP_E_UNKNOWNNAME) throw velfw::Exception("'" + velfw::WideToAnsi(name) + "' not supported.");
    if (FAILED(hr)) velfw::RaiseOleError("Looking up a script-error property failed", hr);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    velfw::OleVariant value;
    hr = event->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    if (FAILED(hr)) velfw::RaiseOleError("Reading a script-error property failed", hr);
    // An empty or null property becomes "" instead of being converted.
    if (value->vt == VT_EMPTY || value->vt == VT_NULL) return {};
    // Converts in place: e.g. an integer line number 12 becomes the text "12".
    hr = ::VariantChangeType(&value, &value, 0, VT_BSTR);
    if (FAILED(hr)) velfw::RaiseOleError("Converting a script-error property failed", hr);
    return velfw::WideToAnsi(value->bstrVal);
}

}  // namespace

// ---- the site

// The control's client site with the document-host interfaces on it. The
// host pointer is cleared when the component goes; from then on every
// callback gives the answer that lets the control do its own default.
class THostedWB::Site final : public velfw::TComObjectWith<velfw::TOleClientSite, IOleCommandTarget, IServiceProvider,
                                                           IDocHostUIHandler2, IDocHostShowUI> {
public:
    // Set by the constructor and cleared by its failure path and the destructor; Call checks it
    // before every forwarding.
    void SetHost(THostedWB* host) { host_ = host; }

    // IDocHostUIHandler
    STDMETHODIMP ShowContextMenu(DWORD id, POINT* pt, IUnknown* cmdt, IDispatch* disp) override {
        return Call(S_FALSE, [&] { return host_->ShowContextMenu(id, pt, cmdt, disp); });
    }
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override {
        // With no host, E_NOTIMPL means the control never receives hostFlagsValue_.
        return Call(E_NOTIMPL, [&] { return host_->GetHostInfo(info); });
    }
    STDMETHODIMP ShowUI(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* target, IOleInPlaceFrame* frame,
                        IOleInPlaceUIWindow* doc) override {
        return Call(S_FALSE, [&] { return host_->ShowUI(id, active, target, frame, doc); });
    }
    STDMETHODIMP HideUI() override {
        return Call(S_FALSE, [&] { return host_->HideUI(); });
    }
    STDMETHODIMP UpdateUI() override {
        return Call(S_FALSE, [&] { return host_->UpdateUI(); });
    }
    STDMETHODIMP EnableModeless(BOOL enable) override {
        return Call(S_FALSE, [&] { return host_->EnableModeless(enable); });
    }
    STDMETHODIMP OnDocWindowActivate(BOOL activate) override {
        return Call(S_FALSE, [&] { return host_->OnDocWindowActivate(activate); });
    }
    STDMETHODIMP OnFrameWindowActivate(BOOL activate) override {
        return Call(S_FALSE, [&] { return host_->OnFrameWindowActivate(activate); });
    }
    STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override {
        return Call(S_FALSE, [&] { return host_->ResizeBorder(border, window, frameWindow); });
    }
    STDMETHODIMP TranslateAccelerator(LPMSG msg, const GUID* group, DWORD cmd) override {
        return Call(S_FALSE, [&] { return host_->TranslateAccelerator(msg, group, cmd); });
    }
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD dw) override {
        return Call(S_FALSE, [&] { return host_->GetOptionKeyPath(key, dw); });
    }
    STDMETHODIMP GetDropTarget(IDropTarget* target, IDropTarget** result) override {
        // Without a host the lambda never runs, so the out pointer is nulled here;
        // THostedWB::GetDropTarget nulls it itself otherwise.
        if (!host_ && result) *result = nullptr;
        return Call(E_NOTIMPL, [&] { return host_->GetDropTarget(target, result); });
    }
    STDMETHODIMP GetExternal(IDispatch** external) override {
        if (!host_ && external) *external = nullptr;
        return Call(S_FALSE, [&] { return host_->GetExternal(external); });
    }
    STDMETHODIMP TranslateUrl(DWORD translate, LPOLESTR in, LPOLESTR* out) override {
        return Call(S_FALSE, [&] { return host_->TranslateUrl(translate, in, out); });
    }
    STDMETHODIMP FilterDataObject(IDataObject* in, IDataObject** out) override {
        if (!host_ && out) *out = nullptr;
        return Call(S_FALSE, [&] { return host_->FilterDataObject(in, out); });
    }
    // IDocHostUIHandler2
    STDMETHODIMP GetOverrideKeyPath(LPOLESTR* key, DWORD dw) override {
        // The orphan answer is the same as THostedWB's default when no handler is set.
        return Call(S_OK, [&] { return host_->GetOverrideKeyPath(key, dw); });
    }
    // IDocHostShowUI
    STDMETHODIMP ShowMessage(HWND wnd, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR helpFile,
                             DWORD helpContext, LRESULT* result) override {
        return Call(S_FALSE,
                    [&] { return host_->ShowMessage(wnd, text, caption, type, helpFile, helpContext, result); });
    }
    STDMETHODIMP ShowHelp(HWND wnd, LPOLESTR helpFile, UINT command, DWORD data, POINT mouse, IDispatch* hit) override {
        return Call(S_FALSE, [&] { return host_->ShowHelp(wnd, helpFile, command, data, mouse, hit); });
    }
    // IOleCommandTarget
    STDMETHODIMP QueryStatus(const GUID* group, ULONG count, OLECMD* cmds, OLECMDTEXT* text) override {
        return Call(S_OK, [&] { return host_->QueryStatus(group, count, cmds, text); });
    }
    STDMETHODIMP Exec(const GUID* group, DWORD cmd, DWORD opt, VARIANT* in, VARIANT* out) override {
        // The orphan answer equals Exec's own default, so a detached site and an unhandled command
        // look the same to the control.
        return Call(kCmdErrNotSupported, [&] { return host_->Exec(group, cmd, opt, in, out); });
    }
    // IServiceProvider
    STDMETHODIMP QueryService(REFGUID service, REFIID iid, void** object) override {
        return Call(E_NOINTERFACE, [&] { return host_->QueryService(service, iid, object); });
    }

private:
    // Private, so code outside the class cannot delete a Site or put one on the stack; the
    // constructor creates it with new.
    ~Site() override = default;

    // Nothing raised in our code travels into the control's: a failure gives
    // `orphan` too, the answer that lets the control do its own default.
    template <typename F>
    HRESULT Call(HRESULT orphan, F call) {
        // Checked before the lambda runs, because every lambda dereferences host_.
        if (!host_) return orphan;
        try {
            return call();
        } catch (...) {
            return orphan;
        }
    }

    // A plain pointer to the component, not owned and not counted.
    THostedWB* host_ = nullptr;
};

// ---- what the window hooks and the DDE server use

class THostedWB::ShellHost final : public IShellHookHost {
public:
    // Keeps a reference; the component owns this object through shellHost_ and hands it to shell_.
    explicit ShellHost(THostedWB& wb) : wb_(wb) {}
    velfw::TWinControl& BrowserControl() override { return wb_; }
    bool TranslateBrowserKey(MSG& msg) override {
        velfw::ComPtr<IDispatch> application;
        try {
            // Only velfw::Exception is caught here; any other exception type leaves
            // TranslateBrowserKey.
            application = wb_.Application();
        } catch (const velfw::Exception&) {
            return false;  // no browser object (yet): the key goes on as usual
        }
        return TranslateKeyWithApplication(application.Get(), msg);
    }
    void NavigateUrl(const std::string& url) override { wb_.NavigateUrl(url); }
    void NavigatePidl(LPCITEMIDLIST list) override { wb_.NavigatePidl(list); }
    // Reads the component's fields on each call, so changes made after construction take effect.
    bool ReplacesCaption() override { return wb_.ReplaceCaption; }
    bool AnswersDde() override { return wb_.EnableDDE; }
    void CloseQuery(bool& canClose) override {
        // With no handler, canClose keeps the value the caller passed in.
        if (wb_.OnCloseQuery) wb_.OnCloseQuery(&wb_, canClose);
    }
    void ShowDialog(HWND h) override {
        if (wb_.OnShowDialog) wb_.OnShowDialog(&wb_, h);
    }

private:
    THostedWB& wb_;
};

void THostedWB::NavigateUrl(const std::string& url) {
    velfw::OleVariant address, flags, frame, post, headers;
    address->vt = VT_BSTR;
    // Release hands the BSTR to the variant, which frees it when it goes out of scope.
    address->bstrVal = velfw::OleString(url).Release();
    // These four get the integer 0, while NavigatePidl leaves its four empty.
    for (VARIANT* v : {&flags, &frame, &post, &headers}) {
        v->vt = VT_I4;
        v->lVal = 0;
    }
    Navigate2(address.Get(), flags.Get(), frame.Get(), post.Get(), headers.Get());
}

void THostedWB::NavigatePidl(LPCITEMIDLIST list) {
    // The byte count comes from GetPidlSize, and exactly that many bytes of the list are copied
    // below.
    const UINT size = GetPidlSize(list);
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_UI1, 0, size);
    // When the array cannot be created, nothing navigates and no error is raised.
    if (!array) return;
    velfw::OleVariant target, flags, frame, post, headers;
    target->vt = VT_ARRAY | VT_UI1;
    // Attached before the access call, so the early return below still frees the array through the
    // variant.
    target->parray = array;  // released with the variant
    void* data = nullptr;
    if (FAILED(::SafeArrayAccessData(array, &data))) return;
    std::memcpy(data, list, size);
    ::SafeArrayUnaccessData(array);
    // flags, frame, post and headers stay as default-constructed variants.
    Navigate2(target.Get(), flags.Get(), frame.Get(), post.Get(), headers.Get());
}

// ---- construction and destruction

THostedWB::THostedWB(velfw::TComponent* owner) : velfw::TWebBrowser(owner, new Site()) {
    // Set directly, without Set8087CW, so construction leaves the FPU control word untouched.
    fpExceptions_ = true;
    // ClientSite() returns the Site passed to the base above, so the cast restores its real type.
    hostSite_ = static_cast<Site*>(ClientSite());
    // Set before the try, so control callbacks made during construction already reach this object.
    hostSite_->SetHost(this);
    try {
        ReadShellDdeNames();
        // shellHost_ must exist first because shell_ keeps a reference to it; declared in this
        // order, shell_ is also destroyed first.
        shellHost_ = std::make_unique<ShellHost>(*this);
        shell_ = std::make_unique<THostedWBShell>(*shellHost_);
        printOptions_.HTMLHeader().Add("<HTML></HTML>");
        // Zeroed so that a failed GetLocaleInfoA leaves measure[0] at 0, which means metric.
        char measure[10] = {};
        ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, sizeof measure);
        // LOCALE_IMEASURE gives "1" for the U.S. system (inches) and "0" for metric.
        localeUsesInches_ = measure[0] == '1';
        // Each setter recomputes its value and calls NotifyDownloadControl, so construction sends
        // DISPID_AMBIENT_DLCONTROL_ID twice.
        SetDownloadOptions(
            {TDownloadControlOption::DLIMAGES, TDownloadControlOption::VIDEOS, TDownloadControlOption::BGSOUNDS});
        SetUserInterfaceOptions({});
        EnableDDE = false;
    } catch (...) {
        // The control may still hold the site, so it is detached from a component that never
        // finished construction.
        hostSite_->SetHost(nullptr);
        // The shell goes before rethrowing, while this object is still intact.
        shell_.reset();
        throw;
    }
}

// Order matters: detaching the host first means callbacks during the shell teardown get orphan
// answers.
THostedWB::~THostedWB() {
    // Late calls of the control from here on find no host.
    hostSite_->SetHost(nullptr);
    // The hidden window goes and the owner gets its procedure back.
    shell_.reset();
    // Does nothing unless Loaded wrote a token.
    RemoveUserAgent();
}

void THostedWB::Loaded() {
    // The base Loaded runs first; the steps below rely on it.
    velfw::TWebBrowser::Loaded();
    auto provider = velfw::ComPtr<IServiceProvider>(static_cast<IServiceProvider*>(hostSite_));
    // Nothing in the programs uses the two managers, so a failure to make one
    // is no failure of the control: its manager stays none (a failed
    // creation gives back null), which the accessors say.
    ::CoInternetCreateSecurityManager(provider.Get(), securityManager_.Out(), 0);
    ::CoInternetCreateZoneManager(provider.Get(), zoneManager_.Out(), 0);
    // Recomputed here from the stored option sets instead of being trusted from construction.
    downloadControlValue_ = DownloadControlValueOf(downloadOptions_);
    hostFlagsValue_ = HostFlagsValueOf(userInterfaceOptions_);
    // The owner hook is installed at design time too; the control hook and the user-agent token
    // are run-time only.
    shell_->HookOwnerWindow();
    if (ComponentState() & velfw::csDesigning) {
        // At design time the print options take the locale's unit before the stored page setup is
        // read, since margins convert by that unit.
        printOptions_.UsesInches = localeUsesInches_;
        ReadPageSetup(printOptions_);
        return;
    }
    shell_->InstallControlHook();
    RegisterUserAgent();
}

// The value is the token's name under the key; an empty token writes the
// key's default value.
void THostedWB::RegisterUserAgent() {
    velfw::RegistryKey key;
    if (key.Create(HKEY_CURRENT_USER, kUserAgentKey, KEY_ALL_ACCESS) != ERROR_SUCCESS) return;
    // Recorded only when the write succeeded, so RemoveUserAgent deletes only a value this
    // component created; e.g. UserAgent "Saver" yields a value named "Saver" with empty text.
    if (key.WriteString(UserAgent, "")) writtenUserAgent_ = UserAgent;
}

// Only the value this component wrote, by the name it wrote it under: another
// program may own a token of the same name, or of the name the property holds
// by now.
void THostedWB::RemoveUserAgent() {
    if (!writtenUserAgent_) return;
    const std::string name = *writtenUserAgent_;
    // Cleared before the registry work, so any later call does nothing, even when the key cannot
    // be opened.
    writtenUserAgent_.reset();
    velfw::RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kUserAgentKey, KEY_ALL_ACCESS) == ERROR_SUCCESS) key.DeleteValue(name);
}

// ---- options

void THostedWB::SetDownloadOptions(TDownloadControlOptions value) {
    downloadOptions_ = value;
    downloadControlValue_ = DownloadControlValueOf(value);
    NotifyDownloadControl();
}

void THostedWB::SetUserInterfaceOptions(TUserInterfaceOptions value) {
    userInterfaceOptions_ = value;
    hostFlagsValue_ = HostFlagsValueOf(value);
    // The host flags are asked for with the document; the control is told
    // through the download-control id all the same.
    NotifyDownloadControl();
}

void THostedWB::NotifyDownloadControl() {
    // The id tells the control to ask again, and AmbientInvoke then answers with
    // downloadControlValue_.
    if (AmbientChangeNotifier) AmbientChangeNotifier(*this, DISPID_AMBIENT_DLCONTROL_ID);
}

void NotifyControlOfAmbientChange(THostedWB& sender, DISPID id) {
    // Application() may raise; the HRESULT of OnAmbientPropertyChange is ignored.
    velfw::ComPtr<IDispatch> application = sender.Application();
    auto control = application.As<IOleControl>();
    if (!control) velfw::RaiseOleError("The browser control offers no IOleControl", E_NOINTERFACE);
    control->OnAmbientPropertyChange(id);
}

void THostedWB::SetfpExceptions(bool value) {
    // true restores the word captured at unit start; false writes kAllExceptionsMasked.
    Set8087CW(value ? g_savedFpuControlWord : kAllExceptionsMasked);
    fpExceptions_ = value;
}

// ---- IDocHostUIHandler2 / IDocHostUIHandler

HRESULT THostedWB::ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved, IDispatch* pdispReserved) {
    return OnShowContextMenu ? OnShowContextMenu(dwID, ppt, pcmdtReserved, pdispReserved) : S_FALSE;
}

HRESULT THostedWB::GetHostInfo(DOCHOSTUIINFO* pInfo) {
    if (pInfo) {
        // Filled before the handler runs, so a handler sees the component's flags and may change
        // them.
        pInfo->cbSize = sizeof(DOCHOSTUIINFO);
        pInfo->dwFlags = hostFlagsValue_;
        pInfo->dwDoubleClick = 0;
    }
    // With no handler, S_OK tells the control to use the filled-in structure.
    return OnGetHostInfo ? OnGetHostInfo(pInfo) : S_OK;
}

HRESULT THostedWB::ShowUI(DWORD dwID, IOleInPlaceActiveObject* pActiveObject, IOleCommandTarget* pCommandTarget,
                          IOleInPlaceFrame* pFrame, IOleInPlaceUIWindow* pDoc) {
    return OnShowUI ? OnShowUI(dwID, pActiveObject, pCommandTarget, pFrame, pDoc) : S_FALSE;
}

HRESULT THostedWB::HideUI() { return OnHideUI ? OnHideUI() : S_FALSE; }
HRESULT THostedWB::UpdateUI() { return OnUpdateUI ? OnUpdateUI() : S_FALSE; }
HRESULT THostedWB::EnableModeless(BOOL fEnable) { return OnEnableModeless ? OnEnableModeless(fEnable) : S_FALSE; }

HRESULT THostedWB::OnDocWindowActivate(BOOL fActivate) {
    return OnOnDocWindowActivate ? OnOnDocWindowActivate(fActivate) : S_FALSE;
}

HRESULT THostedWB::OnFrameWindowActivate(BOOL fActivate) {
    return OnOnFrameWindowActivate ? OnOnFrameWindowActivate(fActivate) : S_FALSE;
}

HRESULT THostedWB::ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow, BOOL fRameWindow) {
    return OnResizeBorder ? OnResizeBorder(prcBorder, pUIWindow, fRameWindow) : S_FALSE;
}

HRESULT THostedWB::TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) {
    return OnTranslateAccelerator ? OnTranslateAccelerator(lpMsg, pguidCmdGroup, nCmdID) : S_FALSE;
}

HRESULT THostedWB::GetOptionKeyPath(LPOLESTR* pchKey, DWORD dw) {
    return OnGetOptionKeyPath ? OnGetOptionKeyPath(pchKey, dw) : S_FALSE;
}

HRESULT THostedWB::GetDropTarget(IDropTarget* pDropTarget, IDropTarget** ppDropTarget) {
    // Nulled first, so a handler that leaves it alone still returns null.
    if (ppDropTarget) *ppDropTarget = nullptr;
    return OnGetDropTarget ? OnGetDropTarget(pDropTarget, ppDropTarget) : S_OK;
}

HRESULT THostedWB::GetExternal(IDispatch** ppDispatch) {
    if (ppDispatch) *ppDispatch = nullptr;
    return OnGetExternal ? OnGetExternal(ppDispatch) : S_FALSE;
}

HRESULT THostedWB::TranslateUrl(DWORD dwTranslate, LPOLESTR pchURLIn, LPOLESTR* ppchURLOut) {
    return OnTranslateUrl ? OnTranslateUrl(dwTranslate, pchURLIn, ppchURLOut) : S_FALSE;
}

HRESULT THostedWB::FilterDataObject(IDataObject* pDO, IDataObject** ppDORet) {
    if (ppDORet) *ppDORet = nullptr;
    return OnFilterDataObject ? OnFilterDataObject(pDO, ppDORet) : S_FALSE;
}

HRESULT THostedWB::GetOverrideKeyPath(LPOLESTR* pchKey, DWORD dw) {
    // The default here is S_OK, unlike most callbacks, which default to S_FALSE.
    return OnGetOverrideKeyPath ? OnGetOverrideKeyPath(pchKey, dw) : S_OK;
}

// ---- IDocHostShowUI

HRESULT THostedWB::ShowMessage(HWND hwnd, LPOLESTR lpstrText, LPOLESTR lpstrCaption, DWORD dwType,
                               LPOLESTR lpstrHelpFile, DWORD dwHelpContext, LRESULT* plResult) {
    if (OnShowMessage)
        return OnShowMessage(hwnd, lpstrText, lpstrCaption, dwType, lpstrHelpFile, dwHelpContext, plResult);
    return S_FALSE;
}

HRESULT THostedWB::ShowHelp(HWND hwnd, LPOLESTR pszHelpFile, UINT uCommand, DWORD dwData, POINT ptMouse,
                            IDispatch* pDispatchObjectHit) {
    if (OnShowHelp) return OnShowHelp(hwnd, pszHelpFile, uCommand, dwData, ptMouse, pDispatchObjectHit);
    // With no handler and no help file, S_FALSE leaves help to the control.
    if (HelpFile.empty()) return S_FALSE;
    // Our help file, not the control's; whether it opened does not matter.
    HtmlHelp(hwnd, HelpFile, uCommand, dwData);
    return S_OK;
}

// ---- IOleCommandTarget

HRESULT THostedWB::QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) { return S_OK; }

HRESULT THostedWB::Exec(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD, VARIANT*, VARIANT* pvaOut) {
    // A null group is answered before any handler can fire.
    if (!pguidCmdGroup) return kCmdErrUnknownGroup;
    HRESULT result = kCmdErrNotSupported;
    // OnUnload does not change the result; control then reaches the second group test, which
    // cannot match.
    if (IsEqualGUID(*pguidCmdGroup, kCgidExplorer) && nCmdID == kExplorerUnload && OnUnload) OnUnload(this);
    if (IsEqualGUID(*pguidCmdGroup, kCgidDocHostCommandHandler)) {
        // Any of the three refresh ids, but only when a handler is set.
        if (OnRefresh && (nCmdID == kRefreshTopCommand || nCmdID == kRefreshThisCommand || nCmdID == kRefreshCommand)) {
            bool cancel = false;
            OnRefresh(this, static_cast<int>(nCmdID), cancel);
            // A cancelling handler yields S_OK; otherwise not-supported, the same answer as with
            // no handler.
            return cancel ? S_OK : result;
        }
        if (nCmdID == kShowScriptError && OnScriptError) {
            velfw::ComPtr<IDispatch> event = ScriptErrorEventObject();
            // No event object means not-supported, and the handler is not called.
            if (!event) return kCmdErrNotSupported;
            bool continueScript = true, showDialog = true;
            // Read in this order before the handler; any failure ends Exec with a raise.
            std::string character = EventProperty(event.Get(), L"errorCharacter");
            std::string code = EventProperty(event.Get(), L"errorCode");
            std::string message = EventProperty(event.Get(), L"errorMessage");
            std::string url = EventProperty(event.Get(), L"errorUrl");
            std::string line = EventProperty(event.Get(), L"errorline");
            // Both flags start true, so a handler that sets neither continues the script and shows
            // the dialog.
            OnScriptError(this, line, character, code, message, url, continueScript, showDialog);
            if (pvaOut) {
                ::VariantClear(pvaOut);
                pvaOut->vt = VT_BOOL;
                pvaOut->boolVal = continueScript ? VARIANT_TRUE : VARIANT_FALSE;
            }
            // For example, showDialog false gives S_OK, while true leaves not-supported.
            if (!showDialog) result = S_OK;
        }
    }
    return result;
}

velfw::ComPtr<IHTMLDocument2> THostedWB::HtmlDocument() {
    velfw::ComPtr<IDispatch> document = Document();
    // A null document raises instead of returning null, so callers never check for it.
    if (!document) throw velfw::Exception("The browser has no document");
    velfw::ComPtr<IHTMLDocument2> html;
    const HRESULT hr = document->QueryInterface(VELFW_IID_PPV_ARGS(html));
    if (FAILED(hr)) velfw::RaiseOleError("The document is not a web page", hr);
    return html;
}

velfw::ComPtr<IDispatch> THostedWB::ScriptErrorEventObject() {
    velfw::ComPtr<IHTMLDocument2> html = HtmlDocument();
    velfw::ComPtr<IHTMLWindow2> window;
    HRESULT hr = html->get_parentWindow(window.Out());
    // A success with a null window also raises, with E_POINTER as the code.
    if (FAILED(hr) || !window) velfw::RaiseOleError("The document has no window", FAILED(hr) ? hr : E_POINTER);
    velfw::ComPtr<IHTMLEventObj> event;
    hr = window->get_event(event.Out());
    if (FAILED(hr)) velfw::RaiseOleError("The window has no event object", hr);
    // A null event is not an error; Exec turns it into not-supported.
    if (!event) return nullptr;
    return event.As<IDispatch>();
}

// ---- IServiceProvider

HRESULT THostedWB::QueryService(REFGUID guidService, REFIID riid, void** ppvObject) {
    // Without a handler the out pointer is left untouched; with one it is nulled first.
    if (!OnQueryService) return E_NOINTERFACE;
    if (ppvObject) *ppvObject = nullptr;
    return OnQueryService(guidService, riid, ppvObject);
}

// ---- IDispatch: ambient properties

HRESULT THostedWB::AmbientGetTypeInfoCount(UINT* count) {
    if (OnGetTypeInfoCount) return OnGetTypeInfoCount(count);
    // The count is set to 0 even though E_NOTIMPL is returned.
    if (count) *count = 0;
    return E_NOTIMPL;
}

HRESULT THostedWB::AmbientGetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) {
    // Nulled before the handler so a handler that sets nothing still returns null.
    if (info) *info = nullptr;
    if (OnGetTypeInfo) return OnGetTypeInfo(index, lcid, info);
    return E_NOTIMPL;
}

HRESULT THostedWB::AmbientGetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
    return OnGetIDsOfNames ? OnGetIDsOfNames(iid, names, count, lcid, ids) : E_NOTIMPL;
}

HRESULT THostedWB::AmbientInvoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO* excepInfo, UINT* argErr) {
    // Answered before OnInvoke, so a handler never sees property gets of the download-control id;
    // the value is downloadControlValue_ as VT_I4.
    if ((flags & DISPATCH_PROPERTYGET) && result && id == DISPID_AMBIENT_DLCONTROL_ID) {
        ::VariantInit(result);
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(downloadControlValue_);
        return S_OK;
    }
    if (OnInvoke) return OnInvoke(id, iid, lcid, flags, params, result, excepInfo, argErr);
    // Anything not handled here or by OnInvoke goes to the base class's ambient dispatch.
    return velfw::TWebBrowser::AmbientInvoke(id, iid, lcid, flags, params, result, excepInfo, argErr);
}

// ---- page setup, DDE names, unit state

void ReadPageSetup(TPrintOptions& options) {
    velfw::RegistryKey key;
    // A missing key leaves every field of options unchanged.
    if (key.Open(HKEY_CURRENT_USER, kPageSetupKey, KEY_READ) != ERROR_SUCCESS) return;
    char sep[4] = {};
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, sizeof sep);
    // An empty or failed locale lookup falls back to '.'.
    char decimal = sep[0] ? sep[0] : '.';
    options.Header = ReadStringValue(key, "header");
    options.Footer = ReadStringValue(key, "footer");
    // A missing margin value reaches PageSetupMargin as "", together with the locale separator and
    // options.UsesInches.
    options.Margins.Left = PageSetupMargin(ReadStringValue(key, "margin_left"), decimal, options.UsesInches);
    options.Margins.Right = PageSetupMargin(ReadStringValue(key, "margin_right"), decimal, options.UsesInches);
    options.Margins.Top = PageSetupMargin(ReadStringValue(key, "margin_top"), decimal, options.UsesInches);
    options.Margins.Bottom = PageSetupMargin(ReadStringValue(key, "margin_bottom"), decimal, options.UsesInches);
}

uint16_t SavedFpuControlWord() { return g_savedFpuControlWord; }

void InitHostedWBUnit() {
    // Captured before OleInitialize runs.
    g_savedFpuControlWord = Get8087CW();
    g_oleStarted = SUCCEEDED(::OleInitialize(nullptr));
}

void DoneHostedWBUnit() {
    Set8087CW(g_savedFpuControlWord);
    if (g_oleStarted) ::OleUninitialize();
    // Reset so that a second DoneHostedWBUnit does not uninitialize OLE again.
    g_oleStarted = false;
    // The shell's DDE state goes back to its default value.
    ShellDde() = TShellDdeState();
}

}  // namespace browser
