// Loaded into a program by the hooks a test sets on its thread: appends the
// menu notifications that reach the program's popup list window to the file
// VELUNOR_MENU_NOTICES names, one line each:
//   popup <first item>    a menu or submenu is about to open
//   exit                  the menu's loop has ended
//   command <item>        the chosen item's command, taken from the queue (its
//                         number, "#<id>", when no opened menu holds it)
// A black-box test reads from it the route a chosen item takes back into the
// program, which what the item then does cannot show.
#include <windows.h>

#include <string>
#include <vector>

namespace {

std::vector<HMENU> g_opened;  // the menus opened since the last command: their items name it

bool ToTheList(HWND wnd) {
    char name[64] = {};
    return ::GetClassNameA(wnd, name, sizeof name) > 0 && std::string(name) == "TKxPopupListWindow";
}

std::string ItemText(HMENU menu, UINT item, UINT flags) {
    char text[128] = {};
    ::GetMenuStringA(menu, item, text, sizeof text, flags);
    return text;
}

void Write(const std::string& line) {
    char path[MAX_PATH] = {};
    const DWORD n = ::GetEnvironmentVariableA("VELUNOR_MENU_NOTICES", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    HANDLE f = ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    ::WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(f);
}

void Notice(HWND wnd, UINT msg, WPARAM wParam) {
    if (msg != WM_INITMENUPOPUP && msg != WM_EXITMENULOOP && msg != WM_COMMAND) return;
    if (!ToTheList(wnd)) return;
    switch (msg) {
        case WM_INITMENUPOPUP: {
            const auto menu = reinterpret_cast<HMENU>(wParam);
            g_opened.push_back(menu);
            Write("popup " + ItemText(menu, 0, MF_BYPOSITION));
            break;
        }
        case WM_EXITMENULOOP: Write("exit"); break;
        case WM_COMMAND: {
            std::string item;
            for (HMENU menu : g_opened)
                if (item.empty()) item = ItemText(menu, LOWORD(wParam), MF_BYCOMMAND);
            g_opened.clear();
            Write("command " + (item.empty() ? "#" + std::to_string(LOWORD(wParam)) : item));
            break;
        }
    }
}

}  // namespace

// WH_CALLWNDPROC: what is sent.
extern "C" __declspec(dllexport) LRESULT CALLBACK SentNotice(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        Notice(sent.hwnd, sent.message, sent.wParam);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// WH_GETMESSAGE: what is posted, once taken from the queue.
extern "C" __declspec(dllexport) LRESULT CALLBACK PostedNotice(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const auto& posted = *reinterpret_cast<const MSG*>(lParam);
        Notice(posted.hwnd, posted.message, posted.wParam);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
