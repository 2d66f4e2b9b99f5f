/*
 * Holds the table of the main window's command buttons and turns one row into a picture button
 * with its caption label. kRows lists the buttons grouped by tab in tab order, with the single
 * kNoTab row, cmdupdate, last. menuButtons exposes the table. makeMenuButton builds one row's
 * button and label with a look shared by every button, and leaves connecting the row's handler to
 * the caller. A row with a null handler is opened through the registry instead. busyFirst is set
 * only on cmddelprint and cmdbringreport.
 */
#include "menu/MenuButtons.h"

#include "menu/fMain.h"

namespace quillon {

namespace {

// In the order of their tabs.
const MenuButton kRows[] = {
    {kMainTab, "cmdlogoff", "Log On/Off", QStyle::SP_BrowserReload, nullptr,
     &fMain::cmdlogoff_Click, false},
    {kMainTab, "cmduserpasswd", "Change Password", QStyle::SP_DialogApplyButton, nullptr, nullptr,
     false},
    {kMainTab, "cmdDload", "Folder List", QStyle::SP_DirOpenIcon, nullptr, &fMain::cmdDload_Click,
     false},
    {kMainTab, "cmdexit", "Exit", QStyle::SP_DialogCloseButton, nullptr, &fMain::cmdexit_Click,
     false},
    {kReportsTab, "cmddetail", "Detail", QStyle::SP_FileDialogDetailedView, nullptr, nullptr,
     false},
    {kReportsTab, "cmdAudit", "Audit", QStyle::SP_FileDialogContentsView, nullptr, nullptr, false},
    {kReportsTab, "cmdcost", "Cost", QStyle::SP_FileDialogDetailedView, nullptr, nullptr, false},
    {kReportsTab, "cmdstats", "Stats", QStyle::SP_FileDialogInfoView, nullptr, nullptr, false},
    {kReportsTab, "cmdWatchdog", "Watch Dog ", QStyle::SP_MessageBoxWarning, nullptr, nullptr,
     false},
    {kReportsTab, "cmdcrono", "Crono", QStyle::SP_FileDialogListView, nullptr, nullptr, false},
    {kReportsTab, "cmdtrunk", "Trunk ", QStyle::SP_FileDialogDetailedView, nullptr, nullptr, false},
    {kReportsTab, "cmdAreaCode", "Area Code", QStyle::SP_FileDialogContentsView, nullptr, nullptr,
     false},
    {kReportsTab, "cmdauth", "Auth Code", QStyle::SP_FileDialogInfoView, nullptr, nullptr, false},
    {kReportsTab, "cmdcallcalc", "Call Calculator", QStyle::SP_ComputerIcon, nullptr, nullptr,
     false},
    {kReportsTab, "cmdunusedstations", "Unused Stations", QStyle::SP_FileDialogListView,
     "lblunused", nullptr, false},
    {kReportsTab, "cmdexitbackup", "EXIT Backup Menu", QStyle::SP_ArrowBack, "lblexitbackup",
     &fMain::cmdexitbackup_Click, false},
    {kUtilitiesTab, "cmdmanager", "Manager", QStyle::SP_FileDialogListView, nullptr, nullptr,
     false},
    {kUtilitiesTab, "cmddelprint", "Clear Print Jobs ", QStyle::SP_TrashIcon, nullptr, nullptr,
     true},
    {kUtilitiesTab, "cmdsynch", "Time Sync", QStyle::SP_BrowserReload, nullptr,
     &fMain::cmdsynch_Click, false},
    {kUtilitiesTab, "cmdbringreport", "Pull Back Reports", QStyle::SP_ArrowDown, nullptr, nullptr,
     true},
    {kUtilitiesTab, "cmddelete", "Delete Calls", QStyle::SP_TrashIcon, nullptr, nullptr, false},
    {kUtilitiesTab, "cmdunlock", "Unlock Tables", QStyle::SP_DialogYesButton, nullptr,
     &fMain::cmdunlock_Click, false},
    {kUtilitiesTab, "cmdtestcall", "Test Call", QStyle::SP_MediaPlay, nullptr, nullptr, false},
    {kUtilitiesTab, "cmdbackupmenu", "Backup Menu", QStyle::SP_DriveHDIcon, nullptr, nullptr,
     false},
    {kUtilitiesTab, "cmddatabase", "Pricing", QStyle::SP_FileDialogInfoView, nullptr, nullptr,
     false},
    {kUtilitiesTab, "cmdareacodes", "Area Codes/ Prefixs", QStyle::SP_FileDialogContentsView,
     nullptr, nullptr, false},
    {kOptionsTab, "cmdadduser", "Add  Users", QStyle::SP_DirHomeIcon, nullptr, nullptr, false},
    {kOptionsTab, "cmdmoduser", "Modify Users", QStyle::SP_FileDialogDetailedView, nullptr, nullptr,
     false},
    {kOptionsTab, "cmddeluser", "Delete Users", QStyle::SP_TrashIcon, nullptr, nullptr, false},
    {kOptionsTab, "cmdpasswd", "Change  Passwords", QStyle::SP_DialogApplyButton, nullptr, nullptr,
     false},
    {kOptionsTab, "cmdEdit", "Configure Site", QStyle::SP_FileDialogNewFolder, "lblsites", nullptr,
     false},
    {kNoTab, "cmdupdate", "Update", QStyle::SP_ArrowUp, "lblupdate", &fMain::cmdupdate_Click,
     false},
};

}  // namespace

// The span views the static array, so it never dangles, and it keeps the table's order: 4 main, 12
// reports, 10 utilities, 5 options, then the update button.
std::span<const MenuButton> menuButtons() {
    return kRows;
}

// The button gets no parent here; the caller places it and connects any handler.
PictureButton makeMenuButton(const MenuButton& row) {
    // Built once, on the first call, and shared by every menu button: the picture at 32 by 32, the
    // button at 64 by 48, its content centred at the top.
    static const PictureButtonLook look{QSize(32, 32), QSize(64, 48),
                                        Qt::AlignHCenter | Qt::AlignTop, true};
    const QString name = QLatin1String(row.name);
    // With no label in the row, the label name is "lbl" plus the button name minus its first three
    // characters, for example "cmddetail" gives "lbldetail". This relies on each name starting
    // with "cmd", as every row does. Rows such as cmdEdit name their own label, here "lblsites".
    return makePictureButton(
        nullptr,
        {name, QLatin1String(row.caption), row.picture,
         row.label ? QLatin1String(row.label) : QStringLiteral("lbl") + name.mid(3)},
        look);
}

}  // namespace quillon
