/*
 * Builds the program's resources in code and hands them out as one shared, constant set. Small
 * builders each make one kind, and the accessor files them under their ids on first use. Each kind
 * has its own map, so one id can name a menu, an accelerator table, an icon and a string at once.
 */
#include "app/kestrelle_resources.h"

#include "app/resource.h"
#include "platform/framework_ids.h"

namespace {

// Ids and captions come from the same mode table as the offscreen frames, so a mode added there
// appears in the menu too, in table order.
MenuResource MainMenu() {
    PopupResource popup;
    popup.caption = "Corvane测试";
    for (const DemoMode& mode : kDemoModes) popup.items.push_back({mode.nId, mode.menuText});
    return MenuResource{{popup}};
}

std::vector<ACCEL> MainAccelerators() {
    // Letters are given in upper case because a virtual-key code for a letter equals its capital.
    // Undo, cut, copy and paste have two shortcuts each, both sending the same command.
    return {
        {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},   {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
        {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},  {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
        {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},  {FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
        {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},   {FVIRTKEY | FSHIFT, VK_DELETE, ID_EDIT_CUT},
        {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},  {FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY},
        {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE}, {FVIRTKEY | FSHIFT, VK_INSERT, ID_EDIT_PASTE},
        {FVIRTKEY, VK_F6, ID_NEXT_PANE},           {FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE}};
}

DialogTemplate AboutBox() {
    DialogTemplate dialog;
    dialog.caption = "关于 Kestrelle";
    dialog.cx = 235;
    dialog.cy = 55;
    dialog.fontName = "MS Shell Dlg";
    dialog.nPointSize = 9;
    // The four numbers before the last field are left, top, width and height in dialog units, so a
    // control must fit in 235 by 55. The last field names the icon to show and is 0 for the other
    // controls.
    DialogControl icon{DialogControlKind::Icon, "", 0xFFFF, 11, 17, 21, 20, IDR_MAINFRAME};
    DialogControl version{DialogControlKind::Static, "Kestrelle 1.0 版", 0xFFFF, 40, 10, 119, 8, 0};
    DialogControl copyright{
        DialogControlKind::Static, "版权所有 (C) Kestrelle", 0xFFFF, 40, 25, 119, 8, 0};
    // The button ends at 178 + 50 = 228, inside the width of 235.
    DialogControl ok{DialogControlKind::DefPushButton, "确定", 1, 178, 7, 50, 16, 0};
    dialog.controls = {icon, version, copyright, ok};
    return dialog;
}

// A 16-pixel picture of the demonstrations: a curve over a grid quarter.
IconResource AppIcon() {
    IconResource icon;
    // Sixteen rows of sixteen characters, each character a key of the palette below; a new letter
    // in the picture needs a palette entry.
    icon.rows = {"################", "#..............#", "#.........rr...#", "#........r..r..#",
                 "#.......r....r.#", "#......r.....r.#", "#.....r.....r..#", "#....r.....r...#",
                 "#...r.....r....#", "#..r.....r.....#", "#.g.....r......#", "#..g...r.......#",
                 "#...g.r........#", "#....r.........#", "#..............#", "################"};
    icon.palette = {
        {'#', RGB(0, 0, 160)}, {'.', RGB(0, 0, 0)}, {'r', RGB(255, 0, 0)}, {'g', RGB(0, 255, 0)}};
    return icon;
}

// A newline separates the parts of a string. For commands, the status bar prompt comes first and
// the short tooltip second. The first entry describes the document template by position, so its
// empty parts must stay: dropping one would shift the later names.
std::map<unsigned, std::string> Strings() {
    return {
        {IDR_MAINFRAME, "Kestrelle\n\nKestrelle\n\n\nKestrelle.Document\nKestrelle.Document"},
        {AFX_IDS_APP_TITLE, "Kestrelle"},
        {AFX_IDS_IDLEMESSAGE, "就绪"},
        {AFX_IDS_UNTITLED, "无标题"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {ID_FILE_NEW, "创建新文档\n新建"},
        {ID_FILE_OPEN, "打开现有文档\n打开"},
        {ID_FILE_SAVE, "保存活动文档\n保存"},
        {ID_FILE_SAVE_AS, "用新名称保存活动文档\n另存为"},
        {ID_FILE_PRINT_SETUP, "更改打印机选项和打印选项\n页面设置"},
        {ID_FILE_PRINT, "打印活动文档\n打印"},
        {ID_FILE_PRINT_DIRECT, "直接打印活动文档\n快速打印"},
        {ID_FILE_PRINT_PREVIEW, "显示整页\n打印预览"},
        {ID_EDIT_COPY, "复制所选内容，将其放入剪贴板\n复制"},
        {ID_EDIT_CUT, "剪切所选内容，将其放入剪贴板\n剪切"},
        {ID_EDIT_PASTE, "插入剪贴板内容\n粘贴"},
        {ID_EDIT_UNDO, "撤消上一个操作\n撤消"},
        {ID_APP_ABOUT, "显示程序信息、版本号和版权\n关于"},
        {ID_APP_EXIT, "退出应用程序；提示保存文档\n退出"},
        {ID_NEXT_PANE, "切换到下一个窗格\n下一窗格"},
        {ID_PREV_PANE, "切换回上一个窗格\n上一窗格"},
        {AFX_IDW_STATUS_BAR, "显示或隐藏状态栏\n切换状态栏"},
    };
}

}  // namespace

const CResourceSet& KestrelleResources() {
    // A local static is built on the first call, whatever the order in which global objects are
    // constructed, and the returned reference stays valid until the program's statics are
    // destroyed.
    static const CResourceSet resources = [] {
        CResourceSet set;
        set.menus[IDR_MAINFRAME] = MainMenu();
        set.accelerators[IDR_MAINFRAME] = MainAccelerators();
        set.dialogs[IDD_ABOUTBOX] = AboutBox();
        set.icons[IDR_MAINFRAME] = AppIcon();
        set.strings = Strings();
        return set;
    }();
    return resources;
}
