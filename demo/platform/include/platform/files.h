// File-system helpers for the program.
#pragma once

#include <string>

// Makes folder and the folders above it that are missing.
bool MakeFolders(const std::string& folder, std::string& error);

// Whether an X display is named in the environment (DISPLAY is set).
bool IsDisplayNamed();
