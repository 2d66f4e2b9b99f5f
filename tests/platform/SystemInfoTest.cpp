#include "platform/SystemInfo.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

struct NameCase {
    const char* host;
    const char* name;
};

// A name that is already plain (up to its first dot) is kept as it is, case aside.
TEST(SystemInfoTest, PlainHostNameIsKept) {
    const NameCase cases[] = {
        {"my-host.example.com", "MY-HOST"},
        {"frontdesk", "FRONTDESK"},
        {"abcdefghijklmno.lan", "ABCDEFGHIJKLMNO"},
        {"desk-", "DESK-"},
        {"", "PC"},
        {".", "PC"},
        {".example.com", "PC"},
    };
    for (const NameCase& c : cases) {
        const QString name = platform::SystemInfo::computerNameFrom(QString::fromUtf8(c.host));
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << '"' << c.host << '"';
    }
}

// A name that had to be cut or altered keeps its start and gets a digest of the whole, so two
// hosts that cutting or replacing would make one keep names of their own; the name never
// begins with '-' (it begins program arguments) and holds only plain characters.
TEST(SystemInfoTest, AlteredHostNamesStayDistinct) {
    const char* const clashes[][2] = {
        {"accounting-pc-01", "accounting-pc-02"},
        {"abcdefghijklmnopqrst.lan", "abcdefghijklmnopqrsu"},
        {"o'brien", "o brien"},
        {"b\xc3\xbcro", "b\xc3\xa4ro"},
        {"a_b c", "a-b c"},
        {"-x", "--x"},
        {"-", "_"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa8t\xc3\xa8"},
    };
    const QRegularExpression plain(QStringLiteral("^[A-Z0-9][A-Z0-9-]{0,14}$"));
    for (const auto& pair : clashes) {
        const QString first = platform::SystemInfo::computerNameFrom(QString::fromUtf8(pair[0]));
        const QString second = platform::SystemInfo::computerNameFrom(QString::fromUtf8(pair[1]));
        EXPECT_NE(first, second) << '"' << pair[0] << "\" and \"" << pair[1] << '"';
        for (const QString& name : {first, second})
            EXPECT_TRUE(plain.match(name).hasMatch()) << name.toStdString();
        // The same host always gets the same name.
        EXPECT_EQ(first, platform::SystemInfo::computerNameFrom(QString::fromUtf8(pair[0])));
    }
    // The start stays readable: the first characters as they would have been mapped.
    const QString cut = platform::SystemInfo::computerNameFrom(QStringLiteral("accounting-pc-01"));
    EXPECT_TRUE(cut.startsWith(QStringLiteral("ACCOUNTIN"))) << cut.toStdString();
    EXPECT_EQ(cut.size(), 15);
    const QString altered = platform::SystemInfo::computerNameFrom(QStringLiteral("-_-desk-"));
    EXPECT_TRUE(altered.startsWith(QStringLiteral("DESK-"))) << altered.toStdString();
    EXPECT_TRUE(platform::SystemInfo::computerNameFrom(QStringLiteral("-"))
                    .startsWith(QStringLiteral("PC")));
}

TEST(SystemInfoTest, OverrideAndMachineName) {
    testsupport::TempHome home;
    EXPECT_EQ(platform::SystemInfo::computerName(), QStringLiteral("TESTPC"));
    platform::SystemInfo::setComputerNameOverride(QString());
    const QString own = platform::SystemInfo::computerName();
    EXPECT_FALSE(own.trimmed().isEmpty());
    EXPECT_EQ(own, platform::SystemInfo::computerNameFrom(own));  // already in its final form
}

TEST(SystemInfoTest, PathIsBelowTheProgramFolderWithSlashes) {
    testsupport::TempHome home;
    EXPECT_EQ(platform::SystemInfo::path(QStringLiteral("Logs\\Mainlog.log")),
              home.path() + QStringLiteral("/Logs/Mainlog.log"));
    EXPECT_EQ(platform::SystemInfo::path(QStringLiteral("\\North\\Bats")),
              home.path() + QStringLiteral("/North/Bats"));
}

}  // namespace
