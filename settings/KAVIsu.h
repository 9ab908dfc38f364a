// The settings program's start: its units in order, one instance at a time,
// the wizard form and the message loop.
#pragma once

#include <span>

#include "UnitStartup.h"

namespace settings {

// Held by the copy that runs the wizard, for its whole life. Named as the
// tray launcher's would be for this program's file, but fixed: a copy under
// another file name edits the same settings and page lists all the same.
inline constexpr char kInstanceMutexName[] = "PREVINST:Kavisu";

// The program's units, in start-up order.
std::span<const velfw::TUnit> SettingsUnits();
// The whole program: the units up, the main block, the units down.
int SettingsMain();

}  // namespace settings
