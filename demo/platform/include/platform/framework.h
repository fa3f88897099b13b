// The document/view framework of the layer, all families at once: application,
// document template, frame with menu bar, accelerators and status bar,
// document, view, dialogs, command-line parsing and settings.
#pragma once

#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/document.h"
#include "platform/frame.h"
#include "platform/framework_ids.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/window.h"
