// The class and interface ids the platform headers declare, defined here
// once for this library.
#include <initguid.h>

#include <windows.h>
#include <docobj.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <mshtml.h>
#include <ocidl.h>
#include <ole2.h>
