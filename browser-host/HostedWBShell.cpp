/*
 * Lets the hosted browser act as a DDE server for its own shell requests and hooks its windows.
 * The hidden top-level window answers initiates from windows in this thread and process and
 * replies with the browser control's handle. Later execute and terminate messages therefore arrive
 * through the control hook. Executes are carried out by navigating the browser or by passing
 * explore and find on to ShellExecuteFunction. All instances share the names and mode in
 * ShellDde(), which ReadShellDdeNames must fill before any initiate can match. The owner hook
 * gives dialogs that take the owner's activation the application's icon and title.
 */
#include "HostedWBShell.h"

#include <dde.h>
#include <oleauto.h>

#include <algorithm>
#include <cstring>

#include "ComPtr.h"
#include "HostedWBRules.h"
#include "PidlHelpers.h"
#include "RegistryKey.h"
#include "ScopeGuards.h"
#include "ShellEntries.h"

namespace browser {

// This is a variable rather than a constant, so the registry root that the names are read from can
// be replaced.
HKEY ShellClassesRoot = HKEY_CLASSES_ROOT;

// The default calls the shell API directly; replacing the function changes only how explore and
// find requests are carried out.
std::function<BOOL(SHELLEXECUTEINFOA&)> ShellExecuteFunction = [](SHELLEXECUTEINFOA& info) {
    return ::ShellExecuteExA(&info);
};

std::function<HRESULT(IOleInPlaceActiveObject&, MSG&)> TranslateBrowserAccelerator =
    [](IOleInPlaceActiveObject& object, MSG& msg) { return object.TranslateAccelerator(&msg); };

// This is a function-local static, created on first use and shared by every THostedWBShell.
TShellDdeState& ShellDde() {
    static TShellDdeState state;
    return state;
}

namespace {

constexpr char kHiddenClass[] = "TVelunorShellDdeWindow";
constexpr WORD kAckCarriedOut = 0x8000;  // fAck of the DDEACK word

// The default value of a key below the classes root. Missing key or value:
// empty. False on any other failure.
bool ReadDefaultValue(const char* subKey, std::string& out) {
    out.clear();
    velfw::RegistryKey key;
    const LONG rc = key.Open(ShellClassesRoot, subKey, KEY_READ);
    if (rc == ERROR_FILE_NOT_FOUND) return true;
    if (rc != ERROR_SUCCESS) return false;
    switch (key.ReadString("", out)) {
        case velfw::RegistryRead::Text:
        case velfw::RegistryRead::Missing: return true;
        default: return false;
    }
}

std::string AtomName(ATOM atom) {
    char buf[257] = {};
    // Atom 0 or a failed lookup gives n = 0 and so an empty name. The buffer holds 256 characters
    // plus a terminator.
    UINT n = atom ? ::GlobalGetAtomNameA(atom, buf, 256) : 0;
    return std::string(buf, n);
}

// A global atom of the name, given back when it goes; none for no name.
velfw::UniqueGlobalAtom AddedAtom(const std::string& name) {
    // For a name that is already in the table, GlobalAddAtomA returns the existing atom. Comparing
    // atoms therefore compares names.
    return velfw::UniqueGlobalAtom(name.empty() ? ATOM{0} : ::GlobalAddAtomA(name.c_str()));
}

// The command text of an execute request, never read past its memory block.
std::string CommandText(const velfw::LockedGlobal& command) {
    const auto* text = static_cast<const char*>(command.get());
    return std::string(text, strnlen(text, command.size()));
}

HICON ApplicationIcon() {
    HWND app = velfw::Application ? velfw::Application->Handle() : nullptr;
    // The icon comes from the application window's class. With no application or no class icon,
    // the executable's "MAINICON" resource is loaded instead.
    if (HICON icon = app ? reinterpret_cast<HICON>(::GetClassLongPtrA(app, GCLP_HICON)) : nullptr) return icon;
    return ::LoadIconA(::GetModuleHandleA(nullptr), "MAINICON");
}

std::string WindowText(HWND wnd) {
    int n = ::GetWindowTextLengthA(wnd);
    // One extra byte is allocated for the terminator that GetWindowTextA writes. The string is
    // then cut to the characters actually copied, and a failure gives "".
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = ::GetWindowTextA(wnd, s.data(), n + 1);
    s.resize(static_cast<size_t>(n > 0 ? n : 0));
    return s;
}

}  // namespace

bool ReadShellDdeNames() {
    TShellDdeState& s = ShellDde();
    struct Name {
        const char* key;
        std::string* target;
        bool command;  // a command text, of which only the name is kept
    } names[] = {
        {"htmlfile\\shell\\open\\ddeexec\\application", &s.HtmlApplication, false},
        {"htmlfile\\shell\\open\\ddeexec\\topic", &s.HtmlTopic, false},
        {"Folder\\shell\\open\\ddeexec\\application", &s.FolderApplication, false},
        {"Folder\\shell\\open\\ddeexec\\topic", &s.FolderTopic, false},
        {"Folder\\shell\\open\\ddeexec", &s.Commands.Open, true},
        {"Folder\\shell\\explore\\ddeexec", &s.Commands.Explore, true},
        {"Directory\\shell\\find\\ddeexec", &s.Commands.Find, true},
    };
    // Entries are read in table order and the loop stops at the first failed read. Command entries
    // keep only their name, for example "ViewFolder" from "[ViewFolder(...)]".
    for (const Name& n : names) {
        std::string text;
        if (!ReadDefaultValue(n.key, text)) return false;
        *n.target = n.command ? DdeCommandName(text) : text;
    }
    return true;
}

TFolderRequest ParseFolderCommand(const std::string& commandText) {
    TFolderCommand cmd = ParseFolderCommandText(commandText, ShellDde().Commands);
    TFolderRequest request;
    request.Kind = cmd.Kind;
    if (cmd.Kind == TFolderCommandKind::None) return request;
    request.Path = cmd.Path;
    request.ShowCommand = cmd.ShowCommand;
    if (cmd.HasSharedList) {
        // The shell writes the handle's 32 bits; a 64-bit program sign-extends them.
        HANDLE handle = LongToHandle(static_cast<LONG>(cmd.Handle));
        // The list is copied so that the request owns it. When the block cannot be locked, List
        // stays empty.
        if (void* p = LockSharedBlock(handle, cmd.ProcessId)) {
            request.List.reset(CopyPidl(static_cast<LPCITEMIDLIST>(p)));
            UnlockSharedBlock(p);
        }
        // The shared block is freed even when locking it failed.
        FreeSharedBlock(handle, cmd.ProcessId);
    }
    return request;
}

bool TranslateKeyWithApplication(IDispatch* application, MSG& msg) {
    auto inPlace = velfw::ComPtr<IDispatch>(application).As<IOleInPlaceActiveObject>();
    // Only S_OK counts as consumed; any other result, or an object without the in-place interface,
    // gives false.
    return inPlace && TranslateBrowserAccelerator(*inPlace.Get(), msg) == S_OK;
}

// ---- THostedWBShell

THostedWBShell::THostedWBShell(IShellHookHost& host)
    : host_(host),
      controlHook_([this](velfw::TMessage& m) { ControlWindowProc(m); }),
      ownerHook_([this](velfw::TMessage& m) { OwnerWindowProc(m); }),
      hidden_(kHiddenClass, velfw::TUtilityWindowKind::HiddenTopLevel,
              [this](velfw::TMessage& m) { return HiddenWindowMessage(m); }) {}

// The owner hook is removed before the control hook, and both are removed before the members go.
THostedWBShell::~THostedWBShell() {
    UnhookOwnerWindow();
    controlHook_.Remove();
}

bool THostedWBShell::HiddenWindowMessage(velfw::TMessage& m) {
    // Returning false for every other message, or while the host declines DDE, leaves the message
    // to default processing.
    if (m.Msg != WM_DDE_INITIATE || !host_.AnswersDde()) return false;
    DdeInitiate(reinterpret_cast<HWND>(m.WParam), m.LParam);
    return true;
}

void THostedWBShell::InstallControlHook() { controlHook_.Install(host_.BrowserControl()); }

void THostedWBShell::HookOwnerWindow() {
    // At design time no owner hook is installed, and UnhookOwnerWindow skips removal to match.
    if (Designing()) return;
    auto* owner = dynamic_cast<velfw::TWinControl*>(host_.BrowserControl().Owner());
    if (owner && owner->HandleAllocated()) ownerHook_.Install(*owner);
}

void THostedWBShell::UnhookOwnerWindow() {
    if (Designing()) return;
    // The hook sits on the owner object, so it comes off whether or not the
    // owner's window is still there (a hook left behind would call into a
    // freed browser); an owner that is gone has dropped it already.
    ownerHook_.Remove();
}

void THostedWBShell::ControlWindowProc(velfw::TMessage& m) {
    switch (m.Msg) {
        case velfw::CN_KEYDOWN:
        case velfw::CN_KEYUP:
        case velfw::CN_CHAR:
        case velfw::CN_DEADCHAR: {
            // Result 0 lets the key be dispatched to the browser's window.
            m.Result = 0;
            // When the key is not offered, Result stays 0 and the saved procedure is not called.
            if (!OfferKeyToBrowser(static_cast<unsigned>(m.WParam), static_cast<uint32_t>(m.LParam))) return;
            MSG msg = {};
            msg.hwnd = host_.BrowserControl().HandleOrNull();
            // Subtracting CN_BASE turns the reflected notification back into the plain key message
            // number.
            msg.message = m.Msg - velfw::CN_BASE;
            msg.wParam = m.WParam;
            msg.lParam = m.LParam;
            msg.time = static_cast<DWORD>(::GetMessageTime());
            m.Result = host_.TranslateBrowserKey(msg) ? 1 : 0;
            return;
        }
        case WM_CLOSE: {
            bool canClose = true;
            host_.CloseQuery(canClose);
            // When CloseQuery clears canClose, the close message is swallowed and the window stays
            // open.
            if (canClose) controlHook_.CallSaved(m);
            return;
        }
        // DDE messages never reach the saved procedure; they belong to the conversation begun in
        // DdeInitiate.
        case WM_DDE_TERMINATE: DdeTerminate(reinterpret_cast<HWND>(m.WParam)); return;
        case WM_DDE_EXECUTE: DdeExecute(reinterpret_cast<HWND>(m.WParam), m.LParam); return;
        default: controlHook_.CallSaved(m);
    }
}

void THostedWBShell::OwnerWindowProc(velfw::TMessage& m) {
    if (m.Msg == WM_ACTIVATE && LOWORD(m.WParam) == WA_INACTIVE) {
        // The owner's own message goes on below whatever happens here.
        try {
            // For a deactivation, lParam is the window that is being activated and may be null.
            HWND taker = reinterpret_cast<HWND>(m.LParam);
            char cls[81] = {};
            if (taker && host_.ReplacesCaption() && ::GetClassNameA(taker, cls, sizeof cls) > 0 &&
                std::strcmp(cls, "#32770") == 0) {
                ::SendMessageA(taker, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ApplicationIcon()));
                std::string title = velfw::Application ? velfw::Application->Title() : std::string();
                ::SetWindowTextA(taker, ReplaceBrowserCaption(WindowText(taker), title).c_str());
            }
            // ShowDialog is told about any window that takes the activation, whatever its class
            // and whether or not the caption was replaced.
            if (taker) host_.ShowDialog(taker);
        } catch (...) {
            velfw::ReportCurrentException();
        }
    }
    ownerHook_.CallSaved(m);
}

