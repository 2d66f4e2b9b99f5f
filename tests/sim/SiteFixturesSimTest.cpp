// The site folder is the demo's: what a test writes there is named as left behind until the test
// takes it away again, and SimTest's TearDown puts back what it replaced.
#include "support/SimServer.h"

#include <gtest/gtest.h>

using testsupport::SimServer;

namespace {

class SiteFixtures : public testsupport::SimTest {
protected:
    const QString user = QStringLiteral("ACL/USERS/ZED_LEFT.USE");
    const QString folder = QStringLiteral("zed-left");
    const QString log = QStringLiteral("COLL.LOG");
};

TEST_F(SiteFixtures, WhatATestLeavesIsNamedUntilItIsTakenAway) {
    const QByteArray shippedLog = SimServer::readSiteFile(log);
    ASSERT_TRUE(SimServer::leftovers().isEmpty()) << SimServer::leftovers().join(' ').toStdString();

    SimServer::writeSiteFile(user, "E52D98C459819A11775936D8DFBB7929\n");
    SimServer::writeSiteFile(folder + QStringLiteral("/inside/probe.txt"), "x\n");
    SimServer::writeSiteFile(log, "a call of the test\n");
    SimServer::writeSiteFile(log, "another\n");
    EXPECT_EQ(SimServer::leftovers(),
              (QStringList{user, folder, folder + QStringLiteral("/inside/probe.txt"),
                           log + QStringLiteral(" (changed)")}));

    // A name in the demo's user folder that came some other way than writeSiteFile.
    ASSERT_EQ(
        SimServer::runAs(SimServer::shellUser(), QStringLiteral("touch ACL/BUTTONS/ZED_LEFT.BUT")),
        0);
    EXPECT_TRUE(SimServer::leftovers().contains(QStringLiteral("ACL/BUTTONS/ZED_LEFT.BUT")));
    SimServer::removeSiteFile(QStringLiteral("ACL/BUTTONS/ZED_LEFT.BUT"));

    SimServer::undoWrites();
    EXPECT_FALSE(SimServer::siteFileExists(user));
    EXPECT_FALSE(SimServer::siteFileExists(folder));
    EXPECT_EQ(SimServer::readSiteFile(log), shippedLog);
    EXPECT_TRUE(SimServer::leftovers().isEmpty()) << SimServer::leftovers().join(' ').toStdString();
}

// The same fixtures taken away by hand: nothing is left, and the demo's call log holds what it
// held.
TEST_F(SiteFixtures, AFixtureTakenAwayIsNotNamed) {
    const QByteArray shippedLog = SimServer::readSiteFile(log);
    SimServer::writeSiteFile(user, "E52D98C459819A11775936D8DFBB7929\n");
    SimServer::writeSiteFile(log, QByteArray());
    SimServer::removeSiteFile(user);
    SimServer::writeSiteFile(log, shippedLog);
    EXPECT_TRUE(SimServer::leftovers().isEmpty()) << SimServer::leftovers().join(' ').toStdString();
}

}  // namespace
