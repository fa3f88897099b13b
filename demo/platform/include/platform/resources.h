// Resources as data: menus, accelerator tables, dialog templates, icons and the
// string table, looked up by id like compiled resources.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/window.h"

struct MenuItemResource {
    unsigned nID = 0;
    std::string caption;
};

struct PopupResource {
    std::string caption;
    std::vector<MenuItemResource> items;
};

struct MenuResource {
    std::vector<PopupResource> popups;
};

// Accelerator flags.
constexpr unsigned FVIRTKEY = 0x01;
constexpr unsigned FSHIFT = 0x04;
constexpr unsigned FCONTROL = 0x08;
constexpr unsigned FALT = 0x10;

struct ACCEL {
    unsigned fVirt = 0;
    unsigned key = 0;  // virtual key
    unsigned cmd = 0;
};

// The command of the first entry of table matching a key-down message (its key
// and exactly its shift, control and alt state), or 0.
unsigned TranslateAccelerator(const std::vector<ACCEL>& table, const MSG& msg);

enum class DialogControlKind { Icon, Static, PushButton, DefPushButton };

// A control of a dialog template; position and size in dialog units.
struct DialogControl {
    DialogControlKind kind = DialogControlKind::Static;
    std::string text;
    unsigned nID = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    unsigned nIconID = 0;
};

struct DialogTemplate {
    std::string caption;
    int cx = 0;  // dialog units
    int cy = 0;
    std::string fontName;
    int nPointSize = 0;
    std::vector<DialogControl> controls;
};

// A small picture: rows of palette keys, one character a pixel.
struct IconResource {
    std::vector<std::string> rows;
    std::map<char, COLORREF> palette;
};

struct CResourceSet {
    std::map<unsigned, MenuResource> menus;
    std::map<unsigned, std::vector<ACCEL>> accelerators;
    std::map<unsigned, DialogTemplate> dialogs;
    std::map<unsigned, IconResource> icons;
    std::map<unsigned, std::string> strings;
};

// The resources of the running program (those of the application object), or
// an empty set.
const CResourceSet& AfxGetResources();
// The string with id nID, or an empty string.
std::string LoadResourceString(unsigned nID);