void THostedWBShell::DdeInitiate(HWND client, LPARAM atoms) {
    TShellDdeState& s = ShellDde();
    // While an explore or find request is with the shell, initiates go unanswered.
    if (s.Busy) return;
    DWORD process = 0;
    DWORD thread = ::GetWindowThreadProcessId(client, &process);
    // Only windows in this very thread and process are answered, so only the browser's own
    // requests are served.
    if (!thread || thread != ::GetCurrentThreadId() || process != ::GetCurrentProcessId()) return;
    const ATOM appAtom = LOWORD(atoms), topicAtom = HIWORD(atoms);
    const std::string application = AtomName(appAtom);
    // The mode is chosen from the application name alone, before the atoms are checked, so it
    // changes for every browser.
    s.HtmlMode = application == s.HtmlApplication;
    const std::string& offerApp = s.HtmlMode ? s.HtmlApplication : s.FolderApplication;
    const std::string& offerTopic = s.HtmlMode ? s.HtmlTopic : s.FolderTopic;
    const velfw::UniqueGlobalAtom app = AddedAtom(offerApp), topic = AddedAtom(offerTopic);
    // An empty name gives atom 0 and is never acknowledged. Otherwise both atoms must equal the
    // ones offered.
    if (app.get() && topic.get() && app.get() == appAtom && topic.get() == topicAtom) {
        // The check keeps one entry per client, so DdeTerminate's single erase removes it fully.
        if (!IsPartner(client)) partners_.push_back(client);
        ::SendMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(host_.BrowserControl().Handle()),
                       MAKELPARAM(app.get(), topic.get()));
    }
}

