// The class name of the saver form's window and the form's private messages.
// No program of the product sends them; what finds or ends a showing from
// outside (a test, the demo, a benchmark) takes them from here.
#pragma once

#include <windows.h>

namespace saver {

// The window class the form registers (the other programs' forms have the
// framework's, velfw::kFormClassName).
constexpr char kFormClassName[] = "TForm1";

// Reserved by the form, which does nothing with it.
constexpr UINT kIgnoredMessage = WM_USER + 1;
// Ends the saver as a key would.
constexpr UINT kEndSaverMessage = WM_USER + 2;

}  // namespace saver
