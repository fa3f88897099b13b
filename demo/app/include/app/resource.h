// Resource and command ids of the program; the five demonstration commands
// come with their table.
#pragma once

#include "drawing/modes.h"

constexpr unsigned IDR_MAINFRAME = 128;  // menu, accelerators, icon and template string
constexpr unsigned IDD_ABOUTBOX = 100;
constexpr unsigned IDP_OLE_INIT_FAILED = 100;
