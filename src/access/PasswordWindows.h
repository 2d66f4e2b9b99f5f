#pragma once
// The two password windows: "Change Password" (frmpasswd), the logged-in user's own, given the
// old one; and "Admin Manage Passwords" (frmchangepasswd), any listed user's, set by an
// administrator.
#include "access/AdminWidgets.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quillon {

// The new password and its confirmation, and the enabling chain both windows share.
class PasswordWindow : public UserAdminWindow {
    Q_OBJECT
public:
    QLineEdit* txtnewpasswd = nullptr;
    QLineEdit* txtconfirmpasswd = nullptr;

    void txtnewpasswd_Change();
    void txtconfirmpasswd_Change();

protected:
    // Builds the two boxes; `change` is the window's change button.
    PasswordWindow(QWidget* parent, QPushButton* change);
    // The click's own check: the confirmation must still equal the new password.
    bool confirmationMatches() const;
    // A new password the digest cannot tell apart from another (newPasswordProblem: a
    // character without a Windows-1252 code, more than 120 characters) is refused and told,
    // its box focused; true when it was.
    bool newPasswordRefused() const;
    // Tells the problem, if any, and focuses its box; true when there was one.
    static bool passwordRefused(QLineEdit* box, const QString& problem);

    QPushButton* m_change;
};

class frmpasswd : public PasswordWindow {
    Q_OBJECT
public:
    explicit frmpasswd(QWidget* parent = nullptr);

    QLineEdit* txtuser = nullptr;
    QLineEdit* txtoldpasswd = nullptr;
    QPushButton* cmdmodpasswd = nullptr;

    void Form_Load();
    void txtoldpasswd_Change();
    void cmdmodpasswd_Click();
};

class frmchangepasswd : public PasswordWindow {
    Q_OBJECT
public:
    explicit frmchangepasswd(QWidget* parent = nullptr);

    QComboBox* cbousers = nullptr;
    QPushButton* cmdchgpasswd = nullptr;

    void Form_Load();
    void cbousers_Click();
    void cmdchgpasswd_Click();
};

}  // namespace quillon
