// The program's resources: menu, accelerators, about box, icon and strings.
#pragma once

#include "platform/resources.h"

const CResourceSet& KestrelleResources();