bool THostedWBShell::IsPartner(HWND client) const {
    return std::find(partners_.begin(), partners_.end(), client) != partners_.end();
}

void THostedWBShell::DdeExecute(HWND client, LPARAM packed) {
    // A window we never acknowledged has no conversation with us; its
    // memory stays its own.
    if (!IsPartner(client)) return;
    UINT_PTR low = 0, high = 0;
    // The packed lParam holds the command memory handle in its high part.
    if (!::UnpackDDElParam(WM_DDE_EXECUTE, packed, &low, &high)) return;
    auto memory = reinterpret_cast<HGLOBAL>(high);
    bool carriedOut = false;
    {
        const velfw::LockedGlobal command(memory);
        // A handle that cannot be locked ends the request without any acknowledgement.
        if (!command) return;
        try {
            carriedOut = CarryOut(CommandText(command));
        } catch (...) {
            // A request that fails half-way counts as not carried out; the
            // client still gets its answer.
            carriedOut = false;
        }
    }
    // The lock is released when the inner block ends, before this point. The acknowledgement
    // reuses the packed lParam and hands the command memory back to the client.
    LPARAM ack = ::ReuseDDElParam(packed, WM_DDE_EXECUTE, WM_DDE_ACK, carriedOut ? kAckCarriedOut : 0,
                                  reinterpret_cast<UINT_PTR>(memory));
    // If posting fails, the packed acknowledgement is freed here, because no receiver will free
    // it.
    if (!::PostMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(host_.BrowserControl().Handle()), ack))
        ::FreeDDElParam(WM_DDE_ACK, ack);
}

