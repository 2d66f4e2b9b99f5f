#pragma once
// The texts of the user-administration windows, each row a window, a control, what of it is read
// and the text as the user must see it. AdminTextsTest checks them on the windows; the window
// table's test checks that every window of the program has rows somewhere.
#include "support/WindowTexts.h"

#include <vector>

namespace admintexts {

using testsupport::Shown;
using testsupport::TextRow;

inline TextRow labelOf(const char* window, const char* control, const char* text) {
    return {window, control, Shown::Label, 0, text};
}
inline TextRow textOf(const char* window, const char* control, const char* text) {
    return {window, control, Shown::Text, 0, text};
}
inline TextRow captionOf(const char* window, const char* text) {
    return {window, "", Shown::Caption, 0, text};
}

inline std::vector<TextRow> rows() {
    return {
        // Adding a user.
        captionOf("frmPermissions", "User Permissions"),
        labelOf("frmPermissions", "txtadduser", "User Name:"),
        labelOf("frmPermissions", "txtaddpasswd", "Password:"),
        labelOf("frmPermissions", "txtconfirmpasswd", "Confirm Password:"),
        textOf("frmPermissions", "lblreporttype_0", "Functions"),
        textOf("frmPermissions", "lblreporttype_1", "Added Functions"),
        textOf("frmPermissions", "cmdadd", ">>"), textOf("frmPermissions", "cmdremove", "<<"),
        textOf("frmPermissions", "cmdadduser", "Add User"),
        // Editing rights.
        captionOf("frmmodusers", "Modify Users Permissions"),
        labelOf("frmmodusers", "cbousers", "User Name:"),
        textOf("frmmodusers", "lblreporttype_0", "Functions"),
        textOf("frmmodusers", "lblreporttype_1", "Added Functions"),
        textOf("frmmodusers", "cmdadd", ">>"), textOf("frmmodusers", "cmdremove", "<<"),
        textOf("frmmodusers", "cmdmoduser", "Modify User"),
        // One's own password.
        captionOf("frmpasswd", "Change Password"), labelOf("frmpasswd", "txtuser", "Current User"),
        textOf("frmpasswd", "txtuser", "alice"),
        labelOf("frmpasswd", "txtoldpasswd", "Old Password"),
        labelOf("frmpasswd", "txtnewpasswd", "New Password"),
        labelOf("frmpasswd", "txtconfirmpasswd", "Confirm New Password"),
        textOf("frmpasswd", "cmdmodpasswd", "Change Password"),
        // Any user's password.
        captionOf("frmchangepasswd", "Admin Manage Passwords"),
        labelOf("frmchangepasswd", "cbousers", "User Name:"),
        labelOf("frmchangepasswd", "txtnewpasswd", "New Password"),
        labelOf("frmchangepasswd", "txtconfirmpasswd", "Confirm New Password"),
        textOf("frmchangepasswd", "cmdchgpasswd", "Change Password"),
        // Deleting a user.
        captionOf("frmdeluser", "Delete Users"), labelOf("frmdeluser", "cbousers", "User Name:"),
        textOf("frmdeluser", "cmddeleteuser", "Delete User")};
}

}  // namespace admintexts
