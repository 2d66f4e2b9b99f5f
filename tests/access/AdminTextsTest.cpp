// What the user-administration windows say, text by text: captions, the labels of the boxes and
// of the picker's two lists, and the buttons, for adding a user, editing rights, both password
// changes and deleting a user.
#include "access/PasswordWindows.h"
#include "access/frmPermissions.h"
#include "access/frmdeluser.h"
#include "access/frmmodusers.h"

#include "AdminTextRows.h"
#include "common/ButtonCatalogue.h"
#include "common/Globals.h"
#include "common/SiteContext.h"
#include "support/ChosenSite.h"
#include "support/FakeServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "support/WindowTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace quillon;
using testsupport::Shown;
using testsupport::TextRow;

namespace {

const testsupport::WindowMakers& makers() {
    static const testsupport::WindowMakers m{
        testsupport::byName("frmPermissions"), testsupport::byName("frmmodusers"),
        testsupport::byName("frmpasswd"),      testsupport::byName("frmchangepasswd"),
        testsupport::byName("frmdeluser"),
    };
    return m;
}

class AdminTexts : public ::testing::TestWithParam<TextRow> {
protected:
    void SetUp() override {
        testsupport::configureFakeSite(1);
        G().g_UserName = QStringLiteral("alice");
        fillButtonCatalogue();
        server.addFile(QStringLiteral("/usr/varnel/ACL/USERS/UNAME.TXT"), "ALICE.USE\n");
    }
    void TearDown() override { G().g_UserName.clear(); }

    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    testsupport::FakeServer server;
    testsupport::ChosenSite site{1, QStringLiteral("Sim")};
};

TEST_P(AdminTexts, StandAsTheUserMustSeeThem) {
    testsupport::expectShownText(makers(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, AdminTexts, ::testing::ValuesIn(admintexts::rows()),
                         testsupport::rowName);

}  // namespace