bool THostedWBShell::CarryOut(const std::string& command) {
    if (ShellDde().HtmlMode) {
        // In HTML mode every command becomes a navigation and counts as carried out.
        host_.NavigateUrl(HtmlExecuteAddress(command));
        return true;
    }
    TFolderRequest request = ParseFolderCommand(command);
    switch (request.Kind) {
        case TFolderCommandKind::Open:
            // A path takes priority over a list. Open reports success even when it has neither.
            if (!request.Path.empty())
                host_.NavigateUrl(request.Path);
            else if (request.List)
                host_.NavigatePidl(request.List.get());
            return true;
        case TFolderCommandKind::Explore:
        case TFolderCommandKind::Find:
            // Without a path or a list there is nothing to hand on.
            if (request.Path.empty() && !request.List) return false;
            ShellExecuteRequest(request, request.Kind == TFolderCommandKind::Explore);
            return true;
        case TFolderCommandKind::None: break;
    }
    return false;
}

void THostedWBShell::ShellExecuteRequest(const TFolderRequest& request, bool explore) {
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.lpVerb = explore ? "explore" : "find";
    info.nShow = request.ShowCommand;
    // Explore goes through the "folder" class. A path is passed as the file, otherwise the item-ID
    // list is passed with SEE_MASK_IDLIST.
    info.fMask = explore ? SEE_MASK_CLASSNAME : 0;
    if (explore) info.lpClass = "folder";
    if (!request.Path.empty()) {
        info.lpFile = request.Path.c_str();
    } else {
        info.fMask |= SEE_MASK_IDLIST;
        info.lpIDList = request.List.get();
    }
    // Requests the shell sends meanwhile go to the real shell.
    const velfw::ScopedValue busy(ShellDde().Busy, true);
    // The result of ShellExecuteFunction is ignored; CarryOut has already decided to report
    // success.
    ShellExecuteFunction(info);
}

void THostedWBShell::DdeTerminate(HWND client) {
    if (!IsPartner(client)) return;
    // The server answers a terminate with its own, using the control's handle as the one that
    // acknowledged the initiate.
    partners_.erase(std::find(partners_.begin(), partners_.end(), client));
    ::PostMessageA(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(host_.BrowserControl().Handle()), 0);
}

}  // namespace browser
