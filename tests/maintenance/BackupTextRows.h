/*
 * Supplies the table of texts the backup windows must show, as TextRow values. Each value holds
 * the window, the control, which of its texts is read, a column and the expected string. The
 * control is empty for the window's own caption. The column is 0 except in header rows. headerOf
 * builds the grid-header rows, and rows() returns the whole table in one list. The parametrized
 * text test runs one case per row. Strings keep their trailing and inner spaces exactly as
 * written, such as "Manage Backups " and the spaced disk heading.
 */
#pragma once
// The texts of the backup windows, each row a window, a control, what of it is read and
// the text as the user must see it. BackupTextsTest checks them on the windows; the window table's
// test checks that every window of the program has rows somewhere.
#include "support/WindowTexts.h"

#include <vector>

namespace backuptexts {

using testsupport::Shown;
using testsupport::TextRow;

// A column header of a backup list.
inline TextRow headerOf(const char* window, int column, const char* text) {
    // The grid of every list window here is named MSFlexGrid1, so the control is fixed. Column 0
    // is the first header: "Select" in the tick lists and "File Name " in the restore list. A grid
    // under another name needs its own TextRow.
    return {window, "MSFlexGrid1", Shown::Header, column, text};
}

// A new vector is built on each call. The three Fbackuprestore buttons are expected to show an
// empty text.
inline std::vector<TextRow> rows() {
    // "Restore Calls ", "File Name " and "HD Size        Space Remaining  " keep their spaces on
    // purpose: the row must match character for character.
    return {
        TextRow{"Fbackuprestore", "", Shown::Caption, 0, "Backup/Restore Menu"},
        TextRow{"Fbackuprestore", "lblbackupcalls", Shown::Text, 0, "Backup Calls"},
        TextRow{"Fbackuprestore", "lblrestorecalls", Shown::Text, 0, "Restore Calls"},
        TextRow{"Fbackuprestore", "lblmanagebackups", Shown::Text, 0, "Manage Backups"},
        TextRow{"Fbackuprestore", "cmdbackup", Shown::Text, 0, ""},
        TextRow{"Fbackuprestore", "cmdrestore", Shown::Text, 0, ""},
        TextRow{"Fbackuprestore", "cmdmaintance", Shown::Text, 0, ""},
        TextRow{"fmanagebackups", "", Shown::Caption, 0, "Manage Backups "},
        TextRow{"fmanagebackups", "Label2", Shown::Text, 0, "Delete Backups"},
        TextRow{"fmanagebackups", "Label1", Shown::Text, 0, "Pull Back Backups"},
        // Making a backup.
        TextRow{"fbackup", "", Shown::Caption, 0, "Backup"},
        TextRow{"fbackup", "Optdate_0", Shown::Text, 0, "All Calls In the System"},
        TextRow{"fbackup", "Optdate_1", Shown::Text, 0, "Date Range"},
        TextRow{"fbackup", "Lblstartdate", Shown::Text, 0, "Start Date"},
        TextRow{"fbackup", "Label3", Shown::Text, 0, "End Date"},
        TextRow{"fbackup", "cmdbackup", Shown::Text, 0, "Backup"},
        // The restore list.
        TextRow{"frestore", "", Shown::Caption, 0, "Restore Calls "},
        TextRow{"frestore", "Label1", Shown::Text, 0,
                "Double click on the backup you want to restore"},
        TextRow{"frestore", "Command1", Shown::Text, 0, "&Restore"},
        TextRow{"frestore", "cmdcancel", Shown::Text, 0, "&Cancel"},
        headerOf("frestore", 0, "File Name "), headerOf("frestore", 1, "Created Date"),
        headerOf("frestore", 2, "Back Type"), headerOf("frestore", 3, "Start Date"),
        headerOf("frestore", 4, "End Date"),
        headerOf("frestore", 5, "Machine Name that created backup"),
        // Deleting backups.
        TextRow{"fdeletebackups", "", Shown::Caption, 0, "Delete Backups"},
        TextRow{"fdeletebackups", "Label1", Shown::Text, 0,
                "Click on the box under select for the backups you want to delete"},
        TextRow{"fdeletebackups", "Label2", Shown::Text, 0, "HD Size        Space Remaining  "},
        TextRow{"fdeletebackups", "Command1", Shown::Text, 0, "RUN"},
        TextRow{"fdeletebackups", "cmdcancel", Shown::Text, 0, "&Cancel"},
        headerOf("fdeletebackups", 0, "Select"), headerOf("fdeletebackups", 1, "File Name "),
        headerOf("fdeletebackups", 2, "Created Date"), headerOf("fdeletebackups", 3, "Back Type"),
        headerOf("fdeletebackups", 4, "Start Date"), headerOf("fdeletebackups", 5, "End Date"),
        headerOf("fdeletebackups", 6, "Created On"),
        // Bringing backups back.
        TextRow{"fbringbackbackups", "", Shown::Caption, 0, "Bring Back Backups"},
        TextRow{"fbringbackbackups", "Label1", Shown::Text, 0,
                "Click on the box under select for the backups you want to bring back to your "
                "local machine"},
        TextRow{"fbringbackbackups", "Command1", Shown::Text, 0, "RUN"},
        TextRow{"fbringbackbackups", "cmdcancel", Shown::Text, 0, "&Cancel"},
        headerOf("fbringbackbackups", 0, "Select"), headerOf("fbringbackbackups", 1, "File Name "),
        headerOf("fbringbackbackups", 2, "Created Date"),
        headerOf("fbringbackbackups", 3, "Back Type"),
        headerOf("fbringbackbackups", 4, "Start Date"),
        headerOf("fbringbackbackups", 5, "End Date"),
        headerOf("fbringbackbackups", 6, "Created On"),
        // Pulling back the reports last run.
        TextRow{"Reports", "", Shown::Caption, 0, "Pull Back Last Reports Ran"},
        TextRow{"Reports", "Label1", Shown::Text, 0, "Double click on the report you want to view"},
        TextRow{"Reports", "cmdcancel", Shown::Text, 0, "&Cancel"}};
}

}  // namespace backuptexts
