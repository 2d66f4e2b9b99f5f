#pragma once
// The fixture of a window's test on the fake server: a fresh program folder, site North as the
// current site, the fake server and the scripted prompter, made in that order (the site's
// values go into the fresh globals) and undone in reverse. The window itself is the test's:
// it shows it, finds its controls by name (support/Controls.h) and reads what the fake saw.
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace testsupport {

class FakeSiteWindowTest : public ::testing::Test {
protected:
    // Fetches of table files so far: a pull of the mirror fetches 13.
    int tableFetches() const {
        int n = 0;
        for (const auto& fetch : server.fetches())
            if (fetch.remotePath.endsWith(QStringLiteral(".csv"))) ++n;
        return n;
    }

    TempHome home;
    FakeSite site;
    FakeServer server;
    ScriptedPrompter prompter;
};

}  // namespace testsupport
